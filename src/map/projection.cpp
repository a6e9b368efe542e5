// The map projection, the cursor with its read-out, the markers, NearBy, the status line and the
// map-mode pass.
#include "map/projection.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "cities/city_table.h"
#include "map/map_files.h"
#include "map/map_mode_layout.h"
#include "map/map_state.h"
#include "nav/route_state.h"
#include "platform/host/clock.h"
#include "platform/pal.h"
#include "shell/screen_frame.h"

namespace {

// Lives in map_state so that reset_map_state clears it together with the marker fields of the
// cursor. It is written only when blink_route_markers turns the markers on.
int16_t& marked_waypoint_city = map_state.marked_waypoint_city;

constexpr const MapModeLayout& layout = map_mode_layout;

// A projected coordinate as a 16-bit screen value. Points far outside the screen are clamped
// first, so they stay far outside instead of wrapping around onto it.
int16_t to_screen_coordinate(double v) {
    constexpr double low = std::numeric_limits<int16_t>::min();
    constexpr double high = std::numeric_limits<int16_t>::max();
    // NaN fails every comparison, so the negated test catches it; converting NaN or an
    // out-of-range value to int16_t would be undefined.
    if (!(v >= low)) return std::numeric_limits<int16_t>::min();  // also NaN
    if (v > high) return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(v);  // truncation toward zero
}

// Guards the divisions of both projections: geo_to_screen divides by the spans, screen_to_geo by
// the width and height. A record just reset is all zeros and fails here.
bool map_has_area() {
    const MapDefinition& d = map_definition;
    return d.map_right != d.map_left && d.map_bottom != d.map_top && d.longitude_span != 0.0f &&
           d.latitude_span != 0.0f;
}

// Edges count as inside. The point (-32768, -32768) that stands for an unplaceable city falls
// outside, unless the area itself reaches that far.
bool inside_map_area(int x, int y) {
    const MapDefinition& d = map_definition;
    return d.map_left <= x && x <= d.map_right && d.map_top <= y && y <= d.map_bottom;
}

// An unknown city needs no test here, since city_to_screen puts it far off the screen. A second
// call with the same arguments takes the marker off again.
void draw_city_marker(int16_t city, int half_size, int shape) {
    int16_t x = 0, y = 0;
    city_to_screen(city, x, y);
    draw_marker(x, y, half_size, shape);
}

}  // namespace

// Scales the distance from the map's centre linearly. With left 0, right 640, centre longitude 0
// and a span of 360, longitude 90 gives x = 320 - 90 * 640 / 360 = 160.
void geo_to_screen(float latitude, float longitude, int16_t& x, int16_t& y) {
    const MapDefinition& d = map_definition;
    if (!map_has_area()) {
        // No map loaded: every place lies off the screen.
        x = std::numeric_limits<int16_t>::min();
        y = std::numeric_limits<int16_t>::min();
        return;
    }
    const int width = d.map_right - d.map_left;
    const int height = d.map_bottom - d.map_top;
    // Integer halves: edges 0 and 639 give 319. screen_to_geo must use the same centre, or the two
    // projections would no longer be inverses of each other.
    const int cx = (d.map_left + d.map_right) / 2;
    const int cy = (d.map_top + d.map_bottom) / 2;
    // Longitudes grow to the west, so x falls as the longitude rises.
    const double fx =
        cx - (static_cast<double>(longitude) - static_cast<double>(d.center_longitude)) * width /
                 static_cast<double>(d.longitude_span);
    // Screen rows grow downward, so with a positive span a higher latitude gives a smaller y.
    const double fy =
        cy - (static_cast<double>(latitude) - static_cast<double>(d.center_latitude)) * height /
                 static_cast<double>(d.latitude_span);
    x = to_screen_coordinate(fx);
    y = to_screen_coordinate(fy);
}

// Solves the equations of geo_to_screen for the place: with that example map, x = 160 gives (320 -
// 160) * 360 / 640 = 90. A round trip can differ slightly, because screen coordinates are
// truncated to whole pixels.
void screen_to_geo(int16_t x, int16_t y, float& latitude, float& longitude) {
    const MapDefinition& d = map_definition;
    // Without an area the width or height may be zero, so the stored centre is the answer; after a
    // reset that is 0, 0.
    if (!map_has_area()) {
        latitude = d.center_latitude;
        longitude = d.center_longitude;
        return;
    }
    const int width = d.map_right - d.map_left;
    const int height = d.map_bottom - d.map_top;
    const int cx = (d.map_left + d.map_right) / 2;
    const int cy = (d.map_top + d.map_bottom) / 2;
    longitude = static_cast<float>(static_cast<double>(d.center_longitude) +
                                   static_cast<double>(cx - x) *
                                       static_cast<double>(d.longitude_span) / width);
    latitude = static_cast<float>(static_cast<double>(d.center_latitude) +
                                  static_cast<double>(cy - y) *
                                      static_cast<double>(d.latitude_span) / height);
}

void city_to_screen(int16_t city, int16_t& x, int16_t& y) {
    // Must come before CityTable is indexed. A rejected city gets the same far-off point as any
    // place does when no map is loaded.
    if (!city_in_table(city)) {
        x = std::numeric_limits<int16_t>::min();
        y = std::numeric_limits<int16_t>::min();
        return;
    }
    geo_to_screen(CityTable[city].latitude, CityTable[city].longitude, x, y);
}

void draw_marker(int x, int y, int half_size, int shape) {
    const int s = half_size;
    // Under xor, drawing the same marker twice restores the picture, and all erasing here relies
    // on that. The rule is not put back on return.
    PalSetRule(pal_rule_xor);
    if (shape == marker_plus) {
        PalLine(x - s, y, x + s, y);
        PalLine(x, y - s, x, y + s);
        return;
    }
    // The two diagonals, each two pixels wide.
    PalLine(x - s, y - s, x + s, y + s);
    // The shift by one pixel makes a cross of half size 4 reach from x - 4 to x + 5.
    PalLine(x - s + 1, y - s, x + s + 1, y + s);
    PalLine(x - s, y + s, x + s, y - s);
    PalLine(x - s + 1, y + s, x + s + 1, y - s);
}

// Works on a copy, so the caller still has the old place to erase; move_cursor does the drawing
// and stores the result.
CursorMove cursor_move(const MapCursorState& cursor, int key, int step, int32_t now) {
    CursorMove m{cursor.cursor_hidden == 0, cursor.cursor_x, cursor.cursor_y, cursor, {}};
    MapCursorState& c = m.next;
    if (step == 0) {
        // Subtracted in 64 bits so that distant clock values cannot overflow. The same key at 100
        // and 102 moves 10 pixels, at 100 and 103 only 1; a clock set back also counts as quick.
        const int64_t elapsed = static_cast<int64_t>(now) - c.last_cursor_time;
        step = (key == c.last_cursor_key && elapsed < 3) ? 10 : 1;
    }
    // Only whole steps: a step that does not fit leaves that direction where it is.
    switch (key) {
        case key_home:
            // At x = 5 a step of 10 fails this test and the cursor stays, while single steps still
            // reach the edge.
            if (c.cursor_x >= layout.cursor_left + step)
                c.cursor_x = static_cast<int16_t>(c.cursor_x - step);
            break;
        case key_end:
            if (c.cursor_x <= layout.cursor_right - step)
                c.cursor_x = static_cast<int16_t>(c.cursor_x + step);
            break;
        case key_pgup:
            if (c.cursor_y >= layout.cursor_top + step)
                c.cursor_y = static_cast<int16_t>(c.cursor_y - step);
            break;
        case key_pgdn:
            if (c.cursor_y <= layout.cursor_bottom - step)
                c.cursor_y = static_cast<int16_t>(c.cursor_y + step);
            break;
        default:
            break;
    }
    // Recorded even when the move was blocked, so a key held near an edge keeps its step of 10; a
    // pause of three seconds brings back single steps.
    c.last_cursor_key = static_cast<int16_t>(key);
    c.last_cursor_time = now;
    // Any key shows the cursor, even one that does not move it.
    c.cursor_hidden = 0;
    // Taken last, because the text is made from the new position.
    m.readout = cursor_readout_text(c);
    return m;
}

StatusText cursor_readout_text(const MapCursorState& cursor) {
    StatusText t;
    if (cursor.readout_pixels != 0) {
        std::snprintf(t.text, sizeof t.text, "x:%3d, y:%3d", cursor.cursor_x, cursor.cursor_y);
    } else {
        float latitude = 0.0f, longitude = 0.0f;
        screen_to_geo(cursor.cursor_x, cursor.cursor_y, latitude, longitude);
        // Longitude comes first, west positive: longitude 90 and latitude 45 read "  90.0, 45.0".
        std::snprintf(t.text, sizeof t.text, "%6.1f,%5.1f", static_cast<double>(longitude),
                      static_cast<double>(latitude));
    }
    return t;
}

void move_cursor(int key, int step) {
    const CursorMove m = cursor_move(map_cursor, key, step, pal_clock_now());
    // Only a cursor that is shown may be erased; under xor, erasing a hidden one would draw it
    // instead.
    if (m.erased) draw_marker(m.old_x, m.old_y, layout.cursor_half_size, marker_plus);
    map_cursor = m.next;
    draw_marker(m.next.cursor_x, m.next.cursor_y, layout.cursor_half_size, marker_plus);
    draw_text_box(layout.cursor_readout, m.readout.text);
}

// The range is tested on the ints, before they are narrowed to 16 bits.
bool place_cursor(int x, int y) {
    if (x < layout.cursor_left || x > layout.cursor_right || y < layout.cursor_top ||
        y > layout.cursor_bottom)
        return false;
    // Erases at the old position, so it must run before the new coordinates are stored.
    if (map_cursor.cursor_hidden == 0)
        draw_marker(map_cursor.cursor_x, map_cursor.cursor_y, layout.cursor_half_size, marker_plus);
    map_cursor.cursor_x = static_cast<int16_t>(x);
    map_cursor.cursor_y = static_cast<int16_t>(y);
    map_cursor.cursor_hidden = 0;
    // The next cursor key starts again with single steps.
    map_cursor.last_cursor_key = 0;
    draw_marker(x, y, layout.cursor_half_size, marker_plus);
    draw_text_box(layout.cursor_readout, cursor_readout_text(map_cursor).text);
    return true;
}

// Each call flips between on and off, and both phases draw the same markers, the second drawing
// erasing the first. load_map clears the flag after replacing the picture, so the next call starts
// with the on phase.
void blink_route_markers(int16_t from_city, int16_t to_city, int16_t waypoint) {
    MapCursorState& c = map_cursor;
    c.route_markers_on = c.route_markers_on != 0 ? 0 : 1;
    if (c.route_markers_on != 0) {
        c.marked_from = from_city;
        // When From and To are the same city, two crosses on one spot would cancel each other
        // under xor, so To is dropped.
        c.marked_to = to_city == from_city ? int16_t{-1} : to_city;
        c.marked_waypoint = waypoint;
        marked_waypoint_city = (waypoint >= 0 && waypoint < max_waypoints)
                                   ? route.waypoints[waypoint].city
                                   : int16_t{-1};
    }
    // Uses the remembered cities, not the arguments: in the off phase the arguments may already
    // name another route.
    if (c.marked_from >= 0)
        draw_city_marker(c.marked_from, layout.route_marker_half_size, marker_cross);
    if (c.marked_to >= 0)
        draw_city_marker(c.marked_to, layout.route_marker_half_size, marker_cross);
    if (c.marked_waypoint >= 0 && marked_waypoint_city >= 0)
        draw_city_marker(marked_waypoint_city, layout.waypoint_half_size, marker_plus);
}

// The first condition covers a blink that turns markers on, the second one that turns them off.
// With all three arguments -1 but markers still on, the result stays true until they have been
// erased.
bool route_markers_blinking(int16_t from_city, int16_t to_city, int16_t waypoint) {
    const MapCursorState& c = map_cursor;
    // A blink that turns the markers on draws those of the route now; one that turns them off
    // draws those it marked when it last turned them on.
    const bool route_marked =
        from_city >= 0 || (to_city >= 0 && to_city != from_city) ||
        (waypoint >= 0 && waypoint < max_waypoints && route.waypoints[waypoint].city >= 0);
    // The remembered cities keep their values after the off phase, so they count only while the
    // markers are on.
    const bool still_marked = c.marked_from >= 0 || c.marked_to >= 0 ||
                              (c.marked_waypoint >= 0 && marked_waypoint_city >= 0);
    return route_marked || (c.route_markers_on != 0 && still_marked);
}

void draw_waypoint_markers() {
    // The limit keeps the loop inside route.waypoints even if the count is larger.
    const int count = route.waypoint_count < max_waypoints ? route.waypoint_count : max_waypoints;
    for (int i = 0; i < count; ++i)
        draw_city_marker(route.waypoints[i].city, layout.waypoint_half_size, marker_plus);
}

// Projects each city and compares squared pixel distances, which order the same as true ones and
// need no square root.
int16_t nearest_city(int16_t x0, int16_t y0, int16_t city_count) {
    const int count = city_count < city_table_size ? city_count : city_table_size;
    int best = -1;
    // Wider than the 32 bits the distances need on the screen, so that no area can overflow it.
    uint64_t best_distance = std::numeric_limits<uint32_t>::max();
    for (int i = 0; i < count; ++i) {
        int16_t x = 0, y = 0;
        city_to_screen(static_cast<int16_t>(i), x, y);
        // Also drops cities that city_to_screen could not place.
        if (!inside_map_area(x, y)) continue;
        const int64_t dx = x - x0;
        const int64_t dy = y - y0;
        const uint64_t distance = static_cast<uint64_t>(dx * dx + dy * dy);
        // Strictly less, so the earlier city wins a tie: offsets (3, 4) and (5, 0) both give 25.
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return static_cast<int16_t>(best);
}

void nearby_city(int16_t& selected_city, int16_t city_count) {
    const int16_t best = nearest_city(map_cursor.cursor_x, map_cursor.cursor_y, city_count);
    // With no city inside the map area the previous selection stays.
    if (best < 0) return;
    selected_city = best;
    draw_city_marker(selected_city, layout.waypoint_half_size, marker_plus);
}

// Both texts must be non-null, as "%s" requires; selected_place_line passes empty texts in place
// of missing ones.
StatusText place_line_text(const char* first, const char* second) {
    StatusText t;
    std::snprintf(t.text, sizeof t.text, "%s, %s", first, second);
    return t;
}

StatusText selected_place_line(int16_t selected_city) {
    const bool valid = valid_city(selected_city);
    const char* country = valid ? city_country(selected_city) : nullptr;
    return place_line_text(valid ? CityTable[selected_city].name : "",
                           country != nullptr ? country : "");
}

void show_place_line(const char* first, const char* second) {
    draw_text_box(layout.place_line, place_line_text(first, second).text);
}

// The last two arguments are one-shot flags that the caller sets and this pass clears.
void map_mode_pass(int16_t selected_city, int16_t from_city, int16_t to_city,
                   int16_t& waypoints_to_draw, int16_t& via_line_shown) {
    if (via_line_shown == 0)
        draw_text_box(layout.place_line, selected_place_line(selected_city).text);
    via_line_shown = 0;
    // Clearing the flag matters, because drawing the markers again on the next pass would erase
    // them.
    if (waypoints_to_draw != 0) {
        draw_waypoint_markers();
        waypoints_to_draw = 0;
    }
    // Comes after the drawing, which needs the count. Only the count is zeroed; the entries of the
    // table stay. Storing the cities below makes this happen once for each change.
    if (from_city != route.shown_from || to_city != route.shown_to) route.waypoint_count = 0;
    route.shown_from = from_city;
    route.shown_to = to_city;
}
