// The main loop through the real program: list mode (From, To/Add, totals, units, way points,
// the search switch) and map mode (status line, Up/Down, Via lines, the search bell). Expected
// figures come from the program's own arithmetic over the shipped table, loaded in-process.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cities/city_table.h"
#include "e2e/e2e_fixture.h"
#include "nav/geometry.h"
#include "nav/route_state.h"
#include "nav/waypoints.h"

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

// The read-out of the route report's boxes, in this order.
constexpr const char* report_reads =
    " read 5 15 490 read 500 15 138 read 5 28 490 read 500 28 138 read 5 40 490"
    " read 392 74 240 read 392 88 240 read 392 138 240 ";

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
    const RunResult r =
        run_script(std::string("F8 \"paris\" F1 \"tokyo\" F2") + report_reads + "F10");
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
    const RunResult r = run_script("F8 \"tokyo\" F2 read 5 40 490 \"paris\" F1 read 5 40 490 F10");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.readout.size(), 2u);
    EXPECT_EQ(r.readout[0], "Via:");
    EXPECT_EQ(r.readout[1], heading_line(paris, tokyo));
}

TEST_F(ListMode, TotalsAddAgainClearAndCountZeroForTheSameCity) {
    const float leg = city_distance(paris, tokyo, 1);
    const RunResult r = run_script(
        "F8 \"paris\" F1 \"tokyo\" F2 F6 read 392 88 240 F5 read 392 88 240"
        " F1 F2 read 392 74 240 read 392 88 240 F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {format("  Trip Total: %.1f", leg + leg),
                                               "  Trip Total: 0.0", "    Distance: 0.0 mi",
                                               "  Trip Total: 0.0"};
    EXPECT_EQ(r.readout, expected);
}

TEST_F(ListMode, UnitsSwitchBothWaysWithTheirLabels) {
    const float miles = city_distance(paris, tokyo, 1);
    const float km = city_distance(paris, tokyo, 0);
    const RunResult r = run_script(
        "F8 read 136 191 48 small \"paris\" F1 \"tokyo\" F2 F3 read 136 191 48 small"
        " read 392 74 240 read 392 88 240 F3 read 136 191 48 small read 392 74 240 F10");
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

    const RunResult r = run_script(
        "F8 \"paris\" F1 \"tokyo\" F2 F4 read 5 40 490 read 392 138 240 Down read 5 40 490 F10");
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
    const RunResult r = run_script(
        "F8 F9 read 520 191 48 small \"japan\" F1 read 5 15 490 F8 read 520 191 48 small F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {"SCity", "From: " + place(first_japanese), "SCity"};
    EXPECT_EQ(r.readout, expected);
}

TEST(MapMode, StatusLineFollowsUpDownAndStopsAtTheEnds) {
    const int count = load_shipped_cities();
    const RunResult r = run_script(
        "read 5 179 513 Up read 5 179 513 Down read 5 179 513 End"
        // Select the last city by stepping down from a late one found by the search.
        " \"zh\" Down Down Down Down read 5 179 513 F10");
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
    const RunResult r = run_script(
        "Right read 5 179 513 \"paris\" F1 \"tokyo\" F2 F4 Right read 5 179 513 Left read 5 179 513"
        " Left read 5 179 513 F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {place(0), "Via: " + place(route.waypoints[1].city),
                                               "Via: " + place(route.waypoints[0].city),
                                               "Via: " + place(route.waypoints[0].city)};
    EXPECT_EQ(r.readout, expected);
}

TEST(MapMode, ALetterThatExtendsNoNameRingsTheBell) {
    load_shipped_cities();
    const int rome = find_city("Rome", "Italy");
    const RunResult r = run_script("\"romeq\" read 5 179 513 F10");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.readout.size(), 1u);
    EXPECT_EQ(r.readout[0], place(rome));
    EXPECT_NE(r.out.find('\a'), std::string::npos);
}

}  // namespace
