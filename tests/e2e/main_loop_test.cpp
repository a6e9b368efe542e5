// The main loop through the real program: list mode (From, To/Add, totals, units, way points,
// the search switch) and map mode (status line, Up/Down, Via lines, the search bell). Expected
// figures come from the program's own arithmetic over the shipped table, loaded in-process.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cities/city_table.h"
#include "e2e/e2e_fixture.h"
#include "map/map_mode_layout.h"
#include "nav/geometry.h"
#include "nav/route_report_layout.h"
#include "nav/route_state.h"
#include "nav/waypoints.h"
#include "support/screen_boxes.h"

namespace {

std::string format(const char* f, double a) {
    char text[128];
    std::snprintf(text, sizeof text, f, a);
    return text;
}

std::string place(int city) {
    return std::string(CityTable[city].name) + ", " + city_country(city);
}

std::string coordinates(int city) {
    char text[64];
    std::snprintf(text, sizeof text, "(%2.1f,%3.1f)", static_cast<double>(CityTable[city].latitude),
                  static_cast<double>(CityTable[city].longitude));
    return text;
}

std::string heading_line(int from, int to) {
    const City& a = CityTable[from];
    const City& b = CityTable[to];
    return format("Heading: %5.1lf",
                  initial_heading(-a.longitude, a.latitude, -b.longitude, b.latitude)) +
           "\xF8";
}

// Reads of the route report's boxes and of the map-mode status line.
const RouteReportLayout& report = route_report_layout;
const std::string read_from = read_step(report.from_line);
const std::string read_via = read_step(report.via_line);
const std::string read_distance = read_step(report.distance_line);
const std::string read_total = read_step(report.total_line);
const std::string read_count = read_step(report.waypoint_count_line);
const std::string read_wp_distance = read_step(report.waypoint_distance_line);
const std::string read_wp_detour = read_step(report.waypoint_detour_line);
const std::string read_status = read_step(map_mode_layout.place_line);

// The read-out of the route report's boxes, in this order.
const std::string report_reads = read_from + read_step(report.from_coordinates) +
                                 read_step(report.to_line) + read_step(report.to_coordinates) +
                                 read_via + read_distance + read_total + read_count;

class ListMode : public testing::Test {
  protected:
    void SetUp() override {
        load_shipped_cities();
        paris = find_city("Paris", "France");
        tokyo = find_city("Tokyo", "Japan");
        ASSERT_GE(paris, 0);
        ASSERT_GE(tokyo, 0);
    }
    int paris = -1;
    int tokyo = -1;
};

TEST_F(ListMode, FromAndToFillTheReportAndTheHeadingFollows) {
    const RunResult r = run_script("F8 \"paris\" F1 \"tokyo\" F2" + report_reads + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const float leg = city_distance(paris, tokyo, 1);
    const std::vector<std::string> expected = {
        "From: " + place(paris),           coordinates(paris),
        "To:   " + place(tokyo),           coordinates(tokyo),
        heading_line(paris, tokyo),        format("    Distance: %.1f mi", leg),
        format("  Trip Total: %.1f", leg), "     Way Pts: 0"};
    EXPECT_EQ(r.readout, expected);
}

TEST_F(ListMode, HeadingComesOnThePassAfterFromWhenToWasChosenFirst) {
    const RunResult r =
        run_script("F8 \"tokyo\" F2" + read_via + "\"paris\" F1" + read_via + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.readout.size(), 2u);
    EXPECT_EQ(r.readout[0], "Via:");
    EXPECT_EQ(r.readout[1], heading_line(paris, tokyo));
}

TEST_F(ListMode, TotalsAddAgainClearAndCountZeroForTheSameCity) {
    const float leg = city_distance(paris, tokyo, 1);
    const RunResult r = run_script("F8 \"paris\" F1 \"tokyo\" F2 F6" + read_total + "F5" +
                                   read_total + "F1 F2" + read_distance + read_total + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {format("  Trip Total: %.1f", leg + leg),
                                               "  Trip Total: 0.0", "    Distance: 0.0 mi",
                                               "  Trip Total: 0.0"};
    EXPECT_EQ(r.readout, expected);
}

TEST_F(ListMode, UnitsSwitchBothWaysWithTheirLabels) {
    const float miles = city_distance(paris, tokyo, 1);
    const float km = city_distance(paris, tokyo, 0);
    const RunResult r =
        run_script("F8 read 136 191 48 small \"paris\" F1 \"tokyo\" F2 F3 read 136 191 48 small" +
                   read_distance + read_total + "F3 read 136 191 48 small" + read_distance + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {"Km",
                                               "Mi",
                                               format("    Distance: %.1f km", km),
                                               format("  Trip Total: %.1f", miles * 1.609344f),
                                               "Km",
                                               format("    Distance: %.1f mi", miles)};
    EXPECT_EQ(r.readout, expected);
    // The tolerance followed the units: 50 mi became 80 km and came back as 50.
    EXPECT_EQ(read_file(r.dat_dir / "orbisto.env"), "1 50 world");
}

TEST_F(ListMode, KilometresTurnTheToleranceInto80) {
    const RunResult r = run_script("F8 F3 F10");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(r.dat_dir / "orbisto.env"), "0 80 world");
}

TEST_F(ListMode, WayPointsFillTheListAndTheViaLineFollowsTheRow) {
    reset_route_table();
    find_way_points(static_cast<int16_t>(paris), static_cast<int16_t>(tokyo),
                    static_cast<int16_t>(shipped_city_count()), 50.0f, 1);
    ASSERT_GE(route.waypoint_count, 2) << "the route should pass at least two cities";
    const int first = route.waypoints[0].city;
    const int second = route.waypoints[1].city;
    const int count = route.waypoint_count;

    const RunResult r = run_script("F8 \"paris\" F1 \"tokyo\" F2 F4" + read_via + read_count +
                                   "Down" + read_via + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {
        "Via:  " + place(first), format("     Way Pts: %.0f", count), "Via:  " + place(second)};
    EXPECT_EQ(r.readout, expected);
}

TEST_F(ListMode, ToleranceTypedWithoutF4IsSavedAndATextWithoutANumberKeepsTheOldValue) {
    // Tab to the Way Points list (one empty row), Tab to the field; Home, Del twice, then type.
    const RunResult typed = run_script("F8 Tab Tab Home Del Del \"70\" F10");
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(read_file(typed.dat_dir / "orbisto.env"), "1 70 world");

    const RunResult junk = run_script("F8 Tab Tab Home Del Del \"ab\" F4 F8 F10");
    ASSERT_EQ(junk.status, 0) << junk.err;
    EXPECT_EQ(read_file(junk.dat_dir / "orbisto.env"), "1 50 world");
}

TEST_F(ListMode, SearchByCountryShowsInBothLabelSets) {
    int first_japanese = -1;
    for (int i = 0; i < shipped_city_count() && first_japanese < 0; ++i)
        if (std::string(city_country(i)) == "Japan") first_japanese = i;
    ASSERT_GE(first_japanese, 0);
    const RunResult r = run_script("F8 F9 read 520 191 48 small \"japan\" F1" + read_from +
                                   "F8 read 520 191 48 small F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {"SCity", "From: " + place(first_japanese), "SCity"};
    EXPECT_EQ(r.readout, expected);
}

// The tolerance edit field's text ("Way &Pt Delta: " then the box), as the screen shows it.
constexpr const char* tolerance_field = " read 530 113 60 ";

TEST_F(ListMode, ToleranceFieldShows50AndThen80InKilometres) {
    const RunResult r =
        run_script(std::string("F8") + tolerance_field + "F3" + tolerance_field + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {"50", "80"};
    EXPECT_EQ(r.readout, expected);
}

TEST(Startup, TheRoundedSettingsDeltaIsWhatTheToleranceFieldShows) {
    TempDir dat;
    dat.write("orbisto.env", "0 12.6 europe");
    const RunResult r = run_script(std::string("F8") + tolerance_field + "F10",
                                   {{"ORBISTO_DAT_DIR", dat.path().string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {"13"};
    EXPECT_EQ(r.readout, expected);
}

// A tolerance field holding no number keeps the tolerance for each of the keys that read it.
class ToleranceWithoutANumber : public testing::TestWithParam<const char*> {};

TEST_P(ToleranceWithoutANumber, KeepsTheOldValue) {
    // Tab to the Way Points list (one empty row), Tab to the field; Home, Del twice, then type.
    const RunResult r =
        run_script(std::string("F8 Tab Tab Home Del Del \"ab\" ") + GetParam() + " F10");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(r.dat_dir / "orbisto.env"), "1 50 world");
}

INSTANTIATE_TEST_SUITE_P(Keys, ToleranceWithoutANumber, testing::Values("", "F8", "F4", "F8 F8"));

TEST_F(ListMode, ToBeforeFromAddsNothing) {
    const RunResult r = run_script("F8 \"tokyo\" F2" + read_total + "\"paris\" F1" + read_total +
                                   read_distance + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {
        "  Trip Total: 0.0", "  Trip Total: 0.0",
        format("    Distance: %.1f mi", city_distance(paris, tokyo, 1))};
    EXPECT_EQ(r.readout, expected);
}

TEST_F(ListMode, WayPointFiguresFollowTheSelectedRow) {
    reset_route_table();
    find_way_points(static_cast<int16_t>(paris), static_cast<int16_t>(tokyo),
                    static_cast<int16_t>(shipped_city_count()), 50.0f, 1);
    ASSERT_GE(route.waypoint_count, 2);
    const float leg = city_distance(paris, tokyo, 1);
    auto dist_line = [&](int i) {
        char text[80];
        const WayPoint& wp = route.waypoints[i];
        std::snprintf(text, sizeof text, " Way Pt Dist: %.0f %.0f%%",
                      static_cast<double>(wp.distance),
                      static_cast<double>(wp.distance * 100.0f / leg));
        return std::string(text);
    };
    auto detour_line = [&](int i) {
        return format("Way Pt Delta: +%.0f", route.waypoints[i].detour);
    };
    const RunResult r =
        run_script("F8 \"paris\" F1 \"tokyo\" F2 F4" + read_wp_distance + read_wp_detour + "Down" +
                   read_wp_distance + read_wp_detour + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {dist_line(0), detour_line(0), dist_line(1),
                                               detour_line(1)};
    EXPECT_EQ(r.readout, expected);
}

TEST_F(ListMode, NegativeToleranceRunsNoSearchButTheWayPointsStillGetTheFocus) {
    reset_route_table();
    find_way_points(static_cast<int16_t>(paris), static_cast<int16_t>(tokyo),
                    static_cast<int16_t>(shipped_city_count()), 50.0f, 1);
    ASSERT_GE(route.waypoint_count, 2);
    const int count = route.waypoint_count;
    const int second = route.waypoints[1].city;
    // F4 finds the way points; Alt+C back to the Cities list, Alt+P to the field, "-1", F4: no new
    // search (the count stays), and Down then steps the Way Points list, which has the focus.
    const RunResult r =
        run_script("F8 \"paris\" F1 \"tokyo\" F2 F4 Alt+C Alt+P Home Del Del \"-1\" F4" +
                   read_count + "Down" + read_via + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {format("     Way Pts: %.0f", count),
                                               "Via:  " + place(second)};
    EXPECT_EQ(r.readout, expected);
    EXPECT_EQ(read_file(r.dat_dir / "orbisto.env"), "1 -1 world");
}

TEST(ListModeLabels, EnteringListModeOffersKilometresAndCountrySearch) {
    const RunResult r = run_script(
        "read 520 191 48 small F8 read 136 191 48 small read 520 191 48 small F9"
        " read 520 191 48 small F8 read 520 191 48 small F9 read 520 191 48 small F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {"SCtry", "Km", "SCtry", "SCity", "SCity", "SCtry"};
    EXPECT_EQ(r.readout, expected);
}

TEST(MapMode, F4DrawsTheMarkersAgainWithoutANewSearchSoASecondF4RemovesThem) {
    TempDir out;
    auto shot = [&](const char* name) { return " shot " + (out / name).string() + " "; };
    const RunResult r =
        run_script("\"paris\" F1 \"tokyo\" F2" + shot("none.png") + "F4" + shot("one.png") + "F4" +
                   shot("two.png") + "F4" + shot("three.png") +
                   // F4 with way points listed leaves the current one alone.
                   "Right F4 Right" + read_status + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string none = read_file(out / "none.png");
    const std::string one = read_file(out / "one.png");
    ASSERT_FALSE(none.empty());
    EXPECT_NE(one, none) << "F4 drew no markers";
    EXPECT_EQ(read_file(out / "two.png"), none);
    EXPECT_EQ(read_file(out / "three.png"), one);
    reset_route_table();
    find_way_points(static_cast<int16_t>(find_city("Paris", "France")),
                    static_cast<int16_t>(find_city("Tokyo", "Japan")),
                    static_cast<int16_t>(shipped_city_count()), 50.0f, 1);
    ASSERT_GE(route.waypoint_count, 3);
    ASSERT_EQ(r.readout.size(), 1u);
    EXPECT_EQ(r.readout[0], "Via: " + place(route.waypoints[2].city));
}

TEST(MapMode, TheTitleClockIsBroughtUpToDateEveryHundredPolls) {
    // A poll is two clock ticks (110 ms) and a key test: the hundredth comes after about 11.1 s.
    const RunResult r = run_script("wait 5000 read 0 1 640 small wait 6500 read 0 1 640 small F10",
                                   {{"ORBISTO_CLOCK", "2024-06-15 12:00:00"}});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.readout.size(), 2u);
    const std::string title = " Orbisto travel companion        Orbisto V2.0";
    EXPECT_EQ(r.readout[0].substr(0, title.size()), title);
    EXPECT_EQ(r.readout[0].substr(r.readout[0].size() - 19), "2024-06-15 12:00:00");
    EXPECT_EQ(r.readout[1].substr(r.readout[1].size() - 19), "2024-06-15 12:00:11");
}

TEST(MapMode, StatusLineFollowsUpDownAndStopsAtTheEnds) {
    const int count = load_shipped_cities();
    const RunResult r =
        run_script(read_status + "Up" + read_status + "Down" + read_status + "End" +
                   // Select the last city by stepping down from a late one found by the search.
                   " \"zh\" Down Down Down Down" + read_status + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.readout.size(), 4u);
    EXPECT_EQ(r.readout[0], place(0));
    EXPECT_EQ(r.readout[1], place(0));
    EXPECT_EQ(r.readout[2], place(1));
    EXPECT_EQ(r.readout[3], place(count - 1));
}

TEST(MapMode, LeftAndRightShowTheViaLine) {
    load_shipped_cities();
    const int paris = find_city("Paris", "France");
    const int tokyo = find_city("Tokyo", "Japan");
    reset_route_table();
    find_way_points(static_cast<int16_t>(paris), static_cast<int16_t>(tokyo),
                    static_cast<int16_t>(shipped_city_count()), 50.0f, 1);
    ASSERT_GE(route.waypoint_count, 2);
    const RunResult r =
        run_script("Right" + read_status + "\"paris\" F1 \"tokyo\" F2 F4 Right" + read_status +
                   "Left" + read_status + "Left" + read_status + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {place(0), "Via: " + place(route.waypoints[1].city),
                                               "Via: " + place(route.waypoints[0].city),
                                               "Via: " + place(route.waypoints[0].city)};
    EXPECT_EQ(r.readout, expected);
}

TEST(MapMode, ALetterThatExtendsNoNameRingsTheBell) {
    load_shipped_cities();
    const int rome = find_city("Rome", "Italy");
    const RunResult r = run_script("\"romeq\"" + read_status + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.readout.size(), 1u);
    EXPECT_EQ(r.readout[0], place(rome));
    EXPECT_NE(r.out.find('\a'), std::string::npos);
}

}  // namespace
