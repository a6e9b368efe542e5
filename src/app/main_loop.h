// The main loop: map mode and list mode, one key a pass, until F10.
#pragma once

#include <cstdint>
#include <span>

#include "cities/search.h"
#include "nav/route_state.h"

struct MainLoop {
    int16_t city_count = 0;
    int16_t selected_city = 0;
    int key = -1;
    int16_t focus_item = -1;
    int16_t map_mode = 1;
    int16_t quit_from_map = 0;
    int16_t quit_from_list = 0;
    int16_t search_by_city = 1;
    CitySearch search;  // the Cities list's search text and last match
    int16_t waypoints_to_draw = 0;
    int16_t via_line_shown = 0;
    char text_buffer[80] = {};
    RouteState route_state;
};

// The map-mode key that shows or hides day and night (daylight_map.h): the digit the cursor keys
// leave free.
inline constexpr int daylight_key = '0';

// Runs passes until a quit flag is set.
void run_main_loop(MainLoop& loop);

// The way-point tolerance that F10 would keep at this moment: in list mode the tolerance field's
// text read as F10 reads it, in map mode the tolerance in use. Changes nothing.
float tolerance_of_the_moment(const MainLoop& loop);

// The passes themselves, for tests.
void map_mode_step(MainLoop& loop);
void list_mode_step(MainLoop& loop);
void enter_list_mode(MainLoop& loop);

// What a key does on a screen, described once: the key, its label on the key bar (function keys
// only; null for a key without a slot), the label shown instead while `on` says the setting the
// key switches is on, and the action. The key bar draws from the table, the pass runs the row of
// its key, and a click on a slot of the bar is that slot's function key.
struct ModeKey {
    int key;
    const char* label;
    const char* label_on;
    bool (*on)(const MainLoop&);
    void (*action)(MainLoop&);
};
extern const std::span<const ModeKey> map_mode_key_table;
extern const std::span<const ModeKey> list_mode_key_table;

// Draws the key bar of map mode or list mode from its table, for the loop's settings.
void show_map_keys(const MainLoop& loop);
void show_list_keys(const MainLoop& loop);
