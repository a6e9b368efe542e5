// Map projection, the cursor, the markers, NearBy, the status line and the map-mode pass. Where
// map mode draws its texts and how large its markers are: src/map/map_mode_layout.h.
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

// The cursor and the markers of map mode (kept in map_state, map_state.h).
extern MapCursorState& map_cursor;

// The shapes of draw_marker; any shape other than marker_plus draws the cross.
enum MarkerShape : int {
    marker_plus = 0,
    marker_cross = 1,
};

// A text of the status line or the cursor read-out; snprintf cuts a longer one, and the box
// clips whatever does not fit its width.
struct StatusText {
    char text[80];
};

// What a cursor key does: the cursor is taken away where it was shown, drawn where it moves to,
// and the read-out tells where that is.
struct CursorMove {
    bool erased;  // the cursor was shown, at (old_x, old_y)
    int16_t old_x;
    int16_t old_y;
    // The cursor afterwards: its new place (where it is drawn), shown, the key and the time of
    // this move.
    MapCursorState next;
    StatusText readout;
};

void geo_to_screen(float latitude, float longitude, int16_t& x, int16_t& y);
void screen_to_geo(int16_t x, int16_t y, float& latitude, float& longitude);
void city_to_screen(int16_t city, int16_t& x, int16_t& y);
void draw_marker(int x, int y, int half_size, int shape);

// The move of the cursor for a key (key_home, key_end, key_pgup, key_pgdn; any other key moves it
// nowhere) by step pixels, at clock time now. A step of 0 is 10 when the same key came less than
// three seconds ago, else 1; a step that does not fit leaves that direction where it is. Reads the
// map definition for the read-out; draws nothing and changes nothing.
CursorMove cursor_move(const MapCursorState& cursor, int key, int step, int32_t now);
// The read-out for the cursor's place: "x:%3d, y:%3d" in pixels, or the longitude and latitude.
StatusText cursor_readout_text(const MapCursorState& cursor);
// Draws the move of cursor_move and keeps its cursor in map_cursor.
void move_cursor(int key, int step);
// Puts the cursor on the pixel, with its read-out, as the cursor keys that reach it would; false
// (nothing drawn) when the pixel is outside the range the cursor moves in.
bool place_cursor(int x, int y);

void blink_route_markers(int16_t from_city, int16_t to_city, int16_t waypoint);
// Whether either of the next two blink_route_markers with these cities may draw a marker: when
// neither does, no later one does either until the cities change.
bool route_markers_blinking(int16_t from_city, int16_t to_city, int16_t waypoint);
void draw_waypoint_markers();
// The city NearBy picks for the screen point (x, y): the nearest, in pixels, of the cities inside
// the map area, the first in table order among equals; -1 when none is inside.
int16_t nearest_city(int16_t x, int16_t y, int16_t city_count);
void nearby_city(int16_t& selected_city, int16_t city_count);

// "%s, %s" of the two texts, as the status line shows them.
StatusText place_line_text(const char* first, const char* second);
// The status line for the selected city: its name and country; ", " for no city.
StatusText selected_place_line(int16_t selected_city);
// Writes place_line_text(first, second) on the status line.
void show_place_line(const char* first, const char* second);

// One pass of map mode before its key: the status line for the selected city unless a Via line
// stands there from the last key, the found way points drawn once, and the way points emptied when
// From or To changed.
void map_mode_pass(int16_t selected_city, int16_t from_city, int16_t to_city,
                   int16_t& waypoints_to_draw, int16_t& via_line_shown);
