// The great-circle route drawn across the map, and its trace file "l".
#pragma once

#include <cstdint>

void draw_route(int16_t from_city, int16_t to_city);

// One straight piece of the route between two points (degrees, west-positive longitudes),
// exclusive-or, with the clipping in force; skipped when it lies on the far side of the globe.
void draw_route_segment(double lat1, double lon1, double lat2, double lon2);
