// Map projection, the cursor, the markers, NearBy and the map-mode pass.
#pragma once

#include <cstdint>

struct MapCursorState {
    int16_t cursor_x = 320;
    int16_t cursor_y = 100;
    int16_t cursor_hidden = 1;
    int16_t readout_pixels = 0;
    int16_t last_cursor_key = 0;
    int32_t last_cursor_time = 0;
    uint8_t route_markers_on = 0;
    int16_t marked_from = -1;
    int16_t marked_to = -1;
    int16_t marked_waypoint = -1;
};

extern MapCursorState map_cursor;
void reset_map_cursor();  // tests

void geo_to_screen(float latitude, float longitude, int16_t& x, int16_t& y);
void screen_to_geo(int16_t x, int16_t y, float& latitude, float& longitude);
void city_to_screen(int16_t city, int16_t& x, int16_t& y);
void draw_marker(int x, int y, int half_size, int shape);
void move_cursor(int key, int step);
void blink_route_markers(int16_t from_city, int16_t to_city, int16_t waypoint);
void draw_waypoint_markers();
void nearby_city(int16_t& selected_city, int16_t city_count);
void map_mode_pass(int16_t selected_city, int16_t from_city, int16_t to_city,
                   int16_t& waypoints_to_draw, int16_t& via_line_shown);
