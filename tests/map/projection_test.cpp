// The projection, the cursor and its read-out, the markers, the blinker, NearBy and the map-mode
// pass.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "map/map_fixture.h"
#include "map/map_mode_layout.h"
#include "map/route_drawing.h"
#include "platform/host/clock.h"
#include "platform/scripting/screen_reader.h"
#include "shell/screen_frame.h"
#include "support/case_names.h"
#include "support/screen_boxes.h"

namespace {

const MapModeLayout& layout = map_mode_layout;
// The marker sizes map mode draws with.
const int cursor_size = layout.cursor_half_size;
const int route_size = layout.route_marker_half_size;
const int waypoint_size = layout.waypoint_half_size;
// The last row above the status line: the map and its markers.
const int above_status = layout.place_line.y - 1;
// The edges of the cursor's range.
const int left = layout.cursor_left;
const int right = layout.cursor_right;
const int top = layout.cursor_top;
const int bottom = layout.cursor_bottom;

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// Exclusive-or of pixel sets: what the screen shows after drawing them all in exclusive-or.
void toggle(PixelSet& screen, const PixelSet& figure) {
    for (const Pixel& p : figure) {
        if (!screen.erase(p)) screen.insert(p);
    }
}

// The pixels of a straight line whose slope is 0, 1, -1 or vertical, both ends included.
PixelSet straight(int x1, int y1, int x2, int y2) {
    PixelSet s;
    const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    const int sx = (x2 > x1) - (x2 < x1), sy = (y2 > y1) - (y2 < y1);
    for (int i = 0; i <= n; ++i) s.insert({x1 + i * sx, y1 + i * sy});
    return s;
}

PixelSet expected_plus(int x, int y, int s) {
    PixelSet screen;
    toggle(screen, straight(x - s, y, x + s, y));
    toggle(screen, straight(x, y - s, x, y + s));
    return screen;
}

PixelSet expected_cross(int x, int y, int s) {
    PixelSet screen;
    toggle(screen, straight(x - s, y - s, x + s, y + s));
    toggle(screen, straight(x - s + 1, y - s, x + s + 1, y + s));
    toggle(screen, straight(x - s, y + s, x + s, y - s));
    toggle(screen, straight(x - s + 1, y + s, x + s + 1, y - s));
    return screen;
}

// The ink of the screen rows 0 to max_y as a set.
PixelSet ink_set(int max_y = 199) {
    PixelSet s;
    const Framebuffer& fb = pal_framebuffer();
    for (int y = 0; y <= max_y; ++y)
        for (int x = 0; x < 640; ++x)
            if (fb.pixel[y][x] != 0) s.insert({x, y});
    return s;
}

std::string trimmed(std::string s) {
    const auto start = s.find_first_not_of(' ');
    return start == std::string::npos ? "" : s.substr(start);
}

std::string readout() {
    return trimmed(read_box(layout.cursor_readout));
}

// The latitude and longitude at the middle of a pixel of the current map, so that the projection
// of the place lands on that pixel whatever the rounding.
std::pair<float, float> middle_of_pixel(int x, int y) {
    const MapDefinition& d = map_definition;
    const double w = d.map_right - d.map_left, h = d.map_bottom - d.map_top;
    const double cx = (d.map_left + d.map_right) / 2, cy = (d.map_top + d.map_bottom) / 2;
    const double lon = static_cast<double>(d.center_longitude) +
                       (cx - (x + 0.5)) * static_cast<double>(d.longitude_span) / w;
    const double lat = static_cast<double>(d.center_latitude) +
                       (cy - (y + 0.5)) * static_cast<double>(d.latitude_span) / h;
    return {static_cast<float>(lat), static_cast<float>(lon)};
}

// ---- Projection ----------------------------------------------------------------------------

struct ProjectCase {
    float latitude, longitude;
    int x, y;
};

class ProjectionTable : public MapTest, public ::testing::WithParamInterface<ProjectCase> {};

// World map 0 189 0 639: centre pixel (319, 94), 639 / 360 pixels a degree across and 189 / 180
// down.
TEST_P(ProjectionTable, WorldMapPixels) {
    set_world_definition();
    int16_t x = 0, y = 0;
    geo_to_screen(GetParam().latitude, GetParam().longitude, x, y);
    EXPECT_EQ(x, GetParam().x);
    EXPECT_EQ(y, GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ProjectionTable,
    ::testing::Values(ProjectCase{0, 0, 319, 94},
                      ProjectCase{0, -170, 620, 94},          // 170 E near the right edge: 620.75
                      ProjectCase{0, 170, 17, 94},            // 170 W near the left edge: 17.25
                      ProjectCase{45, 0, 319, 46},            // 46.75
                      ProjectCase{-45, 0, 319, 141},          // 141.25
                      ProjectCase{90, 0, 319, 0},             // -0.5 truncates toward zero
                      ProjectCase{-90, 0, 319, 188},          // 188.5
                      ProjectCase{0, 180.5f, 319 - 320, 94},  // -1.39: -1, not -2
                      // Longitudes are not brought near the centre: 190 W is not 170 E.
                      ProjectCase{0, 190, -18, 94}),
    CaseIndexName());

TEST_F(MapTest, ScreenToGeoIsTheInverse) {
    set_world_definition();
    float lat = 0, lon = 0;
    screen_to_geo(319, 94, lat, lon);
    EXPECT_FLOAT_EQ(lat, 0.0f);
    EXPECT_FLOAT_EQ(lon, 0.0f);
    screen_to_geo(0, 0, lat, lon);
    EXPECT_NEAR(lon, 319 * 360.0 / 639, 1e-4);
    EXPECT_NEAR(lat, 94 * 180.0 / 189, 1e-4);
    for (int x : {0, 17, 200, 319, 500, 639}) {
        for (int y : {0, 50, 94, 150, 189}) {
            const auto [la, lo] = middle_of_pixel(x, y);
            int16_t px = 0, py = 0;
            geo_to_screen(la, lo, px, py);
            EXPECT_EQ(px, x);
            EXPECT_EQ(py, y);
        }
    }
}

TEST_F(MapTest, FarPointsClampInsteadOfWrapping) {
    // A map a tenth of a degree wide: 6390 pixels a degree.
    set_definition(10, 178, 0, 639, 0, 10, 50.1f, 0.1f, 639, 178, 50.0f, 0.0f);
    int16_t x = 0, y = 0;
    // 65536 + 300 pixels to the right: a 16-bit wrap would put it at x 300.
    const float lon = static_cast<float>(0.05 - (65536 + 300.5 - 319) * 0.1 / 639);
    geo_to_screen(50.05f, lon, x, y);
    EXPECT_EQ(x, std::numeric_limits<int16_t>::max());
    geo_to_screen(50.05f, -lon + 0.1f, x, y);
    EXPECT_EQ(x, std::numeric_limits<int16_t>::min());
    geo_to_screen(-89.0f, 0.05f, x, y);
    EXPECT_GT(y, 178);
}

TEST_F(MapTest, NearByIgnoresAFarCityThatWouldWrapOntoTheMap) {
    set_definition(10, 178, 0, 639, 0, 10, 50.1f, 0.1f, 639, 178, 50.0f, 0.0f);
    const float lon = static_cast<float>(0.05 - (65536 + 320.5 - 319) * 0.1 / 639);
    add_city("Far", "Away", 50.05f, lon);
    int16_t selected = 7;
    nearby_city(selected, city_count_);
    EXPECT_EQ(selected, 7);
    EXPECT_EQ(ink_total(), 0);
}

// ---- Without a map ----------------------------------------------------------------------------

TEST_F(MapTest, WithoutAMapNothingDividesByZero) {
    const int16_t a = add_city("London", "United Kingdom", 51.5f, 0.1f);
    const int16_t b = add_city("Tokyo", "Japan", 35.7f, -139.7f);
    route.waypoint_count = 1;
    route.waypoints[0].city = b;
    int16_t x = 0, y = 0;
    city_to_screen(a, x, y);
    EXPECT_LT(x, 0);
    int16_t selected = 1;
    nearby_city(selected, city_count_);
    EXPECT_EQ(selected, 1);
    blink_route_markers(a, b, 0);
    draw_waypoint_markers();
    draw_route(a, b);
    EXPECT_EQ(ink_total(), 0);
    // The cursor still moves and reads out.
    move_cursor(key_end, 0);
    EXPECT_EQ(map_cursor.cursor_x, 321);
    EXPECT_EQ(readout(), "0.0,  0.0");
    EXPECT_TRUE(ink_at(321 - cursor_size, 100));
}

// ---- Cursor ---------------------------------------------------------------------------------

TEST_F(MapTest, FirstMoveDrawsTheCursorWithoutErasing) {
    set_world_definition();
    EXPECT_EQ(map_cursor.cursor_hidden, 1);
    move_cursor(key_home, 1);
    EXPECT_EQ(map_cursor.cursor_hidden, 0);
    EXPECT_EQ(ink_set(above_status), expected_plus(319, 100, cursor_size));
    move_cursor(key_pgup, 1);
    EXPECT_EQ(ink_set(above_status), expected_plus(319, 99, cursor_size));
}

TEST_F(MapTest, HiddenCursorIsNotErasedAgain) {
    set_world_definition();
    move_cursor(key_home, 1);
    // A map redraw wiped it.
    PalSetRule(pal_rule_replace);
    PalSetColor(pal_paper);
    PalRect(0, 0, 639, above_status, 1);
    PalSetColor(pal_ink);
    map_cursor.cursor_hidden = 1;
    move_cursor(key_home, 1);
    EXPECT_EQ(ink_set(above_status), expected_plus(318, 100, cursor_size));
}

struct StepCase {
    int start_x, start_y;
    int key, step;
    int x, y;
};

class CursorEdges : public MapTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CursorEdges, WholeStepsOnly) {
    const StepCase& c = GetParam();
    map_cursor.cursor_x = static_cast<int16_t>(c.start_x);
    map_cursor.cursor_y = static_cast<int16_t>(c.start_y);
    move_cursor(c.key, c.step);
    EXPECT_EQ(map_cursor.cursor_x, c.x);
    EXPECT_EQ(map_cursor.cursor_y, c.y);
}

INSTANTIATE_TEST_SUITE_P(Edges, CursorEdges,
                         ::testing::Values(StepCase{left + 5, 100, key_home, 10, left + 5,
                                                    100},  // does not fit: no move
                                           StepCase{left + 10, 100, key_home, 10, left, 100},
                                           StepCase{left + 1, 100, key_home, 1, left, 100},
                                           StepCase{left, 100, key_home, 1, left, 100},
                                           StepCase{right - 9, 100, key_end, 10, right - 9, 100},
                                           StepCase{right - 10, 100, key_end, 10, right, 100},
                                           StepCase{right, 100, key_end, 1, right, 100},
                                           StepCase{100, top + 9, key_pgup, 10, 100, top + 9},
                                           StepCase{100, top + 10, key_pgup, 10, 100, top},
                                           StepCase{100, top, key_pgup, 1, 100, top},
                                           StepCase{100, bottom - 9, key_pgdn, 10, 100, bottom - 9},
                                           StepCase{100, bottom - 10, key_pgdn, 10, 100, bottom},
                                           StepCase{100, bottom, key_pgdn, 1, 100, bottom},
                                           StepCase{100, 100, 0, 1, 100, 100},  // no direction
                                           StepCase{100, 100, key_up, 10, 100, 100}),
                         CaseIndexName());  // not a cursor key

TEST_F(MapTest, StepsOfOneReachTheEdgeStepsOfTenStopShort) {
    map_cursor.cursor_x = 5;
    for (int i = 0; i < 3; ++i) move_cursor(key_home, 10);
    EXPECT_EQ(map_cursor.cursor_x, 5);
    for (int i = 0; i < 8; ++i) move_cursor(key_home, 1);
    EXPECT_EQ(map_cursor.cursor_x, left);
    for (int i = 0; i < 200; ++i) move_cursor(key_pgdn, 1);
    EXPECT_EQ(map_cursor.cursor_y, bottom);
    for (int i = 0; i < 200; ++i) move_cursor(key_pgup, 1);
    EXPECT_EQ(map_cursor.cursor_y, top);
}

TEST_F(MapTest, AutomaticStepGrowsWhenTheSameKeyRepeats) {
    move_cursor(key_end, 0);
    EXPECT_EQ(map_cursor.cursor_x, 321);
    move_cursor(key_end, 0);  // the same key within three seconds
    EXPECT_EQ(map_cursor.cursor_x, 331);
    PalDelay(2000);
    move_cursor(key_end, 0);
    EXPECT_EQ(map_cursor.cursor_x, 341);
    PalDelay(3100);  // three seconds or more: back to one pixel
    move_cursor(key_end, 0);
    EXPECT_EQ(map_cursor.cursor_x, 342);
}

// The repeat counts when the clock, in whole seconds, has moved on by less than three.
struct RepeatCase {
    int seconds_since;  // clock minus the time of the latest move
    int step;
};

class AutomaticStepBoundary : public MapTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(AutomaticStepBoundary, TenOnlyWithinThreeSeconds) {
    move_cursor(key_end, 0);
    ASSERT_EQ(map_cursor.cursor_x, 321);
    map_cursor.last_cursor_time = pal_clock_now() - GetParam().seconds_since;
    move_cursor(key_end, 0);
    EXPECT_EQ(map_cursor.cursor_x, 321 + GetParam().step) << GetParam().seconds_since;
    EXPECT_EQ(map_cursor.last_cursor_time, pal_clock_now());
}

INSTANTIATE_TEST_SUITE_P(Seconds, AutomaticStepBoundary,
                         ::testing::Values(RepeatCase{0, 10}, RepeatCase{2, 10}, RepeatCase{3, 1},
                                           RepeatCase{4, 1}, RepeatCase{-1, 10}),
                         CaseIndexName());

TEST_F(MapTest, AutomaticStepIsOneForADifferentKey) {
    move_cursor(key_end, 0);
    move_cursor(key_home, 0);
    EXPECT_EQ(map_cursor.cursor_x, 320);
    move_cursor(key_pgup, 0);
    move_cursor(key_pgdn, 0);
    EXPECT_EQ(map_cursor.cursor_y, 100);
    // A fixed step counts as a move of its key too.
    move_cursor(key_pgdn, 1);
    move_cursor(key_pgdn, 0);
    EXPECT_EQ(map_cursor.cursor_y, 111);
}

TEST_F(MapTest, ClockGoingBackCountsAsARepeat) {
    move_cursor(key_end, 0);
    map_cursor.last_cursor_time += 100;  // the latest move "in the future"
    move_cursor(key_end, 0);
    EXPECT_EQ(map_cursor.cursor_x, 331);
}

TEST_F(MapTest, KeyFiveSwitchesTheReadOutWithoutAMove) {
    set_world_definition();
    move_cursor(0, 1);
    // (320, 100): 319 - 320 pixels * 360 / 639, (94 - 100) * 180 / 189.
    EXPECT_EQ(readout(), "-0.6, -5.7");
    const PixelSet cursor = ink_set(above_status);
    map_cursor.readout_pixels = 1;
    move_cursor(0, 1);
    EXPECT_EQ(readout(), "x:320, y:100");
    EXPECT_EQ(map_cursor.cursor_x, 320);
    EXPECT_EQ(map_cursor.cursor_y, 100);
    EXPECT_EQ(ink_set(above_status), cursor);
    map_cursor.readout_pixels = 0;
    move_cursor(0, 1);
    EXPECT_EQ(readout(), "-0.6, -5.7");
    map_cursor.cursor_x = 5;
    map_cursor.cursor_y = 13;
    map_cursor.readout_pixels = 1;
    map_cursor.cursor_hidden = 1;
    move_cursor(0, 1);
    EXPECT_EQ(readout(), "x:  5, y: 13");
}

// The read-out keeps its field widths: the longitude six characters, the latitude five.
TEST_F(MapTest, ReadOutFieldWidths) {
    set_world_definition();
    struct Case {
        int x, y;
        int16_t pixels;
        const char* text;
    };
    // (0, 13): 319 * 360 / 639 = 179.7 west, 81 * 180 / 189 = 77.1 north; (639, 177): -180.3,
    // -79.0.
    const Case cases[] = {{320, 100, 0, "  -0.6, -5.7"},
                          {0, 13, 0, " 179.7, 77.1"},
                          {639, 177, 0, "-180.3,-79.0"},
                          {5, 13, 1, "x:  5, y: 13"},
                          {639, 177, 1, "x:639, y:177"}};
    for (const Case& c : cases) {
        map_cursor.cursor_x = static_cast<int16_t>(c.x);
        map_cursor.cursor_y = static_cast<int16_t>(c.y);
        map_cursor.readout_pixels = c.pixels;
        map_cursor.cursor_hidden = 1;
        move_cursor(0, 1);
        EXPECT_EQ(read_box(layout.cursor_readout), c.text);
        draw_marker(c.x, c.y, cursor_size, marker_plus);  // take the cursor away again
    }
}

TEST_F(MapTest, ReadOutOnNewYorkOfTheShippedWorld) {
    copy_shipped("world", cwd());
    char name[80] = "world";
    load_map(name);
    const int16_t ny = add_city("New York", "United States", 40.71f, 74.01f);
    city_to_screen(ny, map_cursor.cursor_x, map_cursor.cursor_y);
    move_cursor(0, 1);
    const std::string text = readout();
    float lon = 0, lat = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "%f,%f", &lon, &lat), 2) << text;
    // Within a pixel: 360 / 639 degrees across, 180 / 168 down.
    EXPECT_NEAR(lon, 74.0, 0.6) << text;
    EXPECT_NEAR(lat, 40.7, 1.1) << text;
}

// ---- Markers --------------------------------------------------------------------------------

TEST_F(MapTest, MarkerShapes) {
    draw_marker(100, 50, 3, marker_plus);
    EXPECT_EQ(ink_set(), expected_plus(100, 50, 3));
    draw_marker(100, 50, 3, marker_plus);
    EXPECT_EQ(ink_total(), 0);
    draw_marker(300, 120, 4, marker_cross);
    EXPECT_EQ(ink_set(), expected_cross(300, 120, 4));
    draw_marker(300, 120, 4, 7);  // any shape other than the plus is the cross
    EXPECT_EQ(ink_total(), 0);
    // At the screen's edge the marker is clipped, and a second drawing still removes it.
    draw_marker(0, 199, 15, marker_plus);
    draw_marker(639, 0, 4, marker_cross);
    draw_marker(0, 199, 15, marker_plus);
    draw_marker(639, 0, 4, marker_cross);
    EXPECT_EQ(ink_total(), 0);
}

TEST_F(MapTest, CrossDiagonalsAreTwoPixelsWide) {
    draw_marker(50, 50, 4, marker_cross);
    for (int i = -4; i <= 4; ++i) {
        if (i == 0) continue;  // where the diagonals cross, exclusive-or clears pixels
        EXPECT_TRUE(ink_at(50 + i, 50 + i) || ink_at(50 + i + 1, 50 + i)) << i;
    }
    EXPECT_TRUE(ink_at(55, 54));
    EXPECT_TRUE(ink_at(46, 46));
    EXPECT_TRUE(ink_at(55, 46));
}

class BlinkTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        set_world_definition();
        london = add_city("London", "United Kingdom", 51.5f, 0.1f);
        tokyo = add_city("Tokyo", "Japan", 35.7f, -139.7f);
        moscow = add_city("Moscow", "Russia", 55.75f, -37.6f);
        cairo = add_city("Cairo", "Egypt", 30.0f, -31.2f);
    }
    static Pixel at(int16_t city) {
        int16_t x = 0, y = 0;
        city_to_screen(city, x, y);
        return {x, y};
    }
    int16_t london = 0, tokyo = 0, moscow = 0, cairo = 0;
};

TEST_F(BlinkTest, FromEqualToToBlinksOneCross) {
    blink_route_markers(london, london, -1);
    EXPECT_EQ(map_cursor.route_markers_on, 1);
    EXPECT_EQ(map_cursor.marked_to, -1);
    EXPECT_EQ(ink_set(), expected_cross(at(london).first, at(london).second, route_size));
    blink_route_markers(london, london, -1);
    EXPECT_EQ(map_cursor.route_markers_on, 0);
    EXPECT_EQ(ink_total(), 0);
}

TEST_F(BlinkTest, OnPhaseDrawsFromToAndTheWayPoint) {
    route.waypoint_count = 1;
    route.waypoints[0].city = moscow;
    blink_route_markers(london, tokyo, 0);
    PixelSet expected;
    toggle(expected, expected_cross(at(london).first, at(london).second, route_size));
    toggle(expected, expected_cross(at(tokyo).first, at(tokyo).second, route_size));
    toggle(expected, expected_plus(at(moscow).first, at(moscow).second, waypoint_size));
    EXPECT_EQ(ink_set(), expected);
}

TEST_F(BlinkTest, OffPhaseRemovesExactlyWhatWasDrawn) {
    route.waypoint_count = 2;
    route.waypoints[0].city = moscow;
    route.waypoints[1].city = cairo;
    blink_route_markers(london, tokyo, 1);
    ASSERT_NE(ink_total(), 0);
    // From, To and the way point change before the off phase; the way-point table is refilled.
    route.waypoints[1].city = london;
    blink_route_markers(moscow, -1, -1);
    EXPECT_EQ(ink_total(), 0);
    EXPECT_EQ(map_cursor.marked_from, london);
    // The next on phase shows the new choice.
    blink_route_markers(moscow, -1, -1);
    EXPECT_EQ(ink_set(), expected_cross(at(moscow).first, at(moscow).second, route_size));
}

TEST_F(BlinkTest, LoadingAMapCountsTheMarkersAsNotDrawn) {
    copy_shipped("world", cwd());
    blink_route_markers(london, tokyo, -1);
    char name[80] = "world";
    load_map(name);
    const Screen clean = screen_now();
    EXPECT_EQ(map_cursor.route_markers_on, 0);
    blink_route_markers(london, tokyo, -1);  // on again: draws
    EXPECT_NE(screen_now(), clean);
    blink_route_markers(london, tokyo, -1);
    EXPECT_EQ(screen_now(), clean);
}

TEST_F(BlinkTest, WayPointMarkersToggle) {
    route.waypoint_count = 2;
    route.waypoints[0].city = moscow;
    route.waypoints[1].city = cairo;
    draw_waypoint_markers();
    PixelSet expected;
    toggle(expected, expected_plus(at(moscow).first, at(moscow).second, waypoint_size));
    toggle(expected, expected_plus(at(cairo).first, at(cairo).second, waypoint_size));
    EXPECT_EQ(ink_set(), expected);
    draw_waypoint_markers();
    EXPECT_EQ(ink_total(), 0);
}

// ---- NearBy ---------------------------------------------------------------------------------

struct TieCase {
    int first_dx;   // the city at index 0, pixels right of the cursor
    int second_dx;  // the city at index 1
};

class NearByTies : public MapTest, public ::testing::WithParamInterface<TieCase> {};

TEST_P(NearByTies, LowerIndexWins) {
    set_world_definition();
    const auto [lat0, lon0] = middle_of_pixel(320 + GetParam().first_dx, 100);
    const auto [lat1, lon1] = middle_of_pixel(320 + GetParam().second_dx, 100);
    add_city("First", "A", lat0, lon0);
    add_city("Second", "B", lat1, lon1);
    add_city("Far", "C", middle_of_pixel(500, 150).first, middle_of_pixel(500, 150).second);
    int16_t selected = 2;
    nearby_city(selected, city_count_);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(ink_set(), expected_plus(320 + GetParam().first_dx, 100, waypoint_size));
}

INSTANTIATE_TEST_SUITE_P(Sides, NearByTies,
                         ::testing::Values(TieCase{10, -10}, TieCase{-10, 10}, TieCase{0, 0},
                                           TieCase{6, -6}),
                         CaseIndexName());

TEST_F(MapTest, NearByTakesTheNearestCityInsideTheMapArea) {
    // Map area x 100 to 539: a city just outside the left edge is nearer to the cursor.
    set_definition(10, 178, 100, 539, 100, 10, 60, 20, 539, 178, 0, -40);
    map_cursor.cursor_x = 95;
    map_cursor.cursor_y = 100;
    const auto outside = middle_of_pixel(97, 100);
    const auto inside = middle_of_pixel(200, 100);
    const auto nearer_inside = middle_of_pixel(150, 90);
    add_city("Outside", "A", outside.first, outside.second);
    add_city("Inside", "B", inside.first, inside.second);
    add_city("Nearer", "C", nearer_inside.first, nearer_inside.second);
    int16_t selected = 0;
    nearby_city(selected, 2);  // only the first two count
    EXPECT_EQ(selected, 1);
    draw_marker(200, 100, waypoint_size, marker_plus);  // remove its marker
    EXPECT_EQ(ink_total(), 0);
    nearby_city(selected, city_count_);
    EXPECT_EQ(selected, 2);
}

// The edges of the map area belong to it; one pixel beyond them does not.
struct EdgeCase {
    int x, y;
    bool inside;
};

class NearByAreaEdges : public MapTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(NearByAreaEdges, EdgesCount) {
    // Map area x 100 to 539, y 20 to 170, inside a wider projection.
    set_definition(20, 170, 100, 539, 100, 20, 60, 20, 539, 170, 0, -40);
    const auto [lat, lon] = middle_of_pixel(GetParam().x, GetParam().y);
    add_city("Edge", "A", lat, lon);
    int16_t x = 0, y = 0;
    city_to_screen(0, x, y);
    ASSERT_EQ(x, GetParam().x);
    ASSERT_EQ(y, GetParam().y);
    int16_t selected = 7;
    nearby_city(selected, city_count_);
    EXPECT_EQ(selected, GetParam().inside ? 0 : 7) << GetParam().x << ", " << GetParam().y;
}

INSTANTIATE_TEST_SUITE_P(Pixels, NearByAreaEdges,
                         ::testing::Values(EdgeCase{100, 100, true}, EdgeCase{99, 100, false},
                                           EdgeCase{539, 100, true}, EdgeCase{540, 100, false},
                                           EdgeCase{300, 20, true}, EdgeCase{300, 19, false},
                                           EdgeCase{300, 170, true}, EdgeCase{300, 171, false},
                                           EdgeCase{100, 170, true}),
                         CaseIndexName());

TEST_F(MapTest, NearByWithNoCityOnTheMapChangesNothing) {
    set_definition(10, 178, 0, 639, 0, 10, 72, 30, 639, 178, 34, -60);  // Europe
    add_city("Tokyo", "Japan", 35.7f, -139.7f);
    add_city("Sydney", "Australia", -33.9f, -151.2f);
    int16_t selected = 1;
    const std::string out = stdout_of([&] { nearby_city(selected, city_count_); });
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(ink_total(), 0);
}

// ---- The status line and the read-out, without a screen ------------------------------------

TEST_F(MapTest, CursorMoveSaysWhereTheCursorGoesAndWhatTheReadOutShows) {
    set_world_definition();
    const MapCursorState start;  // (320, 100), not shown yet
    const CursorMove first = cursor_move(start, key_end, 0, 1000);
    EXPECT_FALSE(first.erased);
    EXPECT_EQ(first.next.cursor_x, 321);
    EXPECT_EQ(first.next.cursor_y, 100);
    EXPECT_EQ(first.next.cursor_hidden, 0);
    EXPECT_EQ(first.next.last_cursor_key, key_end);
    EXPECT_EQ(first.next.last_cursor_time, 1000);
    // (321, 100): (319 - 321) * 360 / 639 = -1.1 and (94 - 100) * 180 / 189 = -5.7.
    EXPECT_STREQ(first.readout.text, "  -1.1, -5.7");

    // The same key two seconds later: ten pixels, the cursor taken away where it stood.
    const CursorMove second = cursor_move(first.next, key_end, 0, 1002);
    EXPECT_TRUE(second.erased);
    EXPECT_EQ(second.old_x, 321);
    EXPECT_EQ(second.old_y, 100);
    EXPECT_EQ(second.next.cursor_x, 331);
    // Three seconds after that: one pixel again.
    EXPECT_EQ(cursor_move(second.next, key_end, 0, 1005).next.cursor_x, 332);
    // Another key: one pixel, and the read-out in pixels when asked for.
    MapCursorState pixels = second.next;
    pixels.readout_pixels = 1;
    const CursorMove up = cursor_move(pixels, key_pgup, 0, 1003);
    EXPECT_EQ(up.next.cursor_y, 99);
    EXPECT_STREQ(up.readout.text, "x:331, y: 99");

    // Computed only: nothing is drawn and nothing kept.
    EXPECT_EQ(map_cursor.cursor_x, 320);
    EXPECT_EQ(map_cursor.cursor_hidden, 1);
    EXPECT_EQ(ink_total(), 0);
}

TEST_F(MapTest, CursorReadOutInDegreesOrPixels) {
    set_world_definition();
    MapCursorState c;
    c.cursor_x = static_cast<int16_t>(left);
    c.cursor_y = static_cast<int16_t>(top);
    EXPECT_STREQ(cursor_readout_text(c).text, " 179.7, 77.1");
    c.readout_pixels = 1;
    EXPECT_STREQ(cursor_readout_text(c).text, "x:  0, y: 13");
}

TEST_F(MapTest, PlaceLineTexts) {
    const int16_t tokyo = add_city("Tokyo", "Japan", 35.7f, -139.7f);
    const int16_t unnamed = city_count_;  // an empty slot of the table
    EXPECT_STREQ(place_line_text("Via: Rome", "Italy").text, "Via: Rome, Italy");
    EXPECT_STREQ(selected_place_line(tokyo).text, "Tokyo, Japan");
    for (int16_t none : {int16_t{-1}, unnamed, static_cast<int16_t>(city_table_size)})
        EXPECT_STREQ(selected_place_line(none).text, ", ") << none;
    // A text longer than the buffer is cut, not overrun.
    const std::string a(100, 'A');
    EXPECT_EQ(std::string(place_line_text(a.c_str(), "B").text), std::string(79, 'A'));
}

// ---- The status line on the screen ----------------------------------------------------------

TEST_F(MapTest, ShowPlaceLineShowsBothTextsOnTheStatusLine) {
    const TextBox& box = layout.place_line;
    // Draws over whatever was there, also when the rule was exclusive-or.
    PalSetRule(pal_rule_xor);
    draw_text_box(box, "Something much longer than the place line that follows it");
    PalSetRule(pal_rule_xor);
    show_place_line("Via: Rome", "Italy");
    EXPECT_EQ(read_box(box), "Via: Rome, Italy");
    show_place_line("Paris", "France");
    EXPECT_EQ(read_box(box), "Paris, France");
    // A long pair is cut by the box, which ends where the cursor read-out begins.
    ASSERT_EQ(box.x + box.width, layout.cursor_readout.x);
    const int past_x = box.x + box.width + 1;
    const std::string a(60, 'A');
    for (int y = box.y; y <= box.y + 10; ++y)
        for (int x = past_x; x < past_x + 11; ++x) pal_framebuffer().pixel[y][x] = 0;
    show_place_line(a.c_str(), "Country");
    const std::string shown = read_box(box);
    const std::size_t cells = static_cast<std::size_t>(box.width) / 10;  // whole cells of the font
    EXPECT_EQ(shown.substr(0, cells), std::string(cells, 'A'));
    EXPECT_LE(shown.size(), cells + 1);  // at most a cut cell at the right edge
    // Nothing was drawn past the box.
    for (int y = box.y; y <= box.y + 10; ++y)
        for (int x = past_x; x < past_x + 11; ++x)
            EXPECT_EQ(pal_framebuffer().pixel[y][x], 0) << x << "," << y;
}

// ---- The map-mode pass ----------------------------------------------------------------------

TEST_F(BlinkTest, MapModePassShowsTheSelectedCity) {
    int16_t draw = 0, via = 0;
    map_mode_pass(tokyo, -1, -1, draw, via);
    EXPECT_EQ(read_box(layout.place_line), "Tokyo, Japan");
    draw_text_box(layout.place_line, "Via: Moscow, Russia");
    via = 1;
    map_mode_pass(tokyo, -1, -1, draw, via);
    EXPECT_EQ(via, 0);
    EXPECT_EQ(read_box(layout.place_line), "Via: Moscow, Russia");
    map_mode_pass(london, -1, -1, draw, via);
    EXPECT_EQ(read_box(layout.place_line), "London, United Kingdom");
}

TEST_F(BlinkTest, MapModePassDrawsTheFoundWayPointsOnce) {
    route.waypoint_count = 1;
    route.waypoints[0].city = moscow;
    route.shown_from = london;
    route.shown_to = tokyo;
    int16_t draw = 1, via = 0;
    map_mode_pass(london, london, tokyo, draw, via);
    EXPECT_EQ(draw, 0);
    EXPECT_EQ(route.waypoint_count, 1);
    EXPECT_EQ(ink_set(above_status),
              expected_plus(at(moscow).first, at(moscow).second, waypoint_size));
    map_mode_pass(london, london, tokyo, draw, via);
    EXPECT_EQ(ink_set(above_status),
              expected_plus(at(moscow).first, at(moscow).second, waypoint_size));
}

TEST_F(BlinkTest, MapModePassEmptiesTheWayPointsWhenTheRouteChanged) {
    struct Case {
        int16_t from, to;
        int16_t count_after;
    };
    const Case cases[] = {{london, tokyo, 3}, {cairo, tokyo, 0}, {london, cairo, 0}, {-1, -1, 0}};
    for (const Case& c : cases) {
        route.waypoint_count = 3;
        route.shown_from = london;
        route.shown_to = tokyo;
        int16_t draw = 0, via = 0;
        map_mode_pass(london, c.from, c.to, draw, via);
        EXPECT_EQ(route.waypoint_count, c.count_after) << c.from << " " << c.to;
        EXPECT_EQ(route.shown_from, c.from);
        EXPECT_EQ(route.shown_to, c.to);
    }
}

}  // namespace
