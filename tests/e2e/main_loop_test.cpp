// The main loop through the real program: list mode (From, To/Add, totals, units, way points,
// the search switch) and map mode (status line, Up/Down, Via lines, the search bell).
//
// The expected texts are fixed strings, worked out independently of the program: the cities and
// their order from data/world_cities.tsv (which world.dat encodes, positions rounded to thirds of
// a degree), distances and headings from GeographicLib's geodesics on a sphere on which one
// degree of arc is 69.04674 mi or 111.11957 km. IndependentFigures below checks every figure in
// these strings against GeographicLib and the table file, so a string cannot drift from them.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "map/map_mode_layout.h"
#include "nav/route_report_layout.h"
#include "support/case_names.h"
#include "support/golden_picture.h"
#include "support/screen_boxes.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// What the route report and the map show for Paris - Tokyo, in miles unless told.
const std::string from_paris = "From: Paris, France";
const std::string paris_at = "(49.0,-2.3)";
const std::string to_tokyo = "To:   Tokyo, Japan";
const std::string tokyo_at = "(35.7,-139.7)";
const std::string heading_paris_tokyo = "Heading:  33.5\xF8";
const std::string distance_miles = "    Distance: 6023.7 mi";
const std::string distance_km = "    Distance: 9694.2 km";
const std::string total_one_leg = "  Trip Total: 6023.7";
const std::string total_two_legs = "  Trip Total: 12047.5";
const std::string total_one_leg_km = "  Trip Total: 9694.2";
// The way points within 50 mi of the route, nearest Paris first: 27 of them.
const std::string waypoint_count = "     Way Pts: 27";
const char* const waypoint_places[] = {"Lille, France", "Brussels, Belgium",
                                       "Luxembourg, Luxembourg"};
// The last of the 28, the furthest from Paris.
const char* const last_waypoint_place = "Yokohama, Japan";
const char* const waypoint_dist[] = {" Way Pt Dist: 119 2%", " Way Pt Dist: 146 2%"};
const char* const waypoint_delta[] = {"Way Pt Delta: +7", "Way Pt Delta: +0"};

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

std::string repeat(const std::string& key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += " " + key;
    return keys + " ";
}

// The read-out of the route report's boxes, in this order.
const std::string report_reads = read_from + read_step(report.from_coordinates) +
                                 read_step(report.to_line) + read_step(report.to_coordinates) +
                                 read_via + read_distance + read_total + read_count;

TEST(ListMode, FromAndToFillTheReportAndTheHeadingFollows) {
    const RunResult r = run_script("F8 \"paris\" F1 \"tokyo\" F2" + report_reads + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {
        from_paris,          paris_at,       to_tokyo,      tokyo_at,
        heading_paris_tokyo, distance_miles, total_one_leg, "     Way Pts: 0"};
    EXPECT_EQ(r.readout, expected);
}

TEST(ListMode, HeadingComesOnThePassAfterFromWhenToWasChosenFirst) {
    const RunResult r =
        run_script("F8 \"tokyo\" F2" + read_via + "\"paris\" F1" + read_via + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.readout.size(), 2u);
    EXPECT_EQ(r.readout[0], "Via:");
    EXPECT_EQ(r.readout[1], heading_paris_tokyo);
}

TEST(ListMode, TotalsAddAgainClearAndCountZeroForTheSameCity) {
    const RunResult r = run_script("F8 \"paris\" F1 \"tokyo\" F2 F6" + read_total + "F5" +
                                   read_total + "F1 F2" + read_distance + read_total + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {total_two_legs, "  Trip Total: 0.0",
                                               "    Distance: 0.0 mi", "  Trip Total: 0.0"};
    EXPECT_EQ(r.readout, expected);
}

TEST(ListMode, UnitsSwitchBothWaysWithTheirLabels) {
    const RunResult r =
        run_script("F8 read 136 191 48 small \"paris\" F1 \"tokyo\" F2 F3 read 136 191 48 small" +
                   read_distance + read_total + "F3 read 136 191 48 small" + read_distance + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {"Km", "Mi",          distance_km, total_one_leg_km,
                                               "Km", distance_miles};
    EXPECT_EQ(r.readout, expected);
    // The tolerance followed the units: 50 mi became 80 km and came back as 50.
    EXPECT_EQ(read_file(r.dat_dir / "orbisto.env"), "1 50 world");
}

TEST(ListMode, KilometresTurnTheToleranceInto80) {
    const RunResult r = run_script("F8 F3 F10");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(r.dat_dir / "orbisto.env"), "0 80 world");
}

TEST(ListMode, WayPointsFillTheListAndTheViaLineFollowsTheRow) {
    const RunResult r = run_script("F8 \"paris\" F1 \"tokyo\" F2 F4" + read_via + read_count +
                                   "Down" + read_via + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {std::string("Via:  ") + waypoint_places[0],
                                               waypoint_count,
                                               std::string("Via:  ") + waypoint_places[1]};
    EXPECT_EQ(r.readout, expected);
}

TEST(ListMode, ToleranceTypedWithoutF4IsSavedAndATextWithoutANumberKeepsTheOldValue) {
    // Tab to the Way Points list (one empty row), Tab to the field; Home, Del twice, then type.
    const RunResult typed = run_script("F8 Tab Tab Home Del Del \"70\" F10");
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(read_file(typed.dat_dir / "orbisto.env"), "1 70 world");

    const RunResult junk = run_script("F8 Tab Tab Home Del Del \"ab\" F4 F8 F10");
    ASSERT_EQ(junk.status, 0) << junk.err;
    EXPECT_EQ(read_file(junk.dat_dir / "orbisto.env"), "1 50 world");
}

// Fukuoka is the first Japanese city of the table.
TEST(ListMode, SearchByCountryShowsInBothLabelSets) {
    const RunResult r = run_script("F8 F9 read 520 191 48 small \"japan\" F1" + read_from +
                                   "F8 read 520 191 48 small F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {"SCity", "From: Fukuoka, Japan", "SCity"};
    EXPECT_EQ(r.readout, expected);
}

// The tolerance edit field's text ("Way &Pt Delta: " then the box), as the screen shows it.
constexpr const char* tolerance_field = " read 530 113 60 ";

TEST(ListMode, ToleranceFieldShows50AndThen80InKilometres) {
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

TEST(ListMode, ToBeforeFromAddsNothing) {
    const RunResult r = run_script("F8 \"tokyo\" F2" + read_total + "\"paris\" F1" + read_total +
                                   read_distance + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {"  Trip Total: 0.0", "  Trip Total: 0.0",
                                               distance_miles};
    EXPECT_EQ(r.readout, expected);
}

TEST(ListMode, WayPointFiguresFollowTheSelectedRow) {
    const RunResult r =
        run_script("F8 \"paris\" F1 \"tokyo\" F2 F4" + read_wp_distance + read_wp_detour + "Down" +
                   read_wp_distance + read_wp_detour + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {waypoint_dist[0], waypoint_delta[0],
                                               waypoint_dist[1], waypoint_delta[1]};
    EXPECT_EQ(r.readout, expected);
}

TEST(ListMode, NegativeToleranceRunsNoSearchButTheWayPointsStillGetTheFocus) {
    // F4 finds the way points; Alt+C back to the Cities list, Alt+P to the field, "-1", F4: no new
    // search (the count stays), and Down then steps the Way Points list, which has the focus.
    const RunResult r =
        run_script("F8 \"paris\" F1 \"tokyo\" F2 F4 Alt+C Alt+P Home Del Del \"-1\" F4" +
                   read_count + "Down" + read_via + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {waypoint_count,
                                               std::string("Via:  ") + waypoint_places[1]};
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
    ASSERT_EQ(r.readout.size(), 1u);
    EXPECT_EQ(r.readout[0], std::string("Via: ") + waypoint_places[2]);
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

// The table's first cities are Aba and Abbottabad, its last Zürich (u with diaeresis, 0x81).
TEST(MapMode, StatusLineFollowsUpDownAndStopsAtTheEnds) {
    const RunResult r =
        run_script(read_status + "Up" + read_status + "Down" + read_status + "End" +
                   // Select the last city by stepping down from a late one found by the search.
                   " \"zh\" Down Down Down Down" + read_status + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.readout.size(), 4u);
    EXPECT_EQ(r.readout[0], "Aba, Nigeria");
    EXPECT_EQ(r.readout[1], "Aba, Nigeria");
    EXPECT_EQ(r.readout[2], "Abbottabad, Pakistan");
    EXPECT_EQ(r.readout[3], "Z\x81rich, Switzerland");
}

TEST(MapMode, LeftAndRightShowTheViaLine) {
    const RunResult r =
        run_script("Right" + read_status + "\"paris\" F1 \"tokyo\" F2 F4 Right" + read_status +
                   "Left" + read_status + "Left" + read_status + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {
        "Aba, Nigeria", std::string("Via: ") + waypoint_places[1],
        std::string("Via: ") + waypoint_places[0], std::string("Via: ") + waypoint_places[0]};
    EXPECT_EQ(r.readout, expected);
}

// Right steps through the way points up to the last and stays there; Left back from it.
TEST(MapMode, RightStopsAtTheLastWayPoint) {
    const RunResult r =
        run_script("\"paris\" F1 \"tokyo\" F2 F4" + repeat("Right", 27) + read_status + "Right" +
                   read_status + "Right Right" + read_status + "Left" + read_status + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string last = std::string("Via: ") + last_waypoint_place;
    ASSERT_EQ(r.readout.size(), 4u);
    EXPECT_EQ(r.readout[0], last);
    EXPECT_EQ(r.readout[1], last);
    EXPECT_EQ(r.readout[2], last);
    EXPECT_NE(r.readout[3], last);
    EXPECT_EQ(r.readout[3].rfind("Via: ", 0), 0u) << r.readout[3];
}

// Paris - Bilbao has one way point within 50 mi, Bordeaux: Left and Right both show it.
const char* const only_waypoint_paris_bilbao = "Bordeaux, France";

TEST(MapMode, LeftAndRightShowTheOnlyWayPoint) {
    for (const char* key : {"Left", "Right"}) {
        const RunResult r = run_script(std::string("\"paris\" F1 \"bilbao\" F2 F4 ") + key +
                                       read_status + "Left Right" + read_status + "F10");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string via = std::string("Via: ") + only_waypoint_paris_bilbao;
        EXPECT_EQ(r.readout, (std::vector<std::string>{via, via})) << key;
    }
}

// The map area (below the title bar, above the status line) of a screenshot.
GoldenPicture map_area(const std::filesystem::path& png) {
    GoldenPicture shot;
    EXPECT_TRUE(read_png_picture(png, shot)) << png;
    GoldenPicture area;
    area.width = 640;
    area.height = map_mode_layout.place_line.y - 10;
    for (int y = 10; y < map_mode_layout.place_line.y; ++y)
        for (int x = 0; x < 640; ++x)
            area.pixels.push_back(shot.width == 640 ? static_cast<uint8_t>(shot.at(x, y)) : 0);
    return area;
}

// F5 (ClrMap) draws the map again without the route, the markers or the cursor; the next cursor
// key shows the one cursor where it was.
TEST(MapMode, ClrMapTakesAwayRouteMarkersAndCursor) {
    TempDir out;
    auto shot = [&](const char* name) { return " shot " + (out / name).string() + " "; };
    // The cursor shown at the pixel where it starts.
    const RunResult fresh =
        run_script(shot("fresh.png") + "\"5\"" + shot("fresh_moved.png") + "F10");
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    const RunResult r =
        run_script("\"paris\" F1 \"tokyo\" F2 F3 F4 \"5\" \"'\" \";\" \"4\"" + shot("route.png") +
                   "F5" + shot("cleared.png") + "\"6\"" + shot("moved.png") + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const GoldenPicture start = map_area(out / "fresh.png");
    const GoldenPicture route = map_area(out / "route.png");
    EXPECT_GT(compare_pictures(start, route).pixels, 100) << "no route or markers were drawn";
    const PictureDifference cleared = compare_pictures(start, map_area(out / "cleared.png"));
    EXPECT_TRUE(cleared.none()) << describe_difference(cleared, start, route);
    const GoldenPicture start_moved = map_area(out / "fresh_moved.png");
    const PictureDifference moved = compare_pictures(start_moved, map_area(out / "moved.png"));
    EXPECT_TRUE(moved.none()) << describe_difference(moved, start_moved, start_moved);
}

// A map that is not drawn again (the Map Name dialog left with Esc, a name without files) leaves
// the cursor on the screen: the next cursor key moves that one cursor, as if the keys had not
// been pressed. A map that is drawn again (the world map chosen again) takes the cursor away first.
class MapNotDrawnAgain : public testing::TestWithParam<const char*> {};

TEST_P(MapNotDrawnAgain, TheNextCursorKeyMovesTheOneCursor) {
    TempDir out;
    const auto shot = [&](const char* name) { return " shot " + (out / name).string() + " "; };
    const RunResult plain = run_script("\"5\" \"6\"" + shot("plain.png") + "F10");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string keys = GetParam();
    const RunResult r = run_script("\"5\" " + keys + " \"6\"" + shot("after.png") + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const GoldenPicture expected = map_area(out / "plain.png");
    const PictureDifference d = compare_pictures(expected, map_area(out / "after.png"));
    EXPECT_TRUE(d.none()) << keys << ": " << describe_difference(d, expected, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MapNotDrawnAgain,
    testing::Values("F6 Esc",
                    "F6 Backspace Backspace Backspace Backspace Backspace Backspace Backspace "
                    "Backspace \"nowhere\" Enter",
                    "F6 Backspace Backspace Backspace Backspace Backspace Backspace Backspace "
                    "Backspace \"world\" Enter"),
    CaseIndexName());

// Key 5 switches the read-out between the cursor's pixel and its position (longitude west
// positive, then latitude), without moving it. On the world map the centre pixel (319, 94) is
// 0, 0 and a pixel is 360 / 639 degrees across and 180 / 168 degrees high: (320, 100) is -0.56,
// -6.43 and (330, 90) is -6.20, 4.29.
struct ReadoutCase {
    const char* keys;
    const char* readout;
};

class CursorReadout : public testing::TestWithParam<ReadoutCase> {};

TEST_P(CursorReadout, KeyFiveSwitchesBetweenPixelAndPosition) {
    const RunResult r = run_script(std::string(GetParam().keys) +
                                   read_step(map_mode_layout.cursor_readout) + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.readout.size(), 1u);
    EXPECT_EQ(r.readout[0], GetParam().readout) << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(Keys, CursorReadout,
                         testing::Values(ReadoutCase{"\"6\" \"4\"", "  -0.6, -6.4"},
                                         ReadoutCase{"\"5\"", "x:320, y:100"},
                                         ReadoutCase{"\"5\" \"5\"", "  -0.6, -6.4"},
                                         ReadoutCase{"\"5\" \"'\" \"]\"", "x:330, y: 90"},
                                         ReadoutCase{"\"5\" \"'\" \"]\" \"5\"", "  -6.2,  4.3"},
                                         ReadoutCase{"\"6\" \"5\" \"5\" \"5\"", "x:321, y:100"}),
                         CaseIndexName());

TEST(MapMode, ALetterThatExtendsNoNameRingsTheBell) {
    const RunResult r = run_script("\"romeq\"" + read_status + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.readout.size(), 1u);
    EXPECT_EQ(r.readout[0], "Rome, Italy");
    EXPECT_NE(r.out.find('\a'), std::string::npos);
}

// ---- Where the fixed strings come from --------------------------------------------------------

struct TableCity {
    std::string name, country;  // UTF-8, as the table file writes them
    double latitude, east;      // degrees, rounded to thirds as world.dat stores them
};

// data/world_cities.tsv in file order, which is the order of the program's table.
std::vector<TableCity> table_file() {
    std::ifstream in(std::string(ORBISTO_DATA_DIR) + "/world_cities.tsv");
    std::vector<TableCity> cities;
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
        if (fields.size() < 6) continue;
        const auto thirds = [](const std::string& degrees) {
            return std::round(std::stod(degrees) * 3.0) / 3.0;
        };
        cities.push_back({fields[0], fields[1], thirds(fields[4]), -thirds(fields[5])});
    }
    return cities;
}

const TableCity& city_named(const std::vector<TableCity>& cities, const std::string& name) {
    for (const TableCity& c : cities)
        if (c.name == name) return c;
    ADD_FAILURE() << name << " is not in the table file";
    return cities.front();
}

// The number that follows `after` in a shown text.
double number_in(const std::string& text, const std::string& after) {
    const std::size_t at = text.find(after);
    EXPECT_NE(at, std::string::npos) << after << " in " << text;
    return at == std::string::npos ? static_cast<double>(NAN)
                                   : std::stod(text.substr(at + after.size()));
}

// One degree of arc is 69.04674 mi or 111.11957 km.
const GeographicLib::Geodesic sphere_miles(69.04674 * 180.0 / pi, 0.0);
const GeographicLib::Geodesic sphere_km(111.11957 * 180.0 / pi, 0.0);

double miles(const TableCity& a, const TableCity& b) {
    double s = 0;
    sphere_miles.Inverse(a.latitude, a.east, b.latitude, b.east, s);
    return s;
}

// A figure shown with one decimal (or none) is the reference rounded: within half a unit of the
// last place shown.
constexpr double tenth = 0.05;
constexpr double unit = 0.5;

TEST(IndependentFigures, TheTableOrderTheStringsName) {
    const std::vector<TableCity> cities = table_file();
    ASSERT_GT(cities.size(), 2u);
    EXPECT_EQ(cities[0].name + ", " + cities[0].country, "Aba, Nigeria");
    EXPECT_EQ(cities[1].name + ", " + cities[1].country, "Abbottabad, Pakistan");
    EXPECT_EQ(cities.back().name + ", " + cities.back().country, "Z\xC3\xBCrich, Switzerland");
    std::string first_japanese;
    for (const TableCity& c : cities)
        if (c.country == "Japan" && first_japanese.empty()) first_japanese = c.name;
    EXPECT_EQ(first_japanese, "Fukuoka");
    EXPECT_EQ(city_named(cities, "Rome").country, "Italy");
}

TEST(IndependentFigures, ParisTokyoAgainstGeographicLib) {
    const std::vector<TableCity> cities = table_file();
    const TableCity& paris = city_named(cities, "Paris");
    const TableCity& tokyo = city_named(cities, "Tokyo");
    // The coordinates shown: latitude, then the stored west-positive longitude.
    EXPECT_NEAR(number_in(paris_at, "("), paris.latitude, tenth);
    EXPECT_NEAR(number_in(paris_at, ","), -paris.east, tenth);
    EXPECT_NEAR(number_in(tokyo_at, "("), tokyo.latitude, tenth);
    EXPECT_NEAR(number_in(tokyo_at, ","), -tokyo.east, tenth);

    double s_miles = 0, azimuth = 0, azimuth_at_tokyo = 0;
    sphere_miles.Inverse(paris.latitude, paris.east, tokyo.latitude, tokyo.east, s_miles, azimuth,
                         azimuth_at_tokyo);
    double s_km = 0;
    sphere_km.Inverse(paris.latitude, paris.east, tokyo.latitude, tokyo.east, s_km);
    EXPECT_NEAR(number_in(distance_miles, ":"), s_miles, tenth);
    EXPECT_NEAR(number_in(distance_km, ":"), s_km, tenth);
    EXPECT_NEAR(number_in(total_one_leg, ":"), s_miles, tenth);
    EXPECT_NEAR(number_in(total_two_legs, ":"), 2 * s_miles, tenth);
    // The total kept in miles and shown in kilometres after the units switch.
    EXPECT_NEAR(number_in(total_one_leg_km, ":"), s_miles * 1.609344, tenth);
    EXPECT_NEAR(number_in(heading_paris_tokyo, ":"), azimuth < 0 ? azimuth + 360 : azimuth, tenth);
}

TEST(IndependentFigures, WayPointsOfParisTokyoAgainstGeographicLib) {
    // The cities for which going by them is less than 50 mi longer than flying straight, nearest
    // Paris first.
    const std::vector<TableCity> cities = table_file();
    const TableCity& paris = city_named(cities, "Paris");
    const TableCity& tokyo = city_named(cities, "Tokyo");
    const double leg = miles(paris, tokyo);
    struct Found {
        double distance, detour;
        std::string place;
    };
    std::vector<Found> found;
    for (const TableCity& c : cities) {
        if (&c == &paris || &c == &tokyo) continue;
        const double distance = miles(paris, c);
        const double detour = distance + miles(c, tokyo) - leg;
        if (std::fabs(detour) < 50.0)
            found.push_back({distance, detour, c.name + ", " + c.country});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.distance < b.distance; });
    EXPECT_EQ(number_in(waypoint_count, ":"), static_cast<double>(found.size()));
    ASSERT_GE(found.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(found[i].place, waypoint_places[i]);
    EXPECT_EQ(found.back().place, last_waypoint_place);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(number_in(waypoint_dist[i], ":"), found[i].distance, unit);
        const std::string dist = waypoint_dist[i];
        EXPECT_NEAR(std::stod(dist.substr(dist.rfind(' ') + 1)), 100 * found[i].distance / leg,
                    unit);
        EXPECT_NEAR(number_in(waypoint_delta[i], "+"), found[i].detour, unit);
    }
}

TEST(IndependentFigures, TheOnlyWayPointOfParisBilbao) {
    const std::vector<TableCity> cities = table_file();
    const TableCity& paris = city_named(cities, "Paris");
    const TableCity& bilbao = city_named(cities, "Bilbao");
    const double leg = miles(paris, bilbao);
    std::vector<std::string> found;
    for (const TableCity& c : cities) {
        if (&c == &paris || &c == &bilbao) continue;
        if (std::fabs(miles(paris, c) + miles(c, bilbao) - leg) < 50.0)
            found.push_back(c.name + ", " + c.country);
    }
    EXPECT_EQ(found, (std::vector<std::string>{only_waypoint_paris_bilbao}));
}

}  // namespace
