// The route report of list mode (drawn into the List dialog) and the map-mode status line.
#pragma once

#include <cstdint>

// "%s, %s" of the two texts on the map-mode status line (5, 179, width 513).
void show_place_line(const char* first, const char* second);

void draw_route_report(int16_t selected_city, int16_t from_city, int16_t to_city,
                       int16_t current_waypoint, int16_t use_miles, int16_t& report_redraw,
                       float& leg_distance, float& trip_total, float& waypoint_delta);
