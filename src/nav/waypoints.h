// The way-point finder: cities near the great-circle route From -> To, nearest to From first.
#pragma once

#include <cstdint>

void find_way_points(int16_t from_city, int16_t to_city, int16_t city_count, float waypoint_delta,
                     int16_t use_miles);
void sort_way_points();
