#include "app/main_loop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>

#include "app/daylight_map.h"
#include "cities/city_table.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "map/route_drawing.h"
#include "nav/geometry.h"
#include "nav/list_dialog.h"
#include "nav/route_report.h"
#include "nav/route_report_layout.h"
#include "nav/waypoints.h"
#include "platform/host/clock.h"
#include "platform/pal.h"
#include "shell/helpers.h"
#include "shell/screen_frame.h"
#include "sun/sun_info.h"

namespace {

// The keys' character byte when it has one, else the whole code.
int reduce_key(int key) {
    return (key & 0xFF) != 0 ? (key & 0xFF) : key;
}

int16_t current_waypoint_or_none(const MainLoop& loop) {
    return route.waypoint_count > 0 ? loop.route_state.current_waypoint : int16_t{-1};
}

// (valid_city's test, written out: the lists ask for every row they scan.)
const char* city_row(int row) {
    if (!city_in_table(row) || CityTable[row].name == nullptr) return "";
    return CityTable[row].name;
}

const char* waypoint_row(int row) {
    if (route.waypoint_count == 0 || row < 0 || row >= route.waypoint_count) return "";
    return city_row(route.waypoints[row].city);
}

// Polls the keyboard every 120 ms, blinking the route markers every fourth poll and bringing the
// title bar's clock up to date every hundredth. Day and night, when shown, follow the clock. The
// polls up to the next moment the screen may change wait as one (a window sleeps through them):
// the next blink while there are markers to blink, the clock, the next step of day and night. The
// blinks that draw nothing still count, so the markers keep their phase.
// What a poll of map mode and its pause (PalDelay(120): two whole ticks) take of the clock.
constexpr int map_poll_ms = 110;

int map_mode_key_wait(int16_t from_city, int16_t to_city, int16_t waypoint) {
    int counter = 0;
    daylight_follow_clock(pal_clock_now());
    for (;;) {
        int polls =
            route_markers_blinking(from_city, to_city, waypoint) ? 4 - counter % 4 : 100 - counter;
        // A poll and its pause take at least map_poll_ms of clock time, so these polls end at
        // the step of day and night or before it.
        const int32_t next_step = daylight_next_change(pal_clock_now());
        if (next_step != std::numeric_limits<int32_t>::max()) {
            const int64_t left_ms = static_cast<int64_t>(next_step) * 1000 - pal_clock_ms();
            polls = static_cast<int>(
                std::clamp<int64_t>(left_ms / (map_poll_ms + 1), 1, static_cast<int64_t>(polls)));
        }
        if (PalPollKey(polls, 120) != 0) return PalGetKey();
        for (int i = 1; i <= polls; ++i) {
            // Only the last of these polls can reach the next step.
            if (i == polls) daylight_follow_clock(pal_clock_now());
            ++counter;
            if (counter % 4 == 0) blink_route_markers(from_city, to_city, waypoint);
        }
        if (counter == 100) {
            PalTitleBar(title_text, 0);
            PalSetFont(pal_font_normal);
            PalSetColor(pal_ink);
            counter = 0;
        }
    }
}

void show_waypoint_line(MainLoop& loop) {
    const WayPoint& wp = route.waypoints[loop.route_state.current_waypoint];
    std::snprintf(loop.text_buffer, sizeof loop.text_buffer, "Via: %s", city_row(wp.city));
    show_place_line(loop.text_buffer, city_country(wp.city));
    loop.via_line_shown = 1;
}

// Keypad digits move the cursor by one pixel, the punctuation keys by ten; each pair is one
// move_cursor call per direction in the order given.
struct CursorKey {
    int key;
    int step;
    int first;
    int second;
};

constexpr CursorKey cursor_keys[] = {
    {'1', 1, key_pgdn, key_home},  {'2', 1, key_pgdn, 0},        {'3', 1, key_end, key_pgdn},
    {'4', 1, key_home, 0},         {'6', 1, key_end, 0},         {'7', 1, key_home, key_pgup},
    {'8', 1, key_pgup, 0},         {'9', 1, key_end, key_pgup},  {'\'', 10, key_end, 0},
    {';', 10, key_home, 0},        {']', 10, key_pgup, 0},       {'>', 10, key_pgdn, 0},
    {'[', 10, key_home, key_pgup}, {'{', 10, key_end, key_pgup}, {'<', 10, key_pgdn, key_home},
    {'?', 10, key_end, key_pgdn},
};

bool dispatch_cursor_key(int key) {
    if (key == '5') {
        map_cursor.readout_pixels = map_cursor.readout_pixels != 0 ? 0 : 1;
        move_cursor(0, 1);
        return true;
    }
    for (const CursorKey& c : cursor_keys) {
        if (c.key != key) continue;
        move_cursor(c.first, c.step);
        if (c.second != 0) move_cursor(c.second, c.step);
        return true;
    }
    return false;
}

void add_leg_to_total(RouteState& rs) {
    if (rs.from_city >= 0 && rs.to_city >= 0)
        rs.trip_total = static_cast<float>(static_cast<double>(rs.trip_total) +
                                           city_distance(rs.from_city, rs.to_city, rs.use_miles));
}

// Reads the tolerance field with "%f"; a text without a number leaves the tolerance as it was.
void read_tolerance_field(MainLoop& loop) {
    PalItemGet(&list_dialog, list_item_delta, 0, loop.text_buffer, sizeof loop.text_buffer);
    scan_float(loop.text_buffer, loop.route_state.waypoint_delta);
}

}  // namespace

float tolerance_of_the_moment(const MainLoop& loop) {
    float delta = loop.route_state.waypoint_delta;
    if (loop.map_mode == 0) {
        char text[sizeof loop.text_buffer];
        PalItemGet(&list_dialog, list_item_delta, 0, text, sizeof text);
        scan_float(text, delta);
    }
    return delta;
}

void enter_list_mode(MainLoop& loop) {
    loop.map_mode = 0;
    loop.route_state.report_redraw = 1;
    PalDlgInit(&list_dialog);
    PalListSetSource(&list_dialog, list_item_cities, city_row);
    PalListSetFinder(&list_dialog, list_item_cities, next_city_with_initial);
    PalListSetCount(&list_dialog, list_item_cities, loop.city_count);
    PalListSetSource(&list_dialog, list_item_waypoints, waypoint_row);
    PalListSetCount(&list_dialog, list_item_waypoints,
                    route.waypoint_count > 0 ? route.waypoint_count : 1);
    std::snprintf(loop.text_buffer, sizeof loop.text_buffer, "%.0f",
                  static_cast<double>(loop.route_state.waypoint_delta));
    PalItemSet(&list_dialog, list_item_delta, 0, loop.text_buffer);
    PalDlgOpen(&list_dialog, 0, 0, "Orbisto");
    show_list_keys(loop);
}

namespace {

bool search_by_city_on(const MainLoop& loop) {
    return loop.search_by_city != 0;
}

bool miles_on(const MainLoop& loop) {
    return loop.route_state.use_miles != 0;
}

// ---- Map mode ----------------------------------------------------------------------------------

void map_from(MainLoop& loop) {
    loop.route_state.from_city = loop.selected_city;
    loop.search.text[0] = '\0';
}

void map_to_add(MainLoop& loop) {
    loop.route_state.to_city = loop.selected_city;
    loop.search.text[0] = '\0';
    add_leg_to_total(loop.route_state);
}

void map_route(MainLoop& loop) {
    const RouteState& rs = loop.route_state;
    if (rs.from_city >= 0 && rs.to_city >= 0) draw_route(rs.from_city, rs.to_city);
}

void map_way_points(MainLoop& loop) {
    RouteState& rs = loop.route_state;
    if (rs.waypoint_delta >= 0 && route.waypoint_count == 0) {
        find_way_points(rs.from_city, rs.to_city, loop.city_count, rs.waypoint_delta, rs.use_miles);
        rs.current_waypoint = 0;
    }
    draw_waypoint_markers();
}

// Drawing the map again hides the cursor; a map that cannot be loaded leaves the screen and its
// cursor as they are.
void map_clear_map(MainLoop& loop) {
    if (load_map(map_definition.map_name)) show_map_keys(loop);
}

void map_load_map(MainLoop& loop) {
    if (select_map()) show_map_keys(loop);
}

void map_nearby(MainLoop& loop) {
    nearby_city(loop.selected_city, loop.city_count);
}

void map_list(MainLoop& loop) {
    enter_list_mode(loop);
}

void map_search_switch(MainLoop& loop) {
    loop.search_by_city = loop.search_by_city != 0 ? 0 : 1;
    loop.search.text[0] = '\0';
    show_map_keys(loop);
}

void map_quit(MainLoop& loop) {
    loop.quit_from_map = 1;
}

void map_city_up(MainLoop& loop) {
    if (loop.selected_city > 0) --loop.selected_city;
}

void map_city_down(MainLoop& loop) {
    if (loop.selected_city < loop.city_count - 1) ++loop.selected_city;
}

void map_waypoint_step(MainLoop& loop, int step) {
    RouteState& rs = loop.route_state;
    if (route.waypoint_count <= 0) return;
    if (step < 0 && rs.current_waypoint > 0) --rs.current_waypoint;
    if (step > 0 && rs.current_waypoint < route.waypoint_count - 1) ++rs.current_waypoint;
    show_waypoint_line(loop);
}

void map_waypoint_back(MainLoop& loop) {
    map_waypoint_step(loop, -1);
}

void map_waypoint_on(MainLoop& loop) {
    map_waypoint_step(loop, 1);
}

void map_cursor_key(MainLoop& loop) {
    move_cursor(loop.key, 0);
}

void map_daylight(MainLoop&) {
    set_daylight(!daylight_map.on, pal_clock_now());
}

// A click on the map: the cursor goes to that pixel.
void map_point(MainLoop&) {
    int x = 0, y = 0;
    PalPointer(&x, &y);
    place_cursor(x, y);
}

// ---- List mode ---------------------------------------------------------------------------------

void list_from(MainLoop& loop) {
    RouteState& rs = loop.route_state;
    rs.report_redraw = 1;
    rs.from_city = loop.selected_city;
    loop.search.text[0] = '\0';
    route.waypoint_count = 0;
    rs.current_waypoint = -1;
}

void list_to_add(MainLoop& loop) {
    RouteState& rs = loop.route_state;
    rs.report_redraw = 1;
    rs.to_city = loop.selected_city;
    loop.search.text[0] = '\0';
    add_leg_to_total(rs);
    route.waypoint_count = 0;
    rs.current_waypoint = -1;
    rs.show_heading = 1;
}

void list_units(MainLoop& loop) {
    RouteState& rs = loop.route_state;
    rs.use_miles = rs.use_miles != 0 ? 0 : 1;
    show_list_keys(loop);
}

void list_way_points(MainLoop& loop) {
    RouteState& rs = loop.route_state;
    rs.report_redraw = 1;
    read_tolerance_field(loop);
    if (rs.waypoint_delta >= 0) {
        draw_text_box(route_report_layout.via_line, "Via:  One moment please...");
        find_way_points(rs.from_city, rs.to_city, loop.city_count, rs.waypoint_delta, rs.use_miles);
        loop.waypoints_to_draw = 1;
    }
    if (route.waypoint_count > 0) {
        PalDlgFocus(&list_dialog, list_item_waypoints);
        rs.current_waypoint = 0;
    }
}

void list_clear_total(MainLoop& loop) {
    loop.route_state.trip_total = 0;
}

void list_add_total(MainLoop& loop) {
    loop.route_state.trip_total += loop.route_state.leg_distance;
}

void list_sun(MainLoop& loop) {
    show_sun_info(loop.selected_city, current_waypoint_or_none(loop), loop.focus_item,
                  loop.text_buffer);
}

void list_map(MainLoop& loop) {
    read_tolerance_field(loop);
    PalDlgClose(&list_dialog);
    show_map_keys(loop);
    loop.map_mode = 1;
}

void list_search_switch(MainLoop& loop) {
    loop.search_by_city = loop.search_by_city != 0 ? 0 : 1;
    loop.search.text[0] = '\0';
    show_list_keys(loop);
}

void list_quit(MainLoop& loop) {
    read_tolerance_field(loop);
    loop.quit_from_list = 1;
}

// The key bar's labels of a table: F1 ... F10 by their slots.
void show_keys(std::span<const ModeKey> keys, const MainLoop& loop) {
    const char* labels[10] = {};
    for (const ModeKey& k : keys) {
        const int slot = (k.key - key_f1) / (key_f2 - key_f1);
        if (k.label == nullptr || slot < 0 || slot >= 10 || (k.key & 0xFF) != 0) continue;
        labels[slot] =
            k.label_on != nullptr && k.on != nullptr && k.on(loop) ? k.label_on : k.label;
    }
    show_key_bar(labels);
}

// Runs the table's row of loop.key; false when the table has none.
bool run_key(std::span<const ModeKey> keys, MainLoop& loop) {
    for (const ModeKey& k : keys) {
        if (k.key != loop.key) continue;
        k.action(loop);
        return true;
    }
    return false;
}

}  // namespace

// What each key does in map mode. The keypad's cursor keys follow them (dispatch_cursor_key).
const ModeKey map_mode_keys[] = {
    {key_f1, "From", nullptr, nullptr, map_from},
    {key_f2, "To/Add", nullptr, nullptr, map_to_add},
    {key_f3, "Route", nullptr, nullptr, map_route},
    {key_f4, "WayPts", nullptr, nullptr, map_way_points},
    {key_f5, "ClrMap", nullptr, nullptr, map_clear_map},
    {key_f6, "LdMap", nullptr, nullptr, map_load_map},
    {key_f7, "NearBy", nullptr, nullptr, map_nearby},
    {key_f8, "List", nullptr, nullptr, map_list},
    // The label names what the key switches to.
    {key_f9, "SCity", "SCtry", search_by_city_on, map_search_switch},
    {key_f10, "Quit", nullptr, nullptr, map_quit},
    {key_up, nullptr, nullptr, nullptr, map_city_up},
    {key_down, nullptr, nullptr, nullptr, map_city_down},
    {key_left, nullptr, nullptr, nullptr, map_waypoint_back},
    {key_right, nullptr, nullptr, nullptr, map_waypoint_on},
    {key_home, nullptr, nullptr, nullptr, map_cursor_key},
    {key_end, nullptr, nullptr, nullptr, map_cursor_key},
    {key_pgup, nullptr, nullptr, nullptr, map_cursor_key},
    {key_pgdn, nullptr, nullptr, nullptr, map_cursor_key},
    {daylight_key, nullptr, nullptr, nullptr, map_daylight},
    {key_point, nullptr, nullptr, nullptr, map_point},
};
const std::span<const ModeKey> map_mode_key_table{map_mode_keys};

// What each key does in list mode; every other key is the list dialog's.
const ModeKey list_mode_keys[] = {
    {key_f1, "From", nullptr, nullptr, list_from},
    {key_f2, "To/Add", nullptr, nullptr, list_to_add},
    // The label names the unit the key switches to.
    {key_f3, "Mi", "Km", miles_on, list_units},
    {key_f4, "WayPts", nullptr, nullptr, list_way_points},
    {key_f5, "ClrTot", nullptr, nullptr, list_clear_total},
    {key_f6, "AddTot", nullptr, nullptr, list_add_total},
    {key_f7, "Sun", nullptr, nullptr, list_sun},
    {key_f8, "Map", nullptr, nullptr, list_map},
    {key_f9, "SCity", "SCtry", search_by_city_on, list_search_switch},
    {key_f10, "Quit", nullptr, nullptr, list_quit},
};
const std::span<const ModeKey> list_mode_key_table{list_mode_keys};

void show_map_keys(const MainLoop& loop) {
    show_keys(map_mode_key_table, loop);
}

void show_list_keys(const MainLoop& loop) {
    show_keys(list_mode_key_table, loop);
}

void map_mode_step(MainLoop& loop) {
    RouteState& rs = loop.route_state;
    map_mode_pass(loop.selected_city, rs.from_city, rs.to_city, loop.waypoints_to_draw,
                  loop.via_line_shown);
    loop.key =
        reduce_key(map_mode_key_wait(rs.from_city, rs.to_city, current_waypoint_or_none(loop)));
    incremental_search(loop.selected_city, loop.search, loop.key, loop.city_count,
                       loop.search_by_city);
    if (!run_key(map_mode_key_table, loop)) dispatch_cursor_key(loop.key);
}

void list_mode_step(MainLoop& loop) {
    RouteState& rs = loop.route_state;
    draw_route_report(loop.selected_city, rs);
    if (rs.show_heading != 0 && rs.from_city >= 0 && rs.to_city >= 0) {
        std::snprintf(loop.text_buffer, sizeof loop.text_buffer, "%s",
                      heading_line(rs.from_city, rs.to_city).text);
        // Over the Via line, until the report draws that again.
        draw_text_box(route_report_layout.via_line, loop.text_buffer);
        rs.show_heading = 0;
    }

    PalDlgRun(&list_dialog, &loop.key);
    loop.selected_city = static_cast<int16_t>(PalListGetSel(&list_dialog, list_item_cities));
    if (route.waypoint_count > 0)
        rs.current_waypoint =
            static_cast<int16_t>(PalListGetSel(&list_dialog, list_item_waypoints));
    loop.focus_item = static_cast<int16_t>(PalDlgCurrentItem(&list_dialog));
    loop.key = reduce_key(loop.key);
    if (loop.focus_item == list_item_cities) {
        incremental_search(loop.selected_city, loop.search, loop.key, loop.city_count,
                           loop.search_by_city);
    } else {
        loop.search.text[0] = '\0';
    }
    run_key(list_mode_key_table, loop);
}

void run_main_loop(MainLoop& loop) {
    for (;;) {
        if (loop.map_mode != 0) {
            map_mode_step(loop);
        } else {
            list_mode_step(loop);
        }
        if (loop.quit_from_map != 0 || loop.quit_from_list != 0) return;
    }
}
