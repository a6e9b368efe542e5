#include "nav/route_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "nav/list_dialog.h"
#include "shell/screen_frame.h"
#include "cities/city_table.h"
#include "nav/geometry.h"
#include "nav/route_state.h"
#include "platform/framebuffer.h"
#include "platform/pal.h"
#include "platform/screen_reader.h"

namespace {

// A distance as the program keeps it: city_distance stored in a float.
float stored_distance(int16_t a, int16_t b, int16_t miles) {
    return static_cast<float>(city_distance(a, b, miles));
}

struct FixtureCity {
    const char* name;
    int country;
    const char* country_name;
    float latitude;
    float longitude;  // west positive
};

const FixtureCity fixture[] = {
    {"Paris", 0, "France", 48.9f, -2.3f},         // 0
    {"New York", 1, "USA", 40.7f, 74.0f},         // 1
    {"Rome", 2, "Italy", 41.9f, -12.5f},          // 2
    {"Lyon", 0, nullptr, 45.8f, -4.8f},           // 3, France
    {"Sydney", 4, "Australia", -33.9f, -151.2f},  // 4
};
constexpr int fixture_count = static_cast<int>(sizeof fixture / sizeof fixture[0]);

char* copy(const char* text) {
    if (text == nullptr) return nullptr;
    char* p = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(p, text);
    return p;
}

const char* city_row(int row) {
    if (row < 0 || row >= fixture_count) return "";
    return CityTable[row].name;
}

const char* waypoint_row(int row) {
    if (row < 0 || row >= route.waypoint_count) return "";
    return CityTable[route.waypoints[row].city].name;
}

// The boxes of the report, as the screen shows them.
struct Box {
    const char* what;
    int x;
    int y;
    int width;
};
const Box from_line{"From", 5, 15, 490};
const Box from_coords{"From coordinates", 500, 15, 138};
const Box to_line{"To", 5, 28, 490};
const Box to_coords{"To coordinates", 500, 28, 138};
const Box via_line{"Via", 5, 40, 490};
const Box via_coords{"Via coordinates", 500, 40, 138};
const Box distance_line{"Distance", 392, 74, 240};
const Box total_line{"Trip Total", 392, 88, 240};
const Box count_line{"Way Pts", 392, 138, 240};
const Box wp_dist_line{"Way Pt Dist", 392, 152, 240};
const Box wp_delta_line{"Way Pt Delta", 392, 166, 240};

std::string read_box(const Box& b) {
    return pal_read_text(b.x, b.y, b.width, pal_font_normal);
}

std::string format(const char* fmt, double value) {
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, fmt, value);
    return buffer;
}

// A pixel near the right end of a box, where none of the report's texts reach.
uint8_t& marker(const Box& b) {
    return pal_framebuffer().pixel[b.y + 5][b.x + b.width - 3];
}

class RouteReportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("ORBISTO_VIDEO", "headless", 1);
        // An empty key script: nothing here reads keys.
        std::snprintf(script_path, sizeof script_path, "%s/route_report_keys_%d.txt",
                      ::testing::TempDir().c_str(), static_cast<int>(getpid()));
        if (std::FILE* f = std::fopen(script_path, "w")) std::fclose(f);
        setenv("ORBISTO_KEYS", script_path, 1);
        ASSERT_NE(PalGraphicsInit(1), 0);
    }
    static void TearDownTestSuite() {
        PalGraphicsExit();
        std::remove(script_path);
    }

    void SetUp() override {
        reset_city_table();
        reset_route_table();
        for (int i = 0; i < fixture_count; ++i) {
            City& c = CityTable[i];
            c.name = copy(fixture[i].name);
            c.country_index = static_cast<int16_t>(fixture[i].country);
            c.country_name = copy(fixture[i].country_name);
            c.latitude = fixture[i].latitude;
            c.longitude = fixture[i].longitude;
        }
        // Open the List dialog the way entering list mode does.
        PalDlgInit(&list_dialog);
        PalListSetSource(&list_dialog, list_item_cities, city_row);
        PalListSetCount(&list_dialog, list_item_cities, fixture_count);
        PalListSetSource(&list_dialog, list_item_waypoints, waypoint_row);
        PalListSetCount(&list_dialog, list_item_waypoints, 1);
        PalItemSet(&list_dialog, list_item_delta, 0, "50");
        PalDlgOpen(&list_dialog, 0, 0, "Orbisto");
    }
    void TearDown() override {
        PalDlgClose(&list_dialog);
        reset_route_table();
        reset_city_table();
    }

    void report() {
        draw_route_report(selected, from, to, current, miles, redraw, leg, total, delta);
    }
    std::string field() {
        char buffer[80] = "";
        PalItemGet(&list_dialog, list_item_delta, 0, buffer, sizeof buffer);
        return buffer;
    }
    void add_waypoint(int16_t city, float distance, float detour) {
        WayPoint& wp = route.waypoints[route.waypoint_count++];
        wp.city = city;
        wp.distance = distance;
        wp.detour = detour;
    }

    static char script_path[256];

    int16_t selected = 0;
    int16_t from = -1;
    int16_t to = -1;
    int16_t current = 0;
    int16_t miles = 1;
    int16_t redraw = 1;
    float leg = 0.0f;
    float total = 0.0f;
    float delta = 50.0f;
};

char RouteReportTest::script_path[256];

TEST_F(RouteReportTest, NothingChosenShowsOnlyLabels) {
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

TEST_F(RouteReportTest, FullRedrawDrawsTheFrameLines) {
    Framebuffer& fb = pal_framebuffer();
    const int points[][2] = {{600, 60}, {382, 150}, {382, 65}, {630, 110}, {450, 110}};
    for (const auto& p : points) fb.pixel[p[1]][p[0]] = 0;
    report();
    for (const auto& p : points) EXPECT_EQ(fb.pixel[p[1]][p[0]], 1) << p[0] << "," << p[1];
}

TEST_F(RouteReportTest, FrameIsDrawnWithTheReplaceRule) {
    // Left in exclusive-or by the map or a marker, the rule is set to replace first: lines over
    // ink stay ink.
    Framebuffer& fb = pal_framebuffer();
    const int points[][2] = {{600, 60}, {382, 150}, {630, 110}};
    for (const auto& p : points) fb.pixel[p[1]][p[0]] = 1;
    PalSetRule(pal_rule_xor);
    report();
    for (const auto& p : points) EXPECT_EQ(fb.pixel[p[1]][p[0]], 1) << p[0] << "," << p[1];
}

TEST_F(RouteReportTest, FromAndToShowNamesCountriesAndStoredCoordinates) {
    from = 0;
    to = 1;
    report();
    EXPECT_EQ(read_box(from_line), "From: Paris, France");
    EXPECT_EQ(read_box(from_coords), "(48.9,-2.3)");
    EXPECT_EQ(read_box(to_line), "To:   New York, USA");
    EXPECT_EQ(read_box(to_coords), "(40.7,74.0)");
    const float expected = stored_distance(0, 1, 1);
    EXPECT_GT(expected, 3000.0f);
    EXPECT_EQ(leg, expected);
    EXPECT_EQ(read_box(distance_line), format("    Distance: %.1f mi", expected));
    EXPECT_EQ(read_box(via_line), "Via:");
}

TEST_F(RouteReportTest, CountryComesFromTheHolder) {
    from = 3;  // Lyon, whose holder is Paris's record
    report();
    EXPECT_EQ(read_box(from_line), "From: Lyon, France");
    EXPECT_EQ(read_box(from_coords), "(45.8,-4.8)");
    EXPECT_EQ(read_box(to_line), "To:");
}

TEST_F(RouteReportTest, SameCityAsFromAndToGivesZero) {
    from = 2;
    to = 2;
    total = 12.5f;
    report();
    EXPECT_LT(leg, 0.05f);
    EXPECT_EQ(read_box(distance_line), "    Distance: 0.0 mi");
    EXPECT_EQ(read_box(from_line), "From: Rome, Italy");
    EXPECT_EQ(read_box(to_line), "To:   Rome, Italy");
    EXPECT_EQ(read_box(total_line), "  Trip Total: 12.5");
}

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
    EXPECT_EQ(read_box(distance_line), format("    Distance: %.1f km", leg));
    EXPECT_EQ(route.shown_units, 0);

    miles = 1;
    report();
    EXPECT_NEAR(total, 100.0f, 1e-4);
    EXPECT_EQ(read_box(total_line), "  Trip Total: 100.0");
    // The field held "80", which is read back before the conversion.
    EXPECT_NEAR(delta, 80.0f * 0.62137119f, 1e-4);
    EXPECT_EQ(field(), "50");
    EXPECT_EQ(read_box(distance_line), format("    Distance: %.1f mi", stored_distance(0, 1, 1)));
}

TEST_F(RouteReportTest, UnitsSwitchConvertsTheWayPoints) {
    from = 0;
    to = 1;
    report();
    add_waypoint(2, 100.0f, 10.0f);
    miles = 0;
    report();
    ASSERT_EQ(route.waypoint_count, 1);
    EXPECT_FLOAT_EQ(route.waypoints[0].distance, 160.9344f);
    EXPECT_FLOAT_EQ(route.waypoints[0].detour, 16.09344f);
    EXPECT_EQ(read_box(wp_delta_line), "Way Pt Delta: +16");
}

TEST_F(RouteReportTest, ToleranceFieldWithoutNumberKeepsTheValue) {
    PalItemSet(&list_dialog, list_item_delta, 0, "abc");
    delta = 35.0f;
    report();
    EXPECT_EQ(delta, 35.0f);
    EXPECT_EQ(field(), "35");

    PalItemSet(&list_dialog, list_item_delta, 0, "120");
    redraw = 1;
    report();
    EXPECT_EQ(delta, 120.0f);
    EXPECT_EQ(field(), "120");

    // Without a redraw or a units switch the field is left alone.
    PalItemSet(&list_dialog, list_item_delta, 0, "7");
    report();
    EXPECT_EQ(delta, 120.0f);
    EXPECT_EQ(field(), "7");
}

TEST_F(RouteReportTest, WayPointHalfWayShowsFiftyPercent) {
    from = 0;
    to = 1;
    report();
    // A leg of 3000 with a way point 1500 along it.
    leg = 3000.0f;
    add_waypoint(2, 1500.0f, 12.4f);
    current = 0;
    route.shown_waypoint = -1;
    report();
    EXPECT_EQ(read_box(wp_dist_line), " Way Pt Dist: 1500 50%");
    EXPECT_EQ(read_box(wp_delta_line), "Way Pt Delta: +12");
    EXPECT_EQ(read_box(count_line), "     Way Pts: 1");
    EXPECT_EQ(read_box(via_line), "Via:  Rome, Italy");
    EXPECT_EQ(read_box(via_coords), "(41.9,-12.5)");
}

TEST_F(RouteReportTest, ZeroLegGivesZeroPercent) {
    from = 0;
    to = 1;
    report();
    leg = 0.0f;
    add_waypoint(3, 250.0f, 500.0f);
    route.shown_waypoint = -1;
    report();
    EXPECT_EQ(read_box(wp_dist_line), " Way Pt Dist: 250 0%");
    EXPECT_EQ(read_box(wp_delta_line), "Way Pt Delta: +500");
}

TEST_F(RouteReportTest, ViaFollowsTheCurrentWayPoint) {
    from = 0;
    to = 1;
    report();
    // F4 found two way points: a full redraw gives the list its rows.
    add_waypoint(3, 240.0f, 1.0f);
    add_waypoint(2, 700.0f, 90.0f);
    current = 0;
    redraw = 1;
    report();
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
    for (const Box& b : kept) marker(b) = 1;
    for (const Box& b : drawn) marker(b) = 1;
    Framebuffer expected = pal_framebuffer();
    for (const Box& b : drawn) expected.pixel[b.y + 5][b.x + b.width - 3] = 0;

    report();

    const Framebuffer& fb = pal_framebuffer();
    for (const Box& b : kept) EXPECT_EQ(marker(b), 1) << b.what << " was drawn again";
    for (const Box& b : drawn) EXPECT_EQ(marker(b), 0) << b.what << " was not drawn";
    EXPECT_EQ(std::memcmp(&fb, &expected, sizeof fb), 0) << "something else changed on screen";
}

TEST_F(RouteReportTest, EachChangeRedrawsItsOwnLines) {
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
        from = 0;
        to = 1;
        report();
        // F4 found two way points for this pair.
        add_waypoint(2, 1000.0f, 50.0f);
        add_waypoint(3, 2000.0f, 60.0f);
        current = 0;
        report();
        ASSERT_EQ(route.waypoint_count, 2) << c.what;

        for (const Box& b : top) marker(b) = 1;
        for (const Box& b : every_call) marker(b) = 1;
        pal_framebuffer().pixel[60][600] = 0;
        c.change();
        report();

        for (const Box& b : top) {
            const bool expected = std::any_of(c.drawn.begin(), c.drawn.end(),
                                              [&](const Box& d) { return d.what == b.what; });
            EXPECT_EQ(marker(b), expected ? 0 : 1) << c.what << ": " << b.what;
        }
        for (const Box& b : every_call) EXPECT_EQ(marker(b), 0) << c.what << ": " << b.what;
        EXPECT_EQ(pal_framebuffer().pixel[60][600], c.frame ? 1 : 0) << c.what << ": frame";
    }
}

TEST_F(RouteReportTest, NewWayPointRedrawsOnlyTheViaLineAmongTheTopLines) {
    from = 0;
    to = 1;
    add_waypoint(2, 1000.0f, 50.0f);
    add_waypoint(3, 200.0f, 5.0f);
    route.shown_from = 0;
    route.shown_to = 1;
    current = 0;
    report();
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
    route.shown_from = 0;
    route.shown_to = 1;
    report();
    ASSERT_EQ(read_box(via_line), "Via:  Rome, Italy");
    ASSERT_EQ(read_box(count_line), "     Way Pts: 1");

    // F1 in list mode: new From, no current way point, full redraw.
    from = 4;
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
    to = 2;  // chosen in map mode: the report notices the change itself
    report();
    EXPECT_EQ(route.waypoint_count, 0);
    EXPECT_EQ(read_box(to_line), "To:   Rome, Italy");
    EXPECT_EQ(read_box(count_line), "     Way Pts: 0");
    EXPECT_EQ(leg, stored_distance(0, 2, 1));
}

TEST_F(RouteReportTest, LongCustomNamesAreCutNotOverrun) {
    const std::string long_name(75, 'W');
    std::free(CityTable[1].name);
    CityTable[1].name = copy(long_name.c_str());
    from = 1;
    to = 1;
    add_waypoint(1, 1.0f, 1.0f);
    route.shown_from = 1;
    route.shown_to = 1;
    report();
    // The From box is 490 pixels wide: 49 cells of the normal font.
    for (const Box& b : {from_line, to_line, via_line}) {
        const std::string shown = read_box(b);
        EXPECT_EQ(shown.substr(6), std::string(43, 'W')) << b.what;
    }
    EXPECT_EQ(read_box(from_line).substr(0, 6), "From: ");
    EXPECT_EQ(read_box(to_line).substr(0, 6), "To:   ");
    EXPECT_EQ(read_box(via_line).substr(0, 6), "Via:  ");
}

TEST_F(RouteReportTest, ShowPlaceLineShowsBothTextsOnTheStatusLine) {
    // Draws over whatever was there, also when the rule was exclusive-or.
    PalSetRule(pal_rule_xor);
    draw_text_box(5, 179, 513, "Something much longer than the place line that follows it");
    PalSetRule(pal_rule_xor);
    show_place_line("Via: Rome", "Italy");
    EXPECT_EQ(pal_read_text(5, 179, 513, pal_font_normal), "Via: Rome, Italy");
    show_place_line("Paris", "France");
    EXPECT_EQ(pal_read_text(5, 179, 513, pal_font_normal), "Paris, France");
    // A long pair is cut by the box, which ends where the cursor read-out begins.
    const std::string a(60, 'A');
    for (int y = 179; y <= 189; ++y)
        for (int x = 519; x < 530; ++x) pal_framebuffer().pixel[y][x] = 0;
    show_place_line(a.c_str(), "Country");
    const std::string shown = pal_read_text(5, 179, 513, pal_font_normal);
    EXPECT_EQ(shown.substr(0, 51), std::string(51, 'A'));
    EXPECT_LE(shown.size(), 52u);  // at most a cut cell at the right edge
    // Nothing was drawn past the box.
    for (int y = 179; y <= 189; ++y)
        for (int x = 519; x < 530; ++x)
            EXPECT_EQ(pal_framebuffer().pixel[y][x], 0) << x << "," << y;
}

}  // namespace
