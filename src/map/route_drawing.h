// The great-circle route drawn across the map, and its trace file "l".
#pragma once

#include <cstdint>

void draw_route(int16_t from_city, int16_t to_city);
