// The answers without the screen (`orbisto distance`, `waypoints`, `sun`, `nearby`, `cities`):
// for random questions the same digits as the screen shows when a key script asks the same thing,
// JSON that parses and carries every figure, and bad arguments refused with status 2.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "map/map_mode_layout.h"
#include "nav/route_report_layout.h"
#include "platform/host/cp437.h"
#include "support/case_names.h"
#include "support/sun_boxes.h"

namespace {

using nlohmann::json;

// Runs one question and hands back the result unchecked, so the tests of refusals can use it as
// well as those of good answers. A clock that is not empty is passed on as ORBISTO_CLOCK; with an
// empty one this helper sets no environment at all.
RunResult answer(std::vector<std::string> arguments, const std::string& clock = "") {
    RunOptions options;
    options.arguments = std::move(arguments);
    if (!clock.empty()) options.env = {{"ORBISTO_CLOCK", clock}};
    return run_orbisto(options);
}

// Adds --json itself, so callers give the question without it. The status is checked before the
// parsing because json::parse throws on empty text: a refused question then shows the program's
// own message first and not just a parse error.
json answer_json(std::vector<std::string> arguments) {
    arguments.push_back("--json");
    const RunResult r = answer(arguments);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out);
}

// The screen's read-out lines as UTF-8, leading blanks dropped.
std::vector<std::string> screen_lines(const RunResult& r) {
    std::vector<std::string> lines;
    for (const std::string& line : r.readout) {
        // The read-out is in code page 437 while the program's text and JSON are UTF-8, so a name
        // with an accent matches only after the conversion.
        const std::string text = cp437_to_utf8(line);
        const std::size_t first = text.find_first_not_of(' ');
        // A line of nothing but blanks becomes an empty entry and is not dropped. The tests index
        // the result by the order of their read steps, which works only while there is one entry
        // for each line read.
        lines.push_back(first == std::string::npos ? "" : text.substr(first));
    }
    return lines;
}

// Each key is followed by a blank, so the result can stand directly before the next key of a
// script: repeat("Down", 2) is "Down Down ". For n = 0 it is empty, which is right for table entry
// 0, reached by Home alone.
std::string repeat(const std::string& key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key + " ";
    return keys;
}

// List mode with table entry a as From and b as To.
std::string choose_pair(int a, int b) {
    // Home comes before each count so that both are counted from entry 0; without the second one b
    // would be counted from where a left the bar. For a = 2 and b = 1 the script is "F8 Home Down
    // Down F1 Home Down F2 ".
    return "F8 Home " + repeat("Down", a) + "F1 Home " + repeat("Down", b) + "F2 ";
}

// Both at() and get() throw, on a missing key and on a value that is not text, so a field the
// answer lacks ends the test instead of passing for an empty string.
std::string text_of(const json& j, const char* key) {
    return j.at(key).get<std::string>();
}

// Draws pairs of table numbers from a generator with a fixed seed, so a failure comes back on the
// next run of the same build. Both ends of the distribution are included, hence the count less
// one. The same pair may be drawn twice, and the table needs at least two cities or the loop would
// not end.
std::vector<std::pair<int, int>> random_pairs(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> city(0, shipped_city_count() - 1);
    std::vector<std::pair<int, int>> pairs;
    while (static_cast<int>(pairs.size()) < count) {
        // Two declarations in a row are evaluated from left to right, so a always gets the earlier
        // draw. Drawn as two arguments of one call, their order would be left to the compiler.
        const int a = city(random), b = city(random);
        // A city paired with itself is no route and is drawn again, so the result still has count
        // entries.
        if (a != b) pairs.emplace_back(a, b);
    }
    return pairs;
}

// Both sides are asked by table number, the command with "#N" and the screen with N presses of
// Down, so the search for names plays no part here. Six pairs in two units make twelve
// comparisons.
TEST(Answers, DistanceAndHeadingAreTheDigitsOfListMode) {
    for (const auto& [a, b] : random_pairs(6, 11)) {
        for (const char* units : {"--mi", "--km"}) {
            const json j =
                answer_json({"distance", "#" + std::to_string(a), "#" + std::to_string(b), units});
            // units[2] is the first letter after the dashes: the 'k' of "--km" puts F3, the key
            // for the other unit, before the choice of the cities. For "--mi" the screen keeps the
            // units it starts with.
            const std::string keys = std::string(units[2] == 'k' ? "F8 F3 F8 " : "") +
                                     choose_pair(a, b) +
                                     read_step(route_report_layout.distance_line) +
                                     read_step(route_report_layout.via_line) + "F10";
            const RunResult screen = run_script(keys);
            ASSERT_EQ(screen.status, 0) << screen.err;
            const std::vector<std::string> lines = screen_lines(screen);
            // The entries are indexed below, so a wrong number of lines has to end the test here.
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0], "Distance: " + text_of(j, "distance_text")) << a << " " << b;
            // The heading is looked for anywhere in the line and the label is checked apart from
            // it, so the blanks between them do not matter.
            EXPECT_NE(lines[1].find(text_of(j, "heading_text")), std::string::npos)
                << lines[1] << " / " << text_of(j, "heading_text");
            // rfind with position 0 can match only at the very start, which makes it a test for a
            // prefix.
            EXPECT_EQ(lines[1].rfind("Heading:", 0), 0u) << lines[1];
        }
    }
}

// The tolerance and the units are given outright on both sides, so the defaults do not matter. The
// number of way points is compared for the whole list, the texts only for the first few.
TEST(Answers, WayPointsAreTheListAndFiguresOfListMode) {
    // Long routes over well-filled land, and random ones (which may have no way points).
    std::vector<std::pair<int, int>> pairs = {
        {find_city("London", "United Kingdom"), find_city("Tokyo", "Japan")},
        {find_city("Paris", "France"), find_city("Moscow", "Russia")}};
    for (const auto& p : random_pairs(3, 23)) pairs.push_back(p);
    for (const auto& [a, b] : pairs) {
        // A negative index would make repeat() return no keys at all, and the screen would quietly
        // be asked about entry 0. A city that is not found therefore stops the test first.
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        const json j = answer_json({"waypoints", "#" + std::to_string(a), "#" + std::to_string(b),
                                    "--delta", "80", "--mi"});
        const json& list = j.at("waypoints");
        // At most four way points are read off the screen, which keeps the script short. A route
        // without any gives 0, and then the count line alone is compared.
        const int shown = std::min<int>(static_cast<int>(list.size()), 4);
        // The order matters: the two Tabs reach the tolerance field, the Backspaces empty it, 80
        // is typed and the focus goes back before F4 searches. Typed after F4, the tolerance would
        // not be the one the list was found with.
        std::string keys = choose_pair(a, b) + "Tab Tab Backspace Backspace Backspace \"80\" " +
                           "ShiftTab ShiftTab F4 " +
                           read_step(route_report_layout.waypoint_count_line);
        // Each round reads the three lines of the selected way point and then moves down to the
        // next, so the read-out is the count line followed by groups of three.
        for (int k = 0; k < shown; ++k)
            keys += read_step(route_report_layout.via_line) +
                    read_step(route_report_layout.waypoint_distance_line) +
                    read_step(route_report_layout.waypoint_detour_line) + "Down ";
        const RunResult screen = run_script(keys + "F10");
        ASSERT_EQ(screen.status, 0) << screen.err;
        const std::vector<std::string> lines = screen_lines(screen);
        // One count line and three lines for each way point: 13 when four are shown.
        ASSERT_EQ(lines.size(), 1u + 3u * static_cast<std::size_t>(shown));
        EXPECT_EQ(lines[0], "Way Pts: " + std::to_string(list.size())) << a << " " << b;
        for (int k = 0; k < shown; ++k) {
            const json& w = list[static_cast<std::size_t>(k)];
            EXPECT_EQ(lines[1 + 3 * k], text_of(w, "via_text"));
            EXPECT_EQ(lines[2 + 3 * k], "Way Pt Dist: " + text_of(w, "distance_text"));
            EXPECT_EQ(lines[3 + 3 * k], "Way Pt Delta: " + text_of(w, "detour_text"));
        }
    }
}

// One moment is given to both sides, to the command as --at and to the screen as ORBISTO_CLOCK, so
// both work out the same instant and their texts can be compared letter for letter.
TEST(Answers, SunIsWhatTheDialogShows) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> city(0, shipped_city_count() - 1);
    // Days stop at 28 so that each month has the day drawn; a 30 February would be refused by
    // --at.
    std::uniform_int_distribution<int> month(1, 12), day(1, 28), hour(0, 23), minute(0, 59);
    for (int n = 0; n < 6; ++n) {
        // The table holds code page 437: 0xA1 is the accented i.
        const int c = n == 0 ? find_city("Reykjav\xA1k", "Iceland") : city(random);
        ASSERT_GE(c, 0);
        char moment[32];
        // The years run 1995, 2002, 2009, 2016, 2023 and 2030, all inside the range from 1902 to
        // 2037 that --at takes.
        std::snprintf(moment, sizeof moment, "%04d-%02d-%02d %02d:%02d:00", 1995 + n * 7,
                      month(random), day(random), hour(random), minute(random));
        const json j = answer_json({"sun", "#" + std::to_string(c), "--at", moment});
        const json& d = j.at("days").at(0);
        // The zone line comes with the first key in the dialog; Tab changes nothing else.
        std::string keys = "F8 Home " + repeat("Down", c) + "F7 Tab ";
        // The order of the boxes fixes the indexes used below: 0 to 2 are sunrise, sunset and day
        // length, 3 to 5 the same for civil twilight, 6 the position, 7 the clock line, 8 the zone
        // line, 9 and 10 the longitude and latitude. A box added or moved here shifts them.
        for (const TextBox& box :
             {sun_first_time_box(sun_info_layout.sun_row), sun_item_box(sun_item_sunset),
              sun_item_box(sun_item_day_length), sun_first_time_box(sun_info_layout.civil_row),
              sun_item_box(sun_item_civil_end), sun_item_box(sun_item_civil_length),
              sun_item_box(sun_item_position), sun_item_box(sun_item_clock_line),
              sun_item_box(sun_item_zone_line), sun_item_box(sun_item_longitude),
              sun_item_box(sun_item_latitude)})
            keys += read_step(box);
        const RunResult screen = run_script(keys + "Esc F10", {{"ORBISTO_CLOCK", moment}});
        ASSERT_EQ(screen.status, 0) << screen.err;
        const std::vector<std::string> l = screen_lines(screen);
        ASSERT_EQ(l.size(), 11u);
        for (const auto& [row, first] : {std::pair<const char*, std::size_t>{"sun", 0},
                                         std::pair<const char*, std::size_t>{"civil", 3}}) {
            const json& times = d.at(row);
            // A day with a rise and a set has three texts in three boxes. Any other status has one
            // sentence, shown where the first time would be, and the two boxes after it are then
            // left out of the comparison.
            if (times.at("status") == "normal") {
                EXPECT_EQ(l[first], text_of(times, "first_text")) << moment << " " << row;
                EXPECT_EQ(l[first + 1], text_of(times, "second_text")) << moment;
                EXPECT_EQ(l[first + 2], text_of(times, "length_text")) << moment;
            } else {
                EXPECT_EQ(l[first], text_of(times, "text")) << moment;
            }
        }
        EXPECT_EQ(l[6], text_of(d, "position_text"));
        EXPECT_EQ(l[7], text_of(d, "clock_text"));
        EXPECT_EQ(l[8], text_of(d, "zone_text"));
        EXPECT_EQ(l[9], text_of(j, "longitude_text"));
        EXPECT_EQ(l[10], text_of(j, "latitude_text"));
    }
}

// The cursor keys that move it from where map mode starts it (320, 100) to (x, y).
std::string cursor_to(int x, int y) {
    std::string keys;
    // Steps of ten come first and single steps make up the rest, at most nine on each axis, which
    // keeps scripts short. To reach (385, 41): six steps right to 380 and five more to 385, then
    // five steps up to 50 and nine more to 41.
    int cx = 320, cy = 100;
    while (x - cx >= 10) keys += "\"'\" ", cx += 10;
    while (cx - x >= 10) keys += "\";\" ", cx -= 10;
    while (cy - y >= 10) keys += "\"]\" ", cy -= 10;
    while (y - cy >= 10) keys += "\">\" ", cy += 10;
    // Of the two loops for an axis at most one runs, since the cursor cannot be on both sides of
    // its target.
    for (; cx < x; ++cx) keys += "\"6\" ";
    for (; cx > x; --cx) keys += "\"4\" ";
    for (; cy > y; --cy) keys += "\"8\" ";
    for (; cy < y; ++cy) keys += "\"2\" ";
    return keys;
}

// Compares the city picked, not the projection: the cursor is sent to the very pixel the answer
// reports. How degrees become that pixel is checked in
// NearbyTextNamesTheCityItsStoredPositionAndThePixel.
TEST(Answers, NearbyIsTheCityNearByPicks) {
    // The points are kept as text so that they reach the program exactly as written. Some are
    // negative, so this also shows that a leading minus is not taken for an option.
    const std::pair<const char*, const char*> points[] = {
        {"51.5", "-0.1"}, {"-33.9", "151.2"}, {"40.4", "-3.7"}, {"64", "-150"}, {"-1", "37"}};
    for (const auto& [lat, lon] : points) {
        const json j = answer_json({"nearby", lat, lon});
        const int x = j.at("screen_x"), y = j.at("screen_y");
        // The script waits between the key that picks the city and the reading of the line that
        // names it.
        const RunResult screen = run_script(cursor_to(x, y) + "F7 wait 200 " +
                                            read_step(map_mode_layout.place_line) + "F10");
        ASSERT_EQ(screen.status, 0) << screen.err;
        const std::vector<std::string> l = screen_lines(screen);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0], text_of(j.at("city"), "text")) << lat << " " << lon;
    }
}

// Covers the three forms of the question: no text for the whole table, a name in the wrong case,
// and a country.
TEST(Answers, CitiesWalkTheTableAsTheSearchDoes) {
    const json all = answer_json({"cities"});
    EXPECT_EQ(all.at("cities").size(), static_cast<std::size_t>(shipped_city_count()));
    const json london = answer_json({"cities", "LONDON"});
    // The number has to be exact before the two entries are indexed. Their order, Canada first, is
    // that of the table.
    ASSERT_EQ(london.at("cities").size(), 2u);
    EXPECT_EQ(text_of(london.at("cities")[0], "country"), "Canada");
    EXPECT_EQ(text_of(london.at("cities")[1], "country"), "United Kingdom");
    const json japan = answer_json({"cities", "japan", "--country"});
    for (const json& c : japan.at("cities")) EXPECT_EQ(text_of(c, "country"), "Japan");
    // The loop above passes on an empty list, so this makes sure there were cities to look at.
    EXPECT_GE(japan.at("cities").size(), 5u);
}

// An ambiguous name is not an error: the status stays 0, the first match in the table answers and
// the rest go to the error stream, where they do not mix with the answer. In JSON the same notice
// is the field also_matched, listed under the side it concerns.
TEST(Answers, AnAmbiguousNameTakesTheFirstAndSaysTheOthers) {
    const RunResult text = answer({"distance", "london", "paris"});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("From: London, Canada"), std::string::npos) << text.out;
    EXPECT_NE(text.err.find("also matches London, United Kingdom"), std::string::npos) << text.err;
    const json j = answer_json({"distance", "london", "paris"});
    EXPECT_EQ(text_of(j.at("also_matched").at("from")[0], "country"), "United Kingdom");
    // What follows the comma narrows the match by the beginning of the country, so one London is
    // left. The field also_matched is then absent, not empty.
    const json narrowed = answer_json({"distance", "London, united", "paris"});
    EXPECT_EQ(text_of(narrowed.at("from"), "country"), "United Kingdom");
    EXPECT_FALSE(narrowed.contains("also_matched"));
}

// Every figure of the text output is in the JSON, as a number beside the screen's text.
TEST(Answers, JsonCarriesEveryFigure) {
    const json d = answer_json({"distance", "paris", "tokyo"});
    // Numbers and texts are checked by type because a figure written as a string would still look
    // right in the output but could not be calculated with.
    for (const char* key : {"distance", "heading_deg"}) EXPECT_TRUE(d.at(key).is_number()) << key;
    for (const char* key : {"distance_text", "heading_text", "units"})
        EXPECT_TRUE(d.at(key).is_string()) << key;
    const json s = answer_json({"sun", "paris", "--at", "2024-06-15 12:00:00", "--days", "3"});
    ASSERT_EQ(s.at("days").size(), 3u);
    // The next day is given at the same local time: noon on the 15th is followed by noon on the
    // 16th.
    EXPECT_EQ(text_of(s.at("days")[1], "local_time"), "2024-06-16T12:00:00");
    for (const char* key : {"azimuth_deg", "altitude_deg", "zone_hours"})
        EXPECT_TRUE(s.at("days")[0].at(key).is_number()) << key;
    EXPECT_TRUE(s.at("days")[0].at("sun").at("first_hours").is_number());
    // --json-lines: one object a line.
    const RunResult lines = answer({"sun", "paris", "--days", "4", "--json-lines"});
    ASSERT_EQ(lines.status, 0) << lines.err;
    std::size_t count = 0;
    // Counts the line ends, so the last object needs one too. The step past each hit keeps find
    // from returning the same one for ever.
    for (std::size_t at = 0; (at = lines.out.find('\n', at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 4u);
    const json w = answer_json({"waypoints", "london, u", "tokyo"});
    for (const json& item : w.at("waypoints")) {
        for (const char* key : {"distance", "percent", "detour"})
            EXPECT_TRUE(item.at(key).is_number()) << key;
        for (const char* key : {"via_text", "distance_text", "detour_text"})
            EXPECT_TRUE(item.at(key).is_string()) << key;
    }
}

// ---- The plain-text answers, checked against figures worked out here from data/world_cities.tsv
// (which world.dat encodes, positions rounded to thirds of a degree; the table keeps its order).

constexpr double pi = 3.14159265358979323846;

// One line of the table file. Longitude counts positive to the west, so a place at 2.33 E has west
// = -2.33; code that needs east has to turn the sign.
struct TableRow {
    std::string name, country;  // UTF-8, as the program prints them
    double latitude, west;      // degrees, rounded to thirds as world.dat stores them
};

// The index of a row in the result serves as its table number, the N of "#N". This holds only
// while the file's order is kept and no city is skipped, which is why the test of the listing
// first compares the number of rows.
std::vector<TableRow> table_rows() {
    std::ifstream in(std::string(ORBISTO_DATA_DIR) + "/world_cities.tsv");
    std::vector<TableRow> rows;
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        // An empty field between two tabs is kept as an empty string, so the fields after it keep
        // their numbers.
        for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
        // Field 5 is the last one read, so a shorter line, such as a blank one, cannot be used.
        if (fields.size() < 6) continue;
        // + 0.0 turns a -0 into 0, as the table holds it.
        const auto thirds = [](const std::string& d) {
            // A latitude of 48.9 becomes 146.7, rounds to 147 and gives 49.0. For -0.1 the
            // rounding yields -0, which would print as "-0.0" and not match the listing.
            return std::round(std::stod(d) * 3) / 3 + 0.0;
        };
        // Fields 0 and 1 are the name and the country, 4 the latitude and 5 the longitude,
        // positive to the west.
        rows.push_back({fields[0], fields[1], thirds(fields[4]), thirds(fields[5])});
    }
    return rows;
}

// Needs the country as well because a name can occur twice, as London does. A city that is missing
// is recorded as a failure and 0 is returned, so the test fails even if the checks after it happen
// to hold.
int row_of(const std::vector<TableRow>& rows, const std::string& name, const std::string& country) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name && rows[i].country == country) return static_cast<int>(i);
    ADD_FAILURE() << name << ", " << country << " is not in the table file";
    return 0;
}

// The line end at the close of the text adds no empty entry, but a blank line inside it stays as
// one: "a\n\nb\n" gives three lines. The layout of the sun answer is counted on that basis.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The line with each run of blanks made one blank, none at either end: the content without the
// padding of its columns.
std::string collapsed(const std::string& line) {
    std::string out;
    for (const char c : line) {
        // A blank is dropped when nothing has been written yet or when a blank was written last.
        // That leaves at most one at the end for the loop below.
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Writes a degree the way the listing does: 49.333 becomes "49.3". Comparing text with text avoids
// a tolerance in the tests that use it.
std::string one_decimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// One degree of arc is 69.04674 mi.
double arc_miles(const TableRow& a, const TableRow& b) {
    // With flattening 0 the ellipsoid is a sphere and the geodesic a great circle. The radius
    // follows from the length of a degree: 69.04674 * 180 / pi is about 3956.09 mi, so distances
    // come out in miles. It is static so that it is built only once.
    static const GeographicLib::Geodesic sphere(69.04674 * 180.0 / pi, 0.0);
    double s = 0;
    // GeographicLib counts longitude positive to the east, hence the minus signs.
    sphere.Inverse(a.latitude, -a.west, b.latitude, -b.west, s);
    return s;
}

// A cities line: "#N NAME COUNTRY LAT LON" once the padding is gone.
std::string cities_line(const std::vector<TableRow>& rows, std::size_t i) {
    return "#" + std::to_string(i) + " " + rows[i].name + " " + rows[i].country + " " +
           one_decimal(rows[i].latitude) + " " + one_decimal(rows[i].west);
}

// Compares byte by byte without regard to case, and an empty prefix fits any text. The casts are
// needed because toupper is undefined for negative values, which the bytes of an accented letter
// can be where char is signed.
bool begins_folded(const std::string& text, const std::string& prefix) {
    // Checked first so that the loop does not read past the end of a shorter text.
    if (text.size() < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(text[k])) !=
            std::toupper(static_cast<unsigned char>(prefix[k])))
            return false;
    return true;
}

// States a search twice, once as the arguments the program gets and once as the prefix and column
// from which the test builds its own list. The two have to agree: {"cities", "ja", "--country"}
// goes with "ja" and true.
struct CitiesCase {
    std::vector<std::string> arguments;
    std::string prefix;  // empty: every city
    bool by_country;
};

class CitiesText : public testing::TestWithParam<CitiesCase> {};

// Compares the whole list at once, so a city left out, one too many or a wrong order each fail.
// The expected lines come from the table file and not from the program.
TEST_P(CitiesText, ListsEveryMatchInTableOrderWithItsPosition) {
    const CitiesCase& c = GetParam();
    const std::vector<TableRow> rows = table_rows();
    // The index i is written into each expected line as "#N", so one row lost while reading would
    // shift all the numbers after it.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(shipped_city_count()));
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (c.prefix.empty() ||
            begins_folded(c.by_country ? rows[i].country : rows[i].name, c.prefix))
            expected.push_back(cities_line(rows, i));
    // Without this a prefix that fits nothing would compare two empty lists and pass.
    ASSERT_FALSE(expected.empty());
    const RunResult r = answer(c.arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> shown;
    // Only the content is compared; how widely the columns are padded does not matter here.
    for (const std::string& line : lines_of(r.out)) shown.push_back(collapsed(line));
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CitiesText,
    testing::Values(CitiesCase{{"cities"}, "", false}, CitiesCase{{"cities", "lon"}, "lon", false},
                    CitiesCase{{"cities", "SAN"}, "SAN", false},
                    CitiesCase{{"cities", "switz", "--country"}, "switz", true},
                    CitiesCase{{"cities", "ja", "--country"}, "ja", true}),
    CaseIndexName());

// A search without a hit still counts as answered, with status 0 and an empty output, and the
// notice goes to the error stream. A question that needs a city ends with status 2 instead when
// its name fits none.
TEST(Answers, CitiesTextSaysWhenNothingMatches) {
    const RunResult r = answer({"cities", "qqq"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "orbisto: no city matches\n");
}

// The way points of a route: the cities for which going by them is less than the tolerance
// longer than flying straight, nearest From first, with their figures.
TEST(Answers, WayPointsTextListsTheCitiesNearTheRouteWithTheirFigures) {
    const std::vector<TableRow> rows = table_rows();
    const int paris = row_of(rows, "Paris", "France");
    const int moscow = row_of(rows, "Moscow", "Russia");
    const double leg = arc_miles(rows[paris], rows[moscow]);
    // A city near the route as worked out here: its distance from Paris, the extra miles of going
    // by it, and its index in rows.
    struct Found {
        double distance, detour;
        int row;
    };
    std::vector<Found> found;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        // The ends of the route have a detour of 0 and would otherwise always count as way points.
        if (i == paris || i == moscow) continue;
        const double distance = arc_miles(rows[paris], rows[i]);
        // The way by the city less the direct one: with legs of 600 and 905 mi on a route of 1500
        // mi the detour is 5 mi, inside the tolerance of 10.
        const double detour = distance + arc_miles(rows[i], rows[moscow]) - leg;
        // The absolute value is taken because rounding can leave a city on the line with a tiny
        // negative detour. The comparison is strict, so a tolerance of 0 admits no city, as the
        // last part of this test expects.
        if (std::fabs(detour) < 10.0) found.push_back({distance, detour, i});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.distance < b.distance; });
    // Makes sure the route has enough way points for their order and figures to mean something.
    ASSERT_GE(found.size(), 3u);

    const RunResult r = answer({"waypoints", "paris", "moscow", "--delta", "10", "--mi"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    // The summary and the column heads come before the way points, one line each.
    ASSERT_EQ(lines.size(), 2 + found.size()) << r.out;
    // The groups are, in order: From and its table number, To and its number, the length of the
    // route, the number of way points and the tolerance.
    const std::regex head(
        R"((.+) \(#(\d+)\) -> (.+) \(#(\d+)\): ([\d.]+) mi, (\d+) way points within (\d+) mi)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, head)) << lines[0];
    EXPECT_EQ(m[1], "Paris, France");
    EXPECT_EQ(std::stoi(m[2]), paris);
    EXPECT_EQ(m[3], "Moscow, Russia");
    EXPECT_EQ(std::stoi(m[4]), moscow);
    // Half a unit of the first decimal, the most that rounding to one decimal can change.
    EXPECT_NEAR(std::stod(m[5]), leg, 0.05);
    EXPECT_EQ(std::stoul(m[6]), found.size());
    EXPECT_EQ(m[7], "10");
    EXPECT_EQ(collapsed(lines[1]), "# Via Position Way Pt Dist Way Pt Delta");
    // The groups are the counter, the city, its latitude and longitude, the distance, the
    // percentage and the detour. The city is matched as short as possible, so the padding after it
    // is not taken for part of the name.
    const std::regex row(R"((\d+) +(.+?) +\((-?[\d.]+),(-?[\d.]+)\) +(\d+) (\d+)% +\+(\d+) *)");
    for (std::size_t k = 0; k < found.size(); ++k) {
        SCOPED_TRACE(lines[2 + k]);
        ASSERT_TRUE(std::regex_match(lines[2 + k], m, row));
        const TableRow& city = rows[static_cast<std::size_t>(found[k].row)];
        // The counter in the list starts at 1, while k starts at 0.
        EXPECT_EQ(std::stoul(m[1]), k + 1);
        // Cities at the same distance (the same position once rounded) come in either order.
        std::vector<std::string> places;
        for (const Found& f : found)
            if (std::fabs(f.distance - found[k].distance) < 1e-6)
                places.push_back(rows[static_cast<std::size_t>(f.row)].name + ", " +
                                 rows[static_cast<std::size_t>(f.row)].country);
        EXPECT_NE(std::find(places.begin(), places.end(), m[2].str()), places.end());
        // With no other city at that distance the name is settled, so it has to be this one.
        if (places.size() == 1) {
            EXPECT_EQ(m[2], city.name + ", " + city.country);
        }
        EXPECT_EQ(m[3], one_decimal(city.latitude));
        EXPECT_EQ(m[4], one_decimal(city.west));
        EXPECT_NEAR(std::stod(m[5]), found[k].distance, 0.5);
        // The percentage is the share of the direct route already flown: 450 mi of 1500 are 30%.
        // Like the distance and the detour it is a whole number, so it may be off by half.
        EXPECT_NEAR(std::stod(m[6]), 100 * found[k].distance / leg, 0.5);
        EXPECT_NEAR(std::stod(m[7]), found[k].detour, 0.5);
    }
    // Cities at equal distances are accepted in either order above, so one of them printed twice
    // could pass line by line. Collecting the names shows it; they are sorted first because unique
    // compares neighbours only.
    std::vector<std::string> names;
    for (std::size_t k = 2; k < lines.size(); ++k)
        if (std::regex_match(lines[k], m, row)) names.push_back(m[2]);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "a way point twice";
    // No way point at all: the summary line alone, without the column heads.
    const RunResult none = answer({"waypoints", "paris", "moscow", "--delta", "0", "--mi"});
    ASSERT_EQ(none.status, 0) << none.err;
    ASSERT_EQ(lines_of(none.out).size(), 1u) << none.out;
    EXPECT_NE(none.out.find(", 0 way points within 0 mi"), std::string::npos) << none.out;
}

// The settings keep the tolerance in their own units ("1 50 world": 50 mi); asked in the other
// unit it is converted: 50 mi are 80.4672 km, 80 km are 49.7097 mi.
TEST(Answers, TheSettingsToleranceIsConvertedIntoTheUnitsAsked) {
    // delta is the converted tolerance in full, text the whole number the summary line gives:
    // 80.4672 km read as 80 and 49.7097 mi as 50. In the last case the units agree and nothing is
    // converted.
    struct Case {
        const char* settings;
        const char* units;
        double delta;
        const char* text;
    };
    for (const Case& c : {Case{"1 50 world", "--km", 50 * 1.609344, "within 80 km"},
                          Case{"0 80 world", "--mi", 80 / 1.609344, "within 50 mi"},
                          Case{"1 50 world", "--mi", 50, "within 50 mi"}}) {
        SCOPED_TRACE(std::string(c.settings) + " " + c.units);
        TempDir dat;
        dat.write("orbisto.env", c.settings);
        RunOptions options;
        options.arguments = {"waypoints", "paris", "tokyo", c.units};
        options.env = {{"ORBISTO_DAT_DIR", dat.path().string()}};
        const RunResult text = run_orbisto(options);
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_NE(lines_of(text.out).at(0).find(c.text), std::string::npos) << text.out;
        // The same options are used again, so the JSON answer sees the same settings file as the
        // text.
        options.arguments.push_back("--json");
        const RunResult j = run_orbisto(options);
        ASSERT_EQ(j.status, 0) << j.err;
        const json settings_delta = json::parse(j.out);
        // The converted figure, or that figure rounded to whole units as the screen's field
        // shows it.
        const double delta = settings_delta.at("delta").get<double>();
        // Either form is accepted: for the first case 80.4672 to within a thousandth, or exactly
        // 80.
        EXPECT_TRUE(std::fabs(delta - c.delta) < 0.001 || delta == std::round(c.delta)) << delta;
        // The same way points as that tolerance typed.
        char typed[32];
        std::snprintf(typed, sizeof typed, "%.4f", delta);
        // This run does not use the settings directory made above; its tolerance comes from
        // --delta alone. An equal number of way points shows that the figure reported is the one
        // that was searched with.
        const json given = answer_json({"waypoints", "paris", "tokyo", c.units, "--delta", typed});
        EXPECT_EQ(settings_delta.at("waypoints").size(), given.at("waypoints").size());
    }
}

// A name that begins no city is answered with the nearest names, at most three: all the table
// has when it holds fewer.
TEST(Answers, ANameThatBeginsNoCityIsToldTheNearestNamesTheTableHas) {
    struct Case {
        const char* custom_cities;
        const char* nearest;
    };
    // Tables of one, two and four cities. "springfeld" is one letter away from Springfield and
    // from Sprungfeld, so both come before Shelbyville; Ogdenville would be the fourth and is not
    // named.
    const Case cases[] = {
        {"Springfield/USA/39.8/89.6/-6/n\n", "(nearest names: Springfield, USA)\n"},
        {"Springfield/USA/39.8/89.6/-6/n\nShelbyville/USA/39.4/88.8/-6/n\n",
         "(nearest names: Springfield, USA; Shelbyville, USA)\n"},
        {"Springfield/USA/39.8/89.6/-6/n\nShelbyville/USA/39.4/88.8/-6/n\n"
         "Ogdenville/USA/40.0/90.0/-6/n\nSprungfeld/Germany/50.0/-8.0/1/e\n",
         "(nearest names: Springfield, USA; Sprungfeld, Germany; Shelbyville, USA)\n"},
    };
    for (const Case& c : cases) {
        TempDir sys, cwd;
        // A world.dat of no records: the table holds the custom cities alone.
        sys.write("world.dat", std::string(2, '\0'));
        // The custom cities are read from the working directory and world.dat from
        // ORBISTO_SYS_DIR, which is why there are two directories.
        cwd.write("orbisto.dat", c.custom_cities);
        RunOptions options;
        options.arguments = {"sun", "springfeld"};
        options.cwd = cwd.path();
        options.env = {{"ORBISTO_SYS_DIR", sys.path().string()}};
        const RunResult r = run_orbisto(options);
        EXPECT_EQ(r.status, 2);
        // The whole error text is compared, so a usage text after the message would fail as well.
        EXPECT_EQ(r.err, std::string("orbisto: no city begins with 'springfeld' ") + c.nearest);
    }
}

// At 64 N on midsummer's day the Sun never sinks 6 degrees below the horizon: the civil row says
// so in words, as the Sun Info dialog does, in the text and in the JSON.
TEST(Answers, ATwilightThatDoesNotEndIsSaidInWords) {
    const char* const moment = "2024-06-21 12:00:00";
    const RunResult screen =
        run_script("F8 \"reykjav\" F7 Tab " +
                       read_step(sun_item_box(sun_info_layout.civil_row.first)) + "Esc F10",
                   {{"ORBISTO_CLOCK", moment}});
    ASSERT_EQ(screen.status, 0) << screen.err;
    const std::vector<std::string> shown = screen_lines(screen);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Sun above horizon");
    const json j = answer_json({"sun", "reykjav", "--at", moment});
    const json& civil = j.at("days").at(0).at("civil");
    EXPECT_EQ(text_of(civil, "status"), "above");
    // The sentence is compared with what the screen showed, so the two cannot drift apart.
    EXPECT_EQ(text_of(civil, "text"), shown[0]);
    // A twilight without a beginning has no hour to give, and the field is left out so that no
    // reader takes a filler for a time.
    EXPECT_FALSE(civil.contains("first_hours"));
    const RunResult text = answer({"sun", "reykjav", "--at", moment});
    // Stays false when no line begins with "Civil", so a missing row fails just as a wrong one
    // does.
    bool found = false;
    for (const std::string& line : lines_of(text.out))
        if (line.rfind("Civil", 0) == 0) found = collapsed(line) == "Civil : " + shown[0];
    EXPECT_TRUE(found) << text.out;
}

// "#N" names table entry N, from #0 to the last; one past the last is no entry.
TEST(Answers, TableEntriesRunFromZeroToTheLast) {
    const std::vector<TableRow> rows = table_rows();
    const std::string last = std::to_string(rows.size() - 1);
    const json zero = answer_json({"sun", "#0"});
    EXPECT_EQ(text_of(zero, "name"), rows.front().name);
    const json end = answer_json({"sun", "#" + last});
    EXPECT_EQ(text_of(end, "name"), rows.back().name);
    EXPECT_EQ(text_of(end, "country"), rows.back().country);
    // The size itself is the number just past the last entry, where a limit that is off by one
    // would show.
    for (const std::size_t past : {rows.size(), rows.size() + 1}) {
        const RunResult r = answer({"sun", "#" + std::to_string(past)});
        EXPECT_EQ(r.status, 2) << past;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("no table entry #" + std::to_string(past) +
                             " (the table holds #0 to #" + last + ")"),
                  std::string::npos)
            << r.err;
    }
}

// The clock counts seconds in 32 bits and ends at 2038-01-19 03:14:07 UTC: the days stop there
// and never wrap round to 1901.
TEST(Answers, SunDaysStopAtTheEndOfTheClock) {
    const RunResult r =
        answer({"sun", "paris", "--at", "2037-12-31 12:00:00", "--days", "40", "--json-lines"});
    // Starts empty, which sorts before any date, so the first day passes the check that each is
    // later than the one before.
    std::string previous;
    for (const std::string& line : lines_of(r.out)) {
        // These times have a fixed width and run from the year down to the second, so comparing
        // them as text orders them by time.
        const std::string day = text_of(json::parse(line), "local_time");
        EXPECT_LE(day, "2038-01-19T03:14:07");
        EXPECT_GE(day, "2037-12-31T12:00:00");
        EXPECT_GT(day, previous);
        previous = day;
    }
    const RunResult text = answer({"sun", "paris", "--at", "2037-12-31 12:00:00", "--days", "40"});
    // The clock line gives the year as years since 1900: 1 or 2 for 1901 or 1902.
    for (const std::string& line : lines_of(text.out)) {
        // The label is 13 characters long. Behind it stand seven characters of year and month,
        // such as "138/01/" for January 2038, and then two for the day at position 20.
        if (line.rfind("Local Time : ", 0) != 0) continue;
        EXPECT_TRUE(line.substr(13, 7) == "137/12/" || line.substr(13, 7) == "138/01/") << line;
        if (line.substr(13, 7) == "138/01/") {
            EXPECT_LE(line.substr(20, 2), "19") << line;
        }
    }
}

// The solar times of a day from the sunrise equation of the almanacs (mean anomaly, equation of
// centre, ecliptic longitude, declination, hour angle at the altitude h0): a method of its own,
// within a few minutes of the program's.
struct AlmanacDay {
    // Both are fractions of one UT day from 0 to 24. Their difference is the length of the day
    // only while the rise comes before the set within it, as it does for Paris.
    double rise, set;  // hours UT
};

// Longitude is positive to the east here, unlike in TableRow. The Sun has to reach the altitude h0
// on that day: otherwise the argument of acos leaves -1 to 1, the times are not numbers and each
// comparison with them fails.
AlmanacDay almanac(int year, int month, int day, double latitude, double east, double h0) {
    const double rad = pi / 180;
    // Lets the year begin in March, so that a leap day falls at its end: a is 1 for January and
    // February and 0 otherwise. June 2024 gives a = 0, y = 6824 and mo = 3.
    const int a = (14 - month) / 12, y = year + 4800 - a, mo = month + 12 * a - 3;
    // The Julian day number. The divisions have to stay whole-number ones. 21 June 2024: 21 + 92 +
    // 2490760 + 1706 - 68 + 17 - 32045 = 2460483.
    const double jdn =
        day + (153 * mo + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;  // noon UT
    const double n = jdn - 2451545.0 + 0.0008;
    // Moves noon to the place: 2.3333 degrees east bring it forward by 0.00648 of a day, a little
    // over nine minutes.
    const double j_star = n - east / 360;
    const double m = std::fmod(357.5291 + 0.98560028 * j_star, 360);
    const double c =
        1.9148 * std::sin(m * rad) + 0.02 * std::sin(2 * m * rad) + 0.0003 * std::sin(3 * m * rad);
    const double lambda = std::fmod(m + c + 180 + 102.9372, 360);
    const double transit =
        2451545.0 + j_star + 0.0053 * std::sin(m * rad) - 0.0069 * std::sin(2 * lambda * rad);
    const double delta = std::asin(std::sin(lambda * rad) * std::sin(23.4397 * rad));
    // Half the arc the Sun covers above h0, in degrees. 120 would mean a third of a day, eight
    // hours on each side of the transit. A lower h0 widens it, so civil twilight begins before
    // sunrise and ends after sunset.
    const double omega =
        std::acos((std::sin(h0 * rad) - std::sin(latitude * rad) * std::sin(delta)) /
                  (std::cos(latitude * rad) * std::cos(delta))) /
        rad;
    // jdn stands for noon, so half a day is added to count from midnight. The extra whole day
    // keeps the value positive, since fmod keeps the sign: 0.34 of a day before noon gives 1.16,
    // then 0.16, which is 3.84 hours.
    const auto hours_ut = [&](double jd) { return std::fmod(jd - jdn + 0.5 + 1.0, 1.0) * 24; };
    return {hours_ut(transit - omega / 360), hours_ut(transit + omega / 360)};
}

// Turns a time as printed into hours: "5:47" is 5 + 47 / 60, about 5.78.
double clock_hours(const std::string& h_mm) {
    const std::size_t colon = h_mm.find(':');
    return std::stoi(h_mm.substr(0, colon)) + std::stoi(h_mm.substr(colon + 1)) / 60.0;
}

// Splits at blanks of any number, so the padding of the columns drops out.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Paris (49.0 N, 2.33 E, one hour east of Greenwich, two in summer) on 21 to 23 June 2024.
TEST(Answers, SunTextShowsThePlaceAndEachDaysTimes) {
    // The clock is pinned to the moment asked about, so the answer cannot depend on the day the
    // test runs.
    const RunResult r = answer({"sun", "paris", "--at", "2024-06-21 12:00:00", "--days", "3"},
                               "2024-06-21 12:00:00");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> l = lines_of(r.out);
    // Three lines for the place, then eight for each day: a blank one, the local time, the zone,
    // the heads of the times, Sun, Civil, the heads of the position and the position. That makes
    // 27.
    ASSERT_EQ(l.size(), 3u + 3u * 8u) << r.out;
    EXPECT_EQ(words(l[0]), (std::vector<std::string>{"City", ":", "Paris"}));
    EXPECT_EQ(words(l[1]), (std::vector<std::string>{"Country", ":", "France"}));
    // The place's texts are those of the Sun Info dialog.
    const RunResult screen =
        run_script("F8 \"paris\" F7 Tab " + read_step(sun_item_box(sun_item_longitude)) +
                   read_step(sun_item_box(sun_item_latitude)) + "Esc F10");
    ASSERT_EQ(screen.status, 0) << screen.err;
    const std::vector<std::string> place = screen_lines(screen);
    ASSERT_EQ(place.size(), 2u);
    EXPECT_EQ(words(l[2]), (std::vector<std::string>{"Long", ":", place[0], "Lat", ":", place[1]}));
    // The text is split in two because a hexadecimal escape takes in all the hexadecimal digits
    // after it: written as one, \xB0 would swallow the two zeros.
    EXPECT_EQ(place[1],
              "49\xC2\xB0"
              "00'");
    // The year is shown as years since 1900, so 124 is 2024.
    const char* const dates[] = {"124/06/21 (Fri)", "124/06/22 (Sat)", "124/06/23 (Sun)"};
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(dates[d]);
        // The first line of the day's block: 3, 11 and 19.
        const std::size_t at = 3 + 8 * static_cast<std::size_t>(d);
        EXPECT_EQ(l[at], "");
        EXPECT_EQ(collapsed(l[at + 1]),
                  std::string("Local Time : ") + dates[d] + " 12:00:00 (DST)");
        EXPECT_EQ(collapsed(l[at + 2]), "Local Time = GMT +1.0 +1.0 (DST)");
        EXPECT_EQ(words(l[at + 3]), (std::vector<std::string>{"Rise", "Set", "Day", "len"}));
        // Each row has its own altitude of the Sun, so the one formula checks both: -0.833 degrees
        // for rise and set, -6 for the civil twilight.
        for (const auto& [line, label, h0] :
             {std::tuple<std::size_t, const char*, double>{at + 4, "Sun", -0.833},
              std::tuple<std::size_t, const char*, double>{at + 5, "Civil", -6.0}}) {
            const std::vector<std::string> w = words(l[line]);
            // The label, a colon, the two times and the length; fewer words would be indexed past
            // their end.
            ASSERT_EQ(w.size(), 5u) << l[line];
            EXPECT_EQ(w[0], label);
            EXPECT_EQ(w[1], ":");
            const AlmanacDay expected = almanac(2024, 6, 21 + d, 49.0, 2.3333, h0);
            // The almanac gives UT and the program summer time in Paris, two hours ahead. The
            // difference allowed is three minutes, written as a part of an hour.
            EXPECT_NEAR(clock_hours(w[2]), expected.rise + 2, 3 / 60.0) << l[line];
            EXPECT_NEAR(clock_hours(w[3]), expected.set + 2, 3 / 60.0) << l[line];
            // A length is the difference of two times, so the two hours cancel and are not added.
            EXPECT_NEAR(clock_hours(w[4]), expected.set - expected.rise, 3 / 60.0) << l[line];
        }
        EXPECT_EQ(words(l[at + 6]), (std::vector<std::string>{"Azimuth", "Altitude"}));
        EXPECT_EQ(l[at + 7].rfind("Current Position : ", 0), 0u) << l[at + 7];
    }
}

// Near Moscow (55.75 N, 37.62 E) on the world map (x 0 to 639 for 180 W to 180 E, y 10 to 178
// for 90 N to 90 S, so its centre 0, 0 is at the centre pixel 319, 94):
// x = 319 + 37.62 * 639 / 360 = 385.8, y = 94 - 55.75 * 168 / 180 = 41.97, both truncated.
TEST(Answers, NearbyTextNamesTheCityItsStoredPositionAndThePixel) {
    const std::vector<TableRow> rows = table_rows();
    const int moscow = row_of(rows, "Moscow", "Russia");
    const RunResult r = answer({"nearby", "55.75", "37.62"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> l = lines_of(r.out);
    ASSERT_EQ(l.size(), 3u) << r.out;
    EXPECT_EQ(l[0], "Moscow, Russia (#" + std::to_string(moscow) + ")");
    std::smatch m;
    // Takes a figure with or without a minus and either letter, so this test does not settle how
    // the hemisphere is written, only that figure and letter together give the right place.
    ASSERT_TRUE(std::regex_search(l[1], m,
                                  std::regex(R"(^stored at (-?[\d.]+) ([NS]), (-?[\d.]+) ([EW]))")))
        << l[1];
    // However the hemispheres are said, the position is the table's.
    const double north = m[2] == "N" ? std::stod(m[1]) : -std::stod(m[1]);
    const double east = m[4] == "E" ? std::stod(m[3]) : -std::stod(m[3]);
    EXPECT_NEAR(north, rows[static_cast<std::size_t>(moscow)].latitude, 0.05);
    // The table counts west as positive, so its sign is turned to compare with east. 0.05 is what
    // rounding to one decimal can change.
    EXPECT_NEAR(east, -rows[static_cast<std::size_t>(moscow)].west, 0.05);
    EXPECT_EQ(l[2], "picked on the map 'world' at pixel 385, 41");
}

// A question that has to be refused, with a part of the message expected. A part is enough, so a
// list of nearest names may go on after it.
struct BadCase {
    std::vector<std::string> arguments;
    const char* message;
};

class BadAnswers : public testing::TestWithParam<BadCase> {};

// A refusal leaves the output empty, so a program that reads it cannot take half an answer for a
// whole one; the reason goes to the error stream.
TEST_P(BadAnswers, AreRefusedWithStatusTwo) {
    const RunResult r = answer(GetParam().arguments);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

// The limits come from different types: 1e39 fits a double but not a float, 1e999 not even a
// double. 30 February is well formed but no date. Where an option belongs to another subcommand
// and its value is bad too, as in "--at yesterday" for distance, the unknown option is what has to
// be reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadAnswers,
    testing::Values(
        BadCase{{"distance", "lodnon", "tokyo"},
                "no city begins with 'lodnon' (nearest names: London, Canada"},
        BadCase{{"distance", "paris"}, "distance needs FROM and TO"},
        BadCase{{"waypoints", "paris", "tokyo", "--delta", "abc"},
                "--delta must be a number, not 'abc'"},
        BadCase{{"waypoints", "paris", "tokyo", "--delta", "-5"}, "--delta must be 0 or more"},
        BadCase{{"waypoints", "paris", "tokyo", "--delta"}, "--delta needs a value"},
        BadCase{{"sun", "paris", "--at", "2040-01-01 00:00:00"},
                "--at needs a local time YYYY-MM-DD HH:MM:SS from 1902 to 2037"},
        BadCase{{"sun", "paris", "--at", "2024-02-30 00:00:00"}, "--at needs a local time"},
        BadCase{{"sun", "paris", "--days", "0"}, "--days must be a whole number from 1 to 3660"},
        BadCase{{"sun"}, "sun needs a CITY"}, BadCase{{"sun", "#9999"}, "no table entry #9999"},
        BadCase{{"nearby", "abc", "0"}, "LAT must be a number, not 'abc'"},
        BadCase{{"nearby", "95", "0"}, "LAT must lie from -90 to 90"},
        BadCase{{"nearby", "50", "10", "--map", "nowhere"}, "no map 'nowhere'"},
        BadCase{{"nearby", "-40", "10", "--map", "europe"}, "the point lies outside the map"},
        BadCase{{"cities", "--frobnicate"}, "unknown option '--frobnicate' for cities"},
        // An option of another subcommand, well formed or not.
        BadCase{{"distance", "paris", "tokyo", "--at", "yesterday"},
                "unknown option '--at' for distance"},
        BadCase{{"nearby", "10", "10", "--days", "x"}, "unknown option '--days' for nearby"},
        BadCase{{"cities", "--km"}, "unknown option '--km' for cities"},
        BadCase{{"sun", "paris", "--km"}, "unknown option '--km' for sun"},
        BadCase{{"sun", "paris", "--delta", "5"}, "unknown option '--delta' for sun"},
        BadCase{{"distance", "paris", "tokyo", "--map", "world"},
                "unknown option '--map' for distance"},
        BadCase{{"waypoints", "paris", "tokyo", "--country"},
                "unknown option '--country' for waypoints"},
        BadCase{{"distance", "paris", "tokyo", "--json=yes"}, "--json takes no value"},
        // What a float cannot hold is no tolerance.
        BadCase{{"waypoints", "paris", "tokyo", "--delta", "1e39"}, "--delta is too large"},
        BadCase{{"waypoints", "paris", "tokyo", "--delta", "inf"},
                "--delta must be a number, not 'inf'"},
        BadCase{{"nearby", "1e999", "0"}, "LAT is too large"}));

// A question of the wrong shape ends with the usage of its subcommand.
TEST(Answers, AQuestionOfTheWrongShapeEndsWithItsUsage) {
    // The three shapes are an option of another subcommand, a missing city and an option without
    // its value.
    for (const std::vector<std::string>& question :
         {std::vector<std::string>{"distance", "paris", "tokyo", "--at", "yesterday"},
          std::vector<std::string>{"distance", "paris"},
          std::vector<std::string>{"waypoints", "paris", "tokyo", "--delta"}}) {
        const RunResult r = answer(question);
        EXPECT_EQ(r.status, 2);
        // The line break in the pattern makes sure the usage starts on a line of its own, after
        // the message. The subcommand's name is in it, so the usage of another one would not pass.
        EXPECT_NE(r.err.find("\nUsage: orbisto " + question[0] + " FROM TO"), std::string::npos)
            << r.err;
    }
    // A value that cannot be read is said alone.
    const RunResult r = answer({"distance", "lodnon", "tokyo"});
    EXPECT_EQ(r.err.find("Usage:"), std::string::npos) << r.err;
}

}  // namespace
