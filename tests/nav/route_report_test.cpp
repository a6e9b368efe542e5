/*
 * Checks the route report twice over: as the pure result of route_report_pass, which takes a
 * state, a way point table and the tolerance text and returns new ones with a view, and as pixels
 * that draw_route_report leaves on a headless screen. The fixture fills a small city table, opens
 * the List dialog and holds the figures that one report hands to the next. A report compares those
 * figures with what the shared route table says was shown last, so the tests first let one report
 * settle, then change one thing and report again. Marker pixels reveal which boxes were redrawn.
 */
#include "nav/route_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cities/city_table.h"
#include "nav/geometry.h"
#include "nav/list_dialog.h"
#include "nav/route_report_layout.h"
#include "nav/route_state.h"
#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "platform/scripting/screen_reader.h"
#include "shell/screen_frame.h"
#include "support/city_table_fixture.h"
#include "support/headless_screen.h"
#include "support/screen_boxes.h"

namespace {

// A distance as the program keeps it: city_distance stored in a float.
float stored_distance(int16_t a, int16_t b, int16_t miles) {
    // The cast matters because tests compare a leg with this value by exact equality, so both
    // sides must have been rounded to float in the same way.
    return static_cast<float>(city_distance(a, b, miles));
}

// Longitudes west positive.
const fixture::CityRow fixture_cities[] = {
    {"Paris", "France", 48.9f, -2.3f},         // 0
    {"New York", "USA", 40.7f, 74.0f},         // 1
    {"Rome", "Italy", 41.9f, -12.5f},          // 2
    {"Lyon", nullptr, 45.8f, -4.8f, 0},        // 3, France
    {"Sydney", "Australia", -33.9f, -151.2f},  // 4
};
// Derived from the array, so a city added to the rows above also lengthens the cities list; the
// five rows give 5, with valid indexes 0 to 4.
constexpr int fixture_count = static_cast<int>(sizeof fixture_cities / sizeof fixture_cities[0]);

// Row source of the cities list. It reads CityTable and not the fixture rows, so a test that
// replaces a name in the table sees the new one in the list, and a row out of range gives an empty
// text.
const char* city_row(int row) {
    if (row < 0 || row >= fixture_count) return "";
    return CityTable[row].name;
}

// Row source of the way points list, in two steps: the row picks a way point, whose city field is
// an index into CityTable. The list keeps one row even when the table is empty, and the range
// check turns that row into an empty text.
const char* waypoint_row(int row) {
    if (row < 0 || row >= route.waypoint_count) return "";
    return CityTable[route.waypoints[row].city].name;
}

// The boxes of the report, with a name for the messages.
struct Box {
    // Also serves as the identity of a box: copies of a Box carry the same pointer, and one test
    // finds a box in a list by comparing these pointers.
    const char* what;
    TextBox box;
};
const RouteReportLayout& layout = route_report_layout;
const Box from_line{"From", layout.from_line};
const Box from_coords{"From coordinates", layout.from_coordinates};
const Box to_line{"To", layout.to_line};
const Box to_coords{"To coordinates", layout.to_coordinates};
const Box via_line{"Via", layout.via_line};
const Box via_coords{"Via coordinates", layout.via_coordinates};
const Box distance_line{"Distance", layout.distance_line};
const Box total_line{"Trip Total", layout.total_line};
const Box count_line{"Way Pts", layout.waypoint_count_line};
const Box wp_dist_line{"Way Pt Dist", layout.waypoint_distance_line};
const Box wp_delta_line{"Way Pt Delta", layout.waypoint_detour_line};

// Text read from the screen has no trailing blanks, so a line that the pass gives as "From: " is
// expected here as "From:".
std::string read_box(const Box& b) {
    return read_box(b.box);
}

// The format must hold exactly one floating-point conversion, since a single double is passed. The
// result is cut at 79 characters by the buffer.
std::string format(const char* fmt, double value) {
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, fmt, value);
    return buffer;
}

// A pixel near the right end of a box, where none of the report's texts reach.
uint8_t& marker_at(Framebuffer& fb, const Box& b) {
    // Sixth pixel row and third column from the right edge; for a box 490 wide that is x + 487.
    // Drawing a box clears its whole area, so a marker set to 1 reads 0 after the box is drawn and
    // stays 1 if it was left alone.
    return fb.pixel[b.box.y + 5][b.box.x + b.box.width - 3];
}
// Returns a reference into the live screen, so the same call both sets a marker and reads it back
// after a report.
uint8_t& marker(const Box& b) {
    return marker_at(pal_framebuffer(), b);
}

// Two points of a frame line, at five and seven eighths of its length: in the part of the screen
// that only the report draws (the lists end left of the panel).
struct Point {
    int x;
    int y;
};
// Multiplies before dividing, since an integer 5 / 8 would be 0 and put both points at the start
// of the line. A horizontal line from 0 to 640 gives x = 400 and x = 560, with y unchanged.
std::vector<Point> points_of(const FrameLine& l) {
    auto at = [&l](int eighths) {
        return Point{l.x1 + (l.x2 - l.x1) * eighths / 8, l.y1 + (l.y2 - l.y1) * eighths / 8};
    };
    return {at(5), at(7)};
}
// Gives six points, two on each of the three frame lines, so a line that is missing or stops short
// of seven eighths is noticed.
std::vector<Point> frame_points() {
    std::vector<Point> points;
    for (const FrameLine& l : {layout.top_rule, layout.panel_edge, layout.panel_rule})
        for (const Point& p : points_of(l)) points.push_back(p);
    return points;
}

void fill_fixture_cities() {
    fixture::fill_city_table(fixture_cities);
}

// Appends at the current count and raises it, which is how the way points stay contiguous from
// index 0. The table must have a free slot; the tests put in three at most.
void add_waypoint_to(WayPointTable& table, int16_t city, float distance, float detour) {
    WayPoint& wp = table.waypoints[table.waypoint_count++];
    wp.city = city;
    wp.distance = distance;
    wp.detour = detour;
}

// ---- The report: what a pass computes (route_report_pass, without a screen) and what the
// ---- report shows on the screen (draw_route_report), the same behaviour checked both ways

class RouteReportTest : public ::testing::Test {
  protected:
    // An empty key script: nothing here reads keys.
    static void SetUpTestSuite() { ASSERT_NE(open_headless(), nullptr); }
    // One headless screen serves the whole suite, so pixels are not tied to a single test; tests
    // that look at pixels set them to a known value first.
    static void TearDownTestSuite() { PalGraphicsExit(); }

    void SetUp() override {
        fill_fixture_cities();
        // The route table is shared global state, and it remembers the last pair, units and way
        // point shown; left over from another test, it would make the first report miss a change.
        reset_route_table();
        // Open the List dialog the way entering list mode does.
        PalDlgInit(&list_dialog);
        // The row sources are plain functions that look in the global tables, so the cities are
        // filled in before the dialog is given its sources and opened.
        PalListSetSource(&list_dialog, list_item_cities, city_row);
        PalListSetCount(&list_dialog, list_item_cities, fixture_count);
        PalListSetSource(&list_dialog, list_item_waypoints, waypoint_row);
        // One row although there are no way points yet, the same count that a full redraw gives
        // for an empty table.
        PalListSetCount(&list_dialog, list_item_waypoints, 1);
        // Must agree with the starting value of delta, because a full redraw reads the tolerance
        // back from this field and would otherwise replace the one the test holds.
        PalItemSet(&list_dialog, list_item_delta, 0, "50");
        PalDlgOpen(&list_dialog, 0, 0, "Orbisto");
    }
    // The dialog closes first, while the tables its row sources read are still filled.
    void TearDown() override {
        PalDlgClose(&list_dialog);
        reset_route_table();
        reset_city_table();
    }

    // A pass of the report over the figures of the test, which take what the pass keeps.
    void report() {
        // A fresh state is built for each call from the members, so a test changes a member and
        // calls report() to see the effect.
        RouteState state;
        state.from_city = from;
        state.to_city = to;
        state.current_waypoint = current;
        state.use_miles = miles;
        state.report_redraw = redraw;
        state.leg_distance = leg;
        state.trip_total = total;
        state.waypoint_delta = delta;
        state.show_heading = heading;
        draw_route_report(selected, state);
        // Carries the four figures a pass may change over to the next call. Without this the
        // redraw request would never be cleared, and a later report would draw everything again
        // and hide which line a change really affects.
        leg = state.leg_distance;
        total = state.trip_total;
        delta = state.waypoint_delta;
        redraw = state.report_redraw;
    }
    // The buffer starts as an empty string, so there is a terminated text to return even if
    // nothing is written to it.
    std::string field() {
        char buffer[80] = "";
        PalItemGet(&list_dialog, list_item_delta, 0, buffer, sizeof buffer);
        return buffer;
    }
    // Works on the live route table. A later report for a new From/To pair empties it, so either
    // report the pair first or set shown_from and shown_to by hand.
    void add_waypoint(int16_t city, float distance, float detour) {
        add_waypoint_to(route, city, distance, detour);
    }

    // The route from city 0 to city 1 reported, then the two way points F4 found for it (cities
    // 2 and 3, the second with the figures given), the first one current, reported.
    void report_route_with_two_way_points(float second_distance, float second_detour) {
        // The first report must come before the way points are added: it sees a new pair, which
        // empties the table, and would drop them. The second one records them as shown, so that
        // what follows starts from a settled screen.
        from = 0;
        to = 1;
        report();
        add_waypoint(2, 1000.0f, 50.0f);
        add_waypoint(3, second_distance, second_detour);
        current = 0;
        report();
    }

    // The fixture as a test starts with it, for a test that checks more than one start.
    void start_over() {
        // Closes the dialog before SetUp opens it again. The values assigned below repeat the
        // member initialisers, so a change to one of those has to be made here as well.
        TearDown();
        SetUp();
        selected = 0;
        from = -1;
        to = -1;
        current = 0;
        miles = 1;
        redraw = 1;
        leg = 0.0f;
        total = 0.0f;
        delta = 50.0f;
        heading = 0;
    }

    // The table as a pass for the From/To pair of the state left it: the pair, its units and its
    // current way point shown.
    static WayPointTable shown_for(const RouteState& state) {
        // With these four fields equal to the state, a pass finds no change in pair, units or way
        // point. A test calls this first and then alters the state or a field, so that only the
        // difference it wants is seen.
        WayPointTable table;
        table.shown_from = state.from_city;
        table.shown_to = state.to_city;
        table.shown_units = state.use_miles;
        table.shown_waypoint = state.current_waypoint;
        return table;
    }

    // Index of the city to select in the cities list; -1 leaves the list on the row it has.
    int16_t selected = 0;
    // Index into CityTable; -1 means that no city is chosen.
    int16_t from = -1;
    int16_t to = -1;
    // Index into the way points of the route table. It can be 0 while the table is empty, and then
    // no way point is shown.
    int16_t current = 0;
    // 1 for miles, 0 for kilometres.
    int16_t miles = 1;
    // Asks for a full redraw. It starts at 1, and the report puts it back to 0.
    int16_t redraw = 1;
    // Distance from From to To in the units shown. The report computes it when the pair or the
    // units change; otherwise a value set by a test is kept and used for the percentage.
    float leg = 0.0f;
    float total = 0.0f;
    // The tolerance in the units shown, replaced by the number in the dialog field on a full
    // redraw or a units switch.
    float delta = 50.0f;
    // Nonzero when a heading is to take the place of the Via line.
    int16_t heading = 0;
};

// Without cities the labels still appear and the distance is 0.0. The pass gives the way points
// list one row but selects none, -1, even though the way point it records as shown is 0.
TEST_F(RouteReportTest, NothingChosenShowsEveryLineWithOnlyItsLabelAndTheFrame) {
    // The pass, without a screen.
    {
        const RouteState state;  // nothing chosen, a full redraw asked for
        const RouteReportPass pass = route_report_pass(0, state, WayPointTable{}, "50");
        const RouteReportView& v = pass.view;
        EXPECT_TRUE(v.frame);
        EXPECT_EQ(v.waypoint_rows, 1);
        for (const ReportLine* line :
             {&v.from_line, &v.from_coordinates, &v.to_line, &v.to_coordinates, &v.via_line,
              &v.via_coordinates, &v.distance_line, &v.total_line, &v.tolerance_field,
              &v.waypoint_count_line, &v.waypoint_distance_line, &v.waypoint_detour_line})
            EXPECT_TRUE(line->drawn);
        EXPECT_STREQ(v.from_line.text, "From: ");
        EXPECT_STREQ(v.from_coordinates.text, "");
        EXPECT_STREQ(v.to_line.text, "To:   ");
        EXPECT_STREQ(v.via_line.text, "Via:");
        EXPECT_STREQ(v.via_coordinates.text, "");
        EXPECT_STREQ(v.distance_line.text, "    Distance: 0.0 mi");
        EXPECT_STREQ(v.total_line.text, "  Trip Total: 0.0");
        EXPECT_STREQ(v.tolerance_field.text, "50");
        EXPECT_STREQ(v.waypoint_count_line.text, "     Way Pts: 0");
        EXPECT_STREQ(v.waypoint_distance_line.text, " Way Pt Dist: ");
        EXPECT_STREQ(v.waypoint_detour_line.text, "Way Pt Delta: ");
        EXPECT_EQ(v.cities_row, 0);
        EXPECT_EQ(v.waypoints_row, -1);
        // What the report keeps.
        EXPECT_EQ(pass.state.report_redraw, 0);
        EXPECT_EQ(pass.table.shown_from, -1);
        EXPECT_EQ(pass.table.shown_to, -1);
        EXPECT_EQ(pass.table.shown_waypoint, 0);
        EXPECT_EQ(pass.table.shown_units, 1);
    }
    // On the screen.
    {
        report();
        EXPECT_EQ(read_box(from_line), "From:");
        EXPECT_EQ(read_box(from_coords), "");
        EXPECT_EQ(read_box(to_line), "To:");
        EXPECT_EQ(read_box(to_coords), "");
        EXPECT_EQ(read_box(via_line), "Via:");
        EXPECT_EQ(read_box(via_coords), "");
        EXPECT_EQ(read_box(distance_line), "    Distance: 0.0 mi");
        EXPECT_EQ(read_box(total_line), "  Trip Total: 0.0");
        EXPECT_EQ(read_box(count_line), "     Way Pts: 0");
        EXPECT_EQ(read_box(wp_dist_line), " Way Pt Dist:");
        EXPECT_EQ(read_box(wp_delta_line), "Way Pt Delta:");
        EXPECT_EQ(leg, 0.0f);
        EXPECT_EQ(redraw, 0);
        EXPECT_EQ(field(), "50");
        EXPECT_EQ(route.shown_from, -1);
        EXPECT_EQ(route.shown_to, -1);
    }
}

TEST_F(RouteReportTest, FullRedrawDrawsTheFrameLines) {
    Framebuffer& fb = pal_framebuffer();
    // Cleared beforehand so that the ones found afterwards can only come from this report and not
    // from earlier drawing.
    for (const Point& p : frame_points()) fb.pixel[p.y][p.x] = 0;
    report();
    for (const Point& p : frame_points()) EXPECT_EQ(fb.pixel[p.y][p.x], 1) << p.x << "," << p.y;
}

TEST_F(RouteReportTest, FrameIsDrawnWithTheReplaceRule) {
    // Left in exclusive-or by the map or a marker, the rule is set to replace first: lines over
    // ink stay ink.
    Framebuffer& fb = pal_framebuffer();
    // Starting from ink is what tells the two rules apart: exclusive-or would turn these pixels to
    // 0, while over blank pixels both rules give 1.
    for (const Point& p : frame_points()) fb.pixel[p.y][p.x] = 1;
    PalSetRule(pal_rule_xor);
    report();
    for (const Point& p : frame_points()) EXPECT_EQ(fb.pixel[p.y][p.x], 1) << p.x << "," << p.y;
}

TEST_F(RouteReportTest, FromAndToShowNamesCountriesCoordinatesAndTheLeg) {
    // The pass, without a screen.
    {
        RouteState state;
        // Lyon's row has no country text of its own, only the index 0 of the record that holds it,
        // so "France" shows that the report follows that index.
        state.from_city = 3;  // Lyon, whose country comes from Paris's record
        state.to_city = 1;
        const RouteReportPass pass = route_report_pass(-1, state, WayPointTable{}, "50");
        EXPECT_STREQ(pass.view.from_line.text, "From: Lyon, France");
        EXPECT_STREQ(pass.view.from_coordinates.text, "(45.8,-4.8)");
        EXPECT_STREQ(pass.view.to_line.text, "To:   New York, USA");
        EXPECT_STREQ(pass.view.to_coordinates.text, "(40.7,74.0)");
        EXPECT_EQ(pass.state.leg_distance, stored_distance(3, 1, 1));
        // Comparing the text with a std::string compares the characters; two plain char pointers
        // under EXPECT_EQ would compare addresses.
        EXPECT_EQ(pass.view.distance_line.text,
                  format("    Distance: %.1f mi", static_cast<double>(stored_distance(3, 1, 1))));
        EXPECT_EQ(pass.view.cities_row, -1);  // no city selected: the row stays
    }
    // On the screen.
    {
        from = 0;
        to = 1;
        report();
        EXPECT_EQ(read_box(from_line), "From: Paris, France");
        EXPECT_EQ(read_box(from_coords), "(48.9,-2.3)");
        EXPECT_EQ(read_box(to_line), "To:   New York, USA");
        EXPECT_EQ(read_box(to_coords), "(40.7,74.0)");
        const float expected = stored_distance(0, 1, 1);
        // Guards the comparisons that follow: if city_distance gave 0, the leg and the expected
        // value would agree and prove nothing.
        EXPECT_GT(expected, 3000.0f);
        EXPECT_EQ(leg, expected);
        EXPECT_EQ(read_box(distance_line),
                  format("    Distance: %.1f mi", static_cast<double>(expected)));
        EXPECT_EQ(read_box(via_line), "Via:");
    }
    // On the screen, from the start again.
    {
        start_over();
        from = 3;  // Lyon, whose holder is Paris's record
        report();
        EXPECT_EQ(read_box(from_line), "From: Lyon, France");
        EXPECT_EQ(read_box(from_coords), "(45.8,-4.8)");
        EXPECT_EQ(read_box(to_line), "To:");
    }
}

// The trip total is given a value of its own here to show that a leg of zero does not touch it.
TEST_F(RouteReportTest, SameCityAsFromAndToGivesZero) {
    from = 2;
    to = 2;
    total = 12.5f;
    report();
    // The computed distance need not be exactly zero because of rounding; 0.05 is the bound below
    // which one decimal still prints as 0.0.
    EXPECT_LT(leg, 0.05f);
    EXPECT_EQ(read_box(distance_line), "    Distance: 0.0 mi");
    EXPECT_EQ(read_box(from_line), "From: Rome, Italy");
    EXPECT_EQ(read_box(to_line), "To:   Rome, Italy");
    EXPECT_EQ(read_box(total_line), "  Trip Total: 12.5");
}

TEST_F(RouteReportTest, UnitsSwitchConvertsWhatIsKeptAndTheWayPoints) {
    // The pass, without a screen.
    {
        RouteState state;
        state.from_city = 0;
        state.to_city = 1;
        state.report_redraw = 0;
        state.trip_total = 100.0f;
        // Taken before use_miles is cleared below, so the table says miles were shown and the pass
        // sees a switch. Built afterwards, it would match the state and nothing would be
        // converted.
        WayPointTable table = shown_for(state);
        add_waypoint_to(table, 2, 100.0f, 10.0f);
        state.use_miles = 0;
        const RouteReportPass pass = route_report_pass(0, state, table, "50");
        // The factor is kilometres per mile: 100 becomes 160.9344, shown as 160.9. The tolerance
        // 50 becomes 80.4672, shown as 80, and the detour 10 becomes 16.09344, shown as +16.
        EXPECT_FLOAT_EQ(pass.state.trip_total, 100.0f * 1.609344f);
        EXPECT_STREQ(pass.view.total_line.text, "  Trip Total: 160.9");
        // The tolerance is read from the field and converted.
        EXPECT_FLOAT_EQ(pass.state.waypoint_delta, 50.0f * 1.609344f);
        EXPECT_STREQ(pass.view.tolerance_field.text, "80");
        // Exact equality, because the leg is computed again from the two cities and not multiplied
        // by the factor like the total.
        EXPECT_EQ(pass.state.leg_distance, stored_distance(0, 1, 0));
        EXPECT_EQ(pass.view.distance_line.text,
                  format("    Distance: %.1f km", static_cast<double>(stored_distance(0, 1, 0))));
        EXPECT_FLOAT_EQ(pass.table.waypoints[0].distance, 160.9344f);
        EXPECT_FLOAT_EQ(pass.table.waypoints[0].detour, 16.09344f);
        EXPECT_STREQ(pass.view.waypoint_detour_line.text, "Way Pt Delta: +16");
        EXPECT_EQ(pass.table.shown_units, 0);
        // The caller's table keeps its miles; the converted distances are only in the table the
        // pass returns.
        EXPECT_FLOAT_EQ(table.waypoints[0].distance, 100.0f);
    }
    // On the screen.
    {
        from = 0;
        to = 1;
        report();
        // Added after the first report, which empties the table for the new pair. The next report
        // sees the same pair, so the way point stays and is converted.
        add_waypoint(2, 100.0f, 10.0f);
        miles = 0;
        report();
        ASSERT_EQ(route.waypoint_count, 1);
        EXPECT_FLOAT_EQ(route.waypoints[0].distance, 160.9344f);
        EXPECT_FLOAT_EQ(route.waypoints[0].detour, 16.09344f);
        EXPECT_EQ(read_box(wp_delta_line), "Way Pt Delta: +16");
    }
}

// The total travels through the kept float, but the tolerance travels through the rounded text of
// the field, so only the total comes back to where it began.
TEST_F(RouteReportTest, UnitsSwitchConvertsTotalAndToleranceAndBack) {
    from = 0;
    to = 1;
    total = 100.0f;
    report();
    EXPECT_EQ(read_box(total_line), "  Trip Total: 100.0");
    EXPECT_EQ(field(), "50");

    miles = 0;
    report();
    EXPECT_FLOAT_EQ(total, 100.0f * 1.609344f);
    EXPECT_EQ(read_box(total_line), "  Trip Total: 160.9");
    EXPECT_FLOAT_EQ(delta, 50.0f * 1.609344f);
    EXPECT_EQ(field(), "80");
    // The leg is computed afresh in kilometres.
    EXPECT_EQ(leg, stored_distance(0, 1, 0));
    EXPECT_EQ(read_box(distance_line), format("    Distance: %.1f km", static_cast<double>(leg)));
    EXPECT_EQ(route.shown_units, 0);

    miles = 1;
    report();
    // Near and not equal, since two multiplications with rounded factors do not restore 100
    // exactly.
    EXPECT_NEAR(total, 100.0f, 1e-4);
    EXPECT_EQ(read_box(total_line), "  Trip Total: 100.0");
    // The field held "80", which is read back before the conversion.
    EXPECT_NEAR(delta, 80.0f * 0.62137119f, 1e-4);
    // The field reads 50 again, but the tolerance behind it is 80 × 0.62137119, about 49.71.
    EXPECT_EQ(field(), "50");
    EXPECT_EQ(read_box(distance_line),
              format("    Distance: %.1f mi", static_cast<double>(stored_distance(0, 1, 1))));
}

TEST_F(RouteReportTest, ToleranceWithoutANumberKeepsTheTolerance) {
    // The pass, without a screen.
    {
        RouteState state;
        state.waypoint_delta = 35.0f;
        // The cast gives the three elements one type; a bare nullptr beside string literals would
        // leave the list without a common element type.
        for (const char* field : {"abc", "", static_cast<const char*>(nullptr)}) {
            const RouteReportPass pass = route_report_pass(0, state, WayPointTable{}, field);
            // The message needs a text in place of the null pointer, which must not be streamed as
            // a string.
            EXPECT_EQ(pass.state.waypoint_delta, 35.0f) << (field != nullptr ? field : "null");
            EXPECT_STREQ(pass.view.tolerance_field.text, "35");
        }
        const RouteReportPass typed = route_report_pass(0, state, WayPointTable{}, "120");
        EXPECT_EQ(typed.state.waypoint_delta, 120.0f);
        EXPECT_STREQ(typed.view.tolerance_field.text, "120");
    }
    // On the screen.
    {
        PalItemSet(&list_dialog, list_item_delta, 0, "abc");
        delta = 35.0f;
        report();
        EXPECT_EQ(delta, 35.0f);
        EXPECT_EQ(field(), "35");

        PalItemSet(&list_dialog, list_item_delta, 0, "120");
        // The report before this one cleared the request, and without a new one the field would
        // not be read.
        redraw = 1;
        report();
        EXPECT_EQ(delta, 120.0f);
        EXPECT_EQ(field(), "120");

        // Without a redraw or a units switch the field is left alone.
        PalItemSet(&list_dialog, list_item_delta, 0, "7");
        // The text 7 neither reaches the tolerance nor is overwritten, so a number being typed
        // survives ordinary reports.
        report();
        EXPECT_EQ(delta, 120.0f);
        EXPECT_EQ(field(), "7");
    }
}

TEST_F(RouteReportTest, TheCurrentWayPointFillsTheViaLineAndItsFigures) {
    // The pass, without a screen.
    {
        RouteState state;
        state.from_city = 0;
        state.to_city = 1;
        state.report_redraw = 0;
        state.leg_distance = 3000.0f;  // kept: neither the pair nor the units change
        state.current_waypoint = 1;
        WayPointTable table = shown_for(state);
        add_waypoint_to(table, 3, 250.0f, 500.0f);
        add_waypoint_to(table, 2, 1500.0f, 12.4f);
        // shown_for recorded way point 1 as shown; putting 0 here makes the current way point a
        // change, which is what gets the Via line drawn.
        table.shown_waypoint = 0;
        const RouteReportPass pass = route_report_pass(4, state, table, "50");
        const RouteReportView& v = pass.view;
        EXPECT_TRUE(v.via_line.drawn);
        EXPECT_STREQ(v.via_line.text, "Via:  Rome, Italy");
        EXPECT_STREQ(v.via_coordinates.text, "(41.9,-12.5)");
        EXPECT_STREQ(v.waypoint_count_line.text, "     Way Pts: 2");
        // The percentage is the way point's distance over the leg: 1500 × 100 / 3000 = 50. The
        // detour 12.4 is rounded to +12.
        EXPECT_STREQ(v.waypoint_distance_line.text, " Way Pt Dist: 1500 50%");
        EXPECT_STREQ(v.waypoint_detour_line.text, "Way Pt Delta: +12");
        EXPECT_EQ(v.cities_row, 4);
        EXPECT_EQ(v.waypoints_row, 1);
        EXPECT_EQ(pass.table.shown_waypoint, 1);
        EXPECT_EQ(pass.state.leg_distance, 3000.0f);

        // A leg of zero gives zero per cent; a way point past the end of the table shows none.
        state.leg_distance = 0.0f;
        EXPECT_STREQ(route_report_pass(4, state, table, "50").view.waypoint_distance_line.text,
                     " Way Pt Dist: 1500 0%");
        // The table holds two way points, so index 2 is one past the last. The Via text and the
        // figures stay empty, yet the row for the list is passed on as 2.
        state.current_waypoint = 2;
        const RouteReportPass past = route_report_pass(4, state, table, "50");
        EXPECT_STREQ(past.view.via_line.text, "Via:");
        EXPECT_STREQ(past.view.waypoint_distance_line.text, " Way Pt Dist: ");
        EXPECT_EQ(past.view.waypoints_row, 2);
    }
    // On the screen.
    {
        from = 0;
        to = 1;
        report();
        // A leg of 3000 with a way point 1500 along it.
        leg = 3000.0f;
        add_waypoint(2, 1500.0f, 12.4f);
        current = 0;
        // Way point 0 was already recorded as shown while the table was empty, so without this the
        // next report would see no change and leave the Via line blank.
        route.shown_waypoint = -1;
        report();
        EXPECT_EQ(read_box(wp_dist_line), " Way Pt Dist: 1500 50%");
        EXPECT_EQ(read_box(wp_delta_line), "Way Pt Delta: +12");
        EXPECT_EQ(read_box(count_line), "     Way Pts: 1");
        EXPECT_EQ(read_box(via_line), "Via:  Rome, Italy");
        EXPECT_EQ(read_box(via_coords), "(41.9,-12.5)");
    }
    // On the screen, from the start again.
    {
        start_over();
        from = 0;
        to = 1;
        report();
        // A leg of zero would be the divisor of the percentage; the report is expected to show 0%
        // in that case.
        leg = 0.0f;
        add_waypoint(3, 250.0f, 500.0f);
        route.shown_waypoint = -1;
        report();
        EXPECT_EQ(read_box(wp_dist_line), " Way Pt Dist: 250 0%");
        EXPECT_EQ(read_box(wp_delta_line), "Way Pt Delta: +500");
    }
}

TEST_F(RouteReportTest, AFullRedrawGivesTheWayPointsListItsRows) {
    RouteState state;
    state.from_city = 0;
    state.to_city = 1;
    WayPointTable table = shown_for(state);
    for (int16_t city : {int16_t{2}, int16_t{3}, int16_t{4}})
        add_waypoint_to(table, city, 1.0f, 1.0f);
    EXPECT_EQ(route_report_pass(0, state, table, "50").view.waypoint_rows, 3);
    // The table still records city 1 as the To shown, so this pass sees a new pair. The first pass
    // did not alter the table, which is why it can be used again.
    state.to_city = 2;  // a new pair empties the table: one empty row
    EXPECT_EQ(route_report_pass(0, state, table, "50").view.waypoint_rows, 1);
}

TEST_F(RouteReportTest, ViaFollowsTheCurrentWayPoint) {
    from = 0;
    to = 1;
    report();
    // F4 found two way points: a full redraw gives the list its rows.
    add_waypoint(3, 240.0f, 1.0f);
    add_waypoint(2, 700.0f, 90.0f);
    current = 0;
    // The list was opened with one row. Without the full redraw it would not have a row 1 for the
    // later selection to land on.
    redraw = 1;
    report();
    // Replaces the computed leg so the shares are whole numbers: 700 of 2000 is 35% and 240 of
    // 2000 is 12%.
    leg = 2000.0f;
    current = 1;
    report();
    EXPECT_EQ(read_box(via_line), "Via:  Rome, Italy");
    EXPECT_EQ(read_box(wp_dist_line), " Way Pt Dist: 700 35%");
    EXPECT_EQ(PalListGetSel(&list_dialog, list_item_waypoints), 1);
    current = 0;
    report();
    EXPECT_EQ(read_box(via_line), "Via:  Lyon, France");
    EXPECT_EQ(read_box(via_coords), "(45.8,-4.8)");
    EXPECT_EQ(read_box(wp_dist_line), " Way Pt Dist: 240 12%");
    EXPECT_EQ(read_box(count_line), "     Way Pts: 2");
    EXPECT_EQ(PalListGetSel(&list_dialog, list_item_waypoints), 0);
}

TEST_F(RouteReportTest, SelectedCitySelectsItsRow) {
    selected = 3;
    report();
    EXPECT_EQ(PalListGetSel(&list_dialog, list_item_cities), 3);
    // The list is read again after this report to show that -1 leaves row 3 selected and does not
    // clear the selection.
    selected = -1;  // none: the row stays
    report();
    EXPECT_EQ(PalListGetSel(&list_dialog, list_item_cities), 3);
}

TEST_F(RouteReportTest, UnchangedInputsRedrawOnlyTotalAndWayPointLines) {
    from = 0;
    to = 1;
    report();
    add_waypoint(2, 1000.0f, 50.0f);
    current = 0;
    report();

    const std::vector<Box> kept = {from_line, from_coords, to_line,      to_coords,
                                   via_line,  via_coords,  distance_line};
    const std::vector<Box> drawn = {total_line, count_line, wp_dist_line, wp_delta_line};
    // Markers go in only after two reports have settled the screen, since the first full redraw
    // would wipe them.
    for (const Box& b : kept) marker(b) = 1;
    for (const Box& b : drawn) marker(b) = 1;
    // A copy of the whole screen, taken with the markers already in place. The lines drawn again
    // show the same texts, so the only pixels allowed to differ are the markers in their boxes.
    Framebuffer expected = pal_framebuffer();
    for (const Box& b : drawn) marker_at(expected, b) = 0;

    report();

    const Framebuffer& fb = pal_framebuffer();
    for (const Box& b : kept) EXPECT_EQ(marker(b), 1) << b.what << " was drawn again";
    for (const Box& b : drawn) EXPECT_EQ(marker(b), 0) << b.what << " was not drawn";
    // Comparing every byte also catches drawing outside the listed boxes, such as in the lists,
    // the tolerance field or the frame.
    EXPECT_EQ(std::memcmp(&fb, &expected, sizeof fb), 0) << "something else changed on screen";
}

TEST_F(RouteReportTest, EachChangeDrawsItsOwnLines) {
    // The pass, without a screen.
    {
        RouteState base;
        base.from_city = 0;
        base.to_city = 1;
        base.current_waypoint = 0;
        base.report_redraw = 0;
        // One row for each kind of change: the groups of lines that must be drawn, then the number
        // of way points left. Only a new From or To brings that number to 0; the units switch
        // keeps both way points and converts them.
        struct Case {
            const char* what;
            std::function<void(RouteState&)> change;
            bool from, to, via, distance, tolerance, frame;
            int16_t waypoints_after;
        };
        const Case cases[] = {
            {"nothing", [](RouteState&) {}, false, false, false, false, false, false, 2},
            {"new From", [](RouteState& s) { s.from_city = 2; }, true, false, false, true, false,
             false, 0},
            {"new To", [](RouteState& s) { s.to_city = 3; }, false, true, false, true, false, false,
             0},
            {"new current way point", [](RouteState& s) { s.current_waypoint = 1; }, false, false,
             true, false, false, false, 2},
            {"units switched", [](RouteState& s) { s.use_miles = 0; }, false, false, true, true,
             true, false, 2},
            {"full redraw", [](RouteState& s) { s.report_redraw = 1; }, true, true, true, true,
             true, true, 2},
        };
        for (const Case& c : cases) {
            // Built from the unchanged base state, so what the case alters in its own copy is the
            // only difference the pass can find.
            WayPointTable table = shown_for(base);
            add_waypoint_to(table, 2, 1000.0f, 50.0f);
            add_waypoint_to(table, 3, 2000.0f, 60.0f);
            RouteState state = base;
            c.change(state);
            const RouteReportPass pass = route_report_pass(0, state, table, "50");
            const RouteReportView& v = pass.view;
            EXPECT_EQ(v.from_line.drawn, c.from) << c.what;
            EXPECT_EQ(v.from_coordinates.drawn, c.from) << c.what;
            EXPECT_EQ(v.to_line.drawn, c.to) << c.what;
            EXPECT_EQ(v.to_coordinates.drawn, c.to) << c.what;
            EXPECT_EQ(v.via_line.drawn, c.via) << c.what;
            EXPECT_EQ(v.via_coordinates.drawn, c.via) << c.what;
            EXPECT_EQ(v.distance_line.drawn, c.distance) << c.what;
            EXPECT_EQ(v.tolerance_field.drawn, c.tolerance) << c.what;
            EXPECT_EQ(v.frame, c.frame) << c.what;
            // The total and the way-point figures are drawn on every pass.
            EXPECT_TRUE(v.total_line.drawn) << c.what;
            EXPECT_TRUE(v.waypoint_count_line.drawn) << c.what;
            EXPECT_TRUE(v.waypoint_distance_line.drawn) << c.what;
            EXPECT_TRUE(v.waypoint_detour_line.drawn) << c.what;
            EXPECT_EQ(pass.table.waypoint_count, c.waypoints_after) << c.what;
            // The way points given to the pass stay as they were: the pass only computes.
            EXPECT_EQ(table.waypoint_count, 2) << c.what;
        }
    }
    // On the screen.
    {
        // The lines drawn only on a change that concerns them, as opposed to the four below, whose
        // markers must vanish even in the case where nothing changes.
        const std::vector<Box> top = {from_line, from_coords, to_line,      to_coords,
                                      via_line,  via_coords,  distance_line};
        const std::vector<Box> every_call = {total_line, count_line, wp_dist_line, wp_delta_line};
        struct Case {
            const char* what;
            std::function<void()> change;
            std::vector<Box> drawn;  // of the top boxes; the every-call boxes are always drawn
            bool frame;
        };
        const Case cases[] = {
            {"nothing", [] {}, {}, false},
            {"new From", [this] { from = 2; }, {from_line, from_coords, distance_line}, false},
            {"new To", [this] { to = 3; }, {to_line, to_coords, distance_line}, false},
            {"new current way point", [this] { current = 1; }, {via_line, via_coords}, false},
            {"units switched", [this] { miles = 0; }, {via_line, via_coords, distance_line}, false},
            {"full redraw", [this] { redraw = 1; }, top, true},
        };
        for (const Case& c : cases) {
            TearDown();
            SetUp();
            // Reported twice before the markers are set, so the drawing for the new pair is over
            // when the case makes its change.
            report_route_with_two_way_points(2000.0f, 60.0f);
            ASSERT_EQ(route.waypoint_count, 2) << c.what;

            for (const Box& b : top) marker(b) = 1;
            for (const Box& b : every_call) marker(b) = 1;
            // The point at seven eighths of the top rule. It is blanked below, so ink there after
            // the report means that the frame was drawn.
            const Point frame_point = points_of(layout.top_rule)[1];
            pal_framebuffer().pixel[frame_point.y][frame_point.x] = 0;
            c.change();
            report();

            for (const Box& b : top) {
                // Boxes are matched by the address of their name, which works because all of them
                // are copies of the constants at the top.
                const bool expected = std::any_of(c.drawn.begin(), c.drawn.end(),
                                                  [&](const Box& d) { return d.what == b.what; });
                EXPECT_EQ(marker(b), expected ? 0 : 1) << c.what << ": " << b.what;
            }
            for (const Box& b : every_call) EXPECT_EQ(marker(b), 0) << c.what << ": " << b.what;
            EXPECT_EQ(pal_framebuffer().pixel[frame_point.y][frame_point.x], c.frame ? 1 : 0)
                << c.what << ": frame";
        }
    }
}

TEST_F(RouteReportTest, AReportLeftAsItWasShowsEveryChangeOfItsFiguresAfterwards) {
    // A pass that finds nothing changed since the last one draws nothing; each of these changes
    // alone must still reach the screen on the next pass.
    struct Case {
        const char* what;
        std::function<void()> change;
        // Points at one of the constant boxes, so the screen is read only after the report has
        // drawn.
        const Box* box;  // null: the tolerance field
        std::function<std::string()> shown;
    };
    // Expected texts follow from way points at 1000 with a detour of 50: a leg of 4000 gives 1000
    // × 100 / 4000 = 25%, and a typed tolerance of 12.7 is shown as 13. The last case changes no
    // figure at all, only the pixels, so the total has to be drawn whether or not its value moved.
    const Case cases[] = {
        {"the trip total", [this] { total = 1234.5f; }, &total_line,
         [] { return std::string("  Trip Total: 1234.5"); }},
        {"the leg", [this] { leg = 4000.0f; }, &wp_dist_line,
         [] { return std::string(" Way Pt Dist: 1000 25%"); }},
        {"the current way point", [this] { current = 1; }, &via_line,
         [] { return std::string("Via:  Lyon, France"); }},
        {"the current way point's distance", [] { route.waypoints[0].distance = 2000.0f; },
         &wp_dist_line,
         [this] {
             // Computed when called, after the report, because it needs the leg the report found
             // between cities 0 and 1.
             return format(" Way Pt Dist: 2000 %.0f%%",
                           static_cast<double>(2000.0f * 100.0f / leg));
         }},
        {"the current way point's detour", [] { route.waypoints[0].detour = 75.0f; },
         &wp_delta_line, [] { return std::string("Way Pt Delta: +75"); }},
        {"the way points' count", [this] { add_waypoint(4, 3000.0f, 70.0f); }, &count_line,
         [] { return std::string("     Way Pts: 3"); }},
        {"the units", [this] { miles = 0; }, &distance_line,
         [] {
             return format("    Distance: %.1f km", static_cast<double>(stored_distance(0, 1, 0)));
         }},
        {"the tolerance typed, then a full redraw",
         [this] {
             PalItemSet(&list_dialog, list_item_delta, 0, "12.7");
             // Typing alone is not noticed; the field is read when a full redraw or a units switch
             // takes place.
             redraw = 1;
         },
         nullptr, [] { return std::string("13"); }},
        {"a text drawn over the total", [] { draw_text_box(layout.total_line, "covered"); },
         &total_line, [] { return std::string("  Trip Total: 0.0"); }},
    };
    for (const Case& c : cases) {
        start_over();
        // Two way points with the same figures: only the Via line tells them apart.
        report_route_with_two_way_points(1000.0f, 50.0f);
        // Puts the report in its idle state first, so the change below has to be noticed by a pass
        // that follows one with nothing to do.
        report();  // nothing changed
        c.change();
        report();
        // Both sides are evaluated here, after the last report, so an expected text may use
        // figures that the report has just computed.
        EXPECT_EQ(c.box != nullptr ? read_box(*c.box) : field(), c.shown()) << c.what;
    }
}

TEST_F(RouteReportTest, AHeadingToShowTakesTheViaLineOnlyWithFromAndToChosen) {
    struct Case {
        int16_t from, to;
        bool via_drawn;
    };
    // Only the first case has both cities chosen and so gives up the Via line to the heading; with
    // either city missing the line is drawn as usual.
    const Case cases[] = {{0, 1, false}, {0, -1, true}, {-1, 1, true}};
    for (const Case& c : cases) {
        start_over();
        report();
        marker(via_line) = 1;
        marker(via_coords) = 1;
        from = c.from;
        to = c.to;
        // A full redraw would normally draw the Via line, so a marker that survives it shows the
        // line was held back on purpose.
        redraw = 1;
        heading = 1;
        report();
        EXPECT_EQ(marker(via_line), c.via_drawn ? 0 : 1) << c.from << " to " << c.to;
        // Only the name line makes room for the heading; the coordinates box is drawn in all three
        // cases.
        EXPECT_EQ(marker(via_coords), 0) << c.from << " to " << c.to;
    }
}

TEST_F(RouteReportTest, NewWayPointRedrawsOnlyTheViaLineAmongTheTopLines) {
    from = 0;
    to = 1;
    add_waypoint(2, 1000.0f, 50.0f);
    add_waypoint(3, 200.0f, 5.0f);
    // Marks the pair as already shown, so the first report does not take it for a new one and
    // empty the two way points just added.
    route.shown_from = 0;
    route.shown_to = 1;
    current = 0;
    report();
    // Set after the first report, which is a full redraw and would have cleared them.
    for (const Box& b : {from_line, to_line, via_line, distance_line}) marker(b) = 1;
    current = 1;
    report();
    EXPECT_EQ(marker(from_line), 1);
    EXPECT_EQ(marker(to_line), 1);
    EXPECT_EQ(marker(distance_line), 1);
    EXPECT_EQ(marker(via_line), 0);
    EXPECT_EQ(read_box(via_line), "Via:  Lyon, France");
}

TEST_F(RouteReportTest, NewFromEmptiesTheWayPoints) {
    from = 0;
    to = 1;
    add_waypoint(2, 1000.0f, 50.0f);
    // Keeps the way point through the first report, so there is something to lose when From
    // changes.
    route.shown_from = 0;
    route.shown_to = 1;
    report();
    // Stops the test here if the way point never showed, since an empty Via line later would then
    // prove nothing.
    ASSERT_EQ(read_box(via_line), "Via:  Rome, Italy");
    ASSERT_EQ(read_box(count_line), "     Way Pts: 1");

    // F1 in list mode: new From, no current way point, full redraw.
    from = 4;
    // Emptying the table is the work of the report itself; the key handling only sets these
    // figures.
    current = -1;
    redraw = 1;
    report();
    EXPECT_EQ(route.waypoint_count, 0);
    EXPECT_EQ(read_box(from_line), "From: Sydney, Australia");
    EXPECT_EQ(read_box(via_line), "Via:");
    EXPECT_EQ(read_box(via_coords), "");
    EXPECT_EQ(read_box(count_line), "     Way Pts: 0");
    EXPECT_EQ(read_box(wp_dist_line), " Way Pt Dist:");
    EXPECT_EQ(leg, stored_distance(4, 1, 1));
}

TEST_F(RouteReportTest, NewToEmptiesTheWayPointsEvenWithoutRedraw) {
    from = 0;
    to = 1;
    add_waypoint(2, 1000.0f, 50.0f);
    route.shown_from = 0;
    route.shown_to = 1;
    report();
    // The first report has cleared the redraw request, so the only sign of the change is that the
    // To recorded in the route table is still city 1.
    to = 2;  // chosen in map mode: the report notices the change itself
    report();
    EXPECT_EQ(route.waypoint_count, 0);
    EXPECT_EQ(read_box(to_line), "To:   Rome, Italy");
    EXPECT_EQ(read_box(count_line), "     Way Pts: 0");
    EXPECT_EQ(leg, stored_distance(0, 2, 1));
}

TEST_F(RouteReportTest, LongNamesAreCutToTheTextSizeNotOverrun) {
    // The pass, without a screen.
    {
        const std::string long_name(100, 'W');
        // The names are heap strings owned by the table, so the old one is freed before its
        // pointer is replaced.
        std::free(CityTable[1].name);
        CityTable[1].name = fixture::copy_text(long_name.c_str());
        RouteState state;
        state.from_city = 1;
        const RouteReportPass pass = route_report_pass(0, state, WayPointTable{}, "50");
        // The 7 is the six characters of the label plus the terminating zero; what remains of the
        // text size is filled with the name.
        EXPECT_EQ(std::string(pass.view.from_line.text),
                  "From: " + std::string(report_text_size - 7, 'W'));
    }
    // On the screen.
    {
        // Label and name make 81 characters, well over the 49 cells of the box, so here the width
        // of the box does the cutting.
        const std::string long_name(75, 'W');
        std::free(CityTable[1].name);
        CityTable[1].name = fixture::copy_text(long_name.c_str());
        from = 1;
        to = 1;
        // The way point is the same long-named city, so the Via line is put to the same test as
        // From and To.
        add_waypoint(1, 1.0f, 1.0f);
        route.shown_from = 1;
        route.shown_to = 1;
        report();
        // The From box is 490 pixels wide: 49 cells of the normal font.
        ASSERT_EQ(layout.from_line.width, 490);
        for (const Box& b : {from_line, to_line, via_line}) {
            const std::string shown = read_box(b);
            // Of the 49 cells the label takes six, which leaves 43 for the name.
            EXPECT_EQ(shown.substr(6), std::string(43, 'W')) << b.what;
        }
        EXPECT_EQ(read_box(from_line).substr(0, 6), "From: ");
        EXPECT_EQ(read_box(to_line).substr(0, 6), "To:   ");
        EXPECT_EQ(read_box(via_line).substr(0, 6), "Via:  ");
    }
}

}  // namespace
