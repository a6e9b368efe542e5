// The answers without the screen (`orbisto distance`, `waypoints`, `sun`, `nearby`, `cities`):
// for random questions the same digits as the screen shows when a key script asks the same thing,
// JSON that parses and carries every figure, and bad arguments refused with status 2.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "map/map_mode_layout.h"
#include "nav/route_report_layout.h"
#include "platform/host/cp437.h"
#include "support/sun_boxes.h"

namespace {

using nlohmann::json;

RunResult answer(std::vector<std::string> arguments, const std::string& clock = "") {
    RunOptions options;
    options.arguments = std::move(arguments);
    if (!clock.empty()) options.env = {{"ORBISTO_CLOCK", clock}};
    return run_orbisto(options);
}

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
        const std::string text = cp437_to_utf8(line);
        const std::size_t first = text.find_first_not_of(' ');
        lines.push_back(first == std::string::npos ? "" : text.substr(first));
    }
    return lines;
}

std::string repeat(const std::string& key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key + " ";
    return keys;
}

// List mode with table entry a as From and b as To.
std::string choose_pair(int a, int b) {
    return "F8 Home " + repeat("Down", a) + "F1 Home " + repeat("Down", b) + "F2 ";
}

std::string text_of(const json& j, const char* key) {
    return j.at(key).get<std::string>();
}

std::vector<std::pair<int, int>> random_pairs(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> city(0, shipped_city_count() - 1);
    std::vector<std::pair<int, int>> pairs;
    while (static_cast<int>(pairs.size()) < count) {
        const int a = city(random), b = city(random);
        if (a != b) pairs.emplace_back(a, b);
    }
    return pairs;
}

TEST(Answers, DistanceAndHeadingAreTheDigitsOfListMode) {
    for (const auto& [a, b] : random_pairs(6, 11)) {
        for (const char* units : {"--mi", "--km"}) {
            const json j =
                answer_json({"distance", "#" + std::to_string(a), "#" + std::to_string(b), units});
            const std::string keys = std::string(units[2] == 'k' ? "F8 F3 F8 " : "") +
                                     choose_pair(a, b) +
                                     read_step(route_report_layout.distance_line) +
                                     read_step(route_report_layout.via_line) + "F10";
            const RunResult screen = run_script(keys);
            ASSERT_EQ(screen.status, 0) << screen.err;
            const std::vector<std::string> lines = screen_lines(screen);
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0], "Distance: " + text_of(j, "distance_text")) << a << " " << b;
            EXPECT_NE(lines[1].find(text_of(j, "heading_text")), std::string::npos)
                << lines[1] << " / " << text_of(j, "heading_text");
            EXPECT_EQ(lines[1].rfind("Heading:", 0), 0u) << lines[1];
        }
    }
}

TEST(Answers, WayPointsAreTheListAndFiguresOfListMode) {
    // Long routes over well-filled land, and random ones (which may have no way points).
    std::vector<std::pair<int, int>> pairs = {
        {find_city("London", "United Kingdom"), find_city("Tokyo", "Japan")},
        {find_city("Paris", "France"), find_city("Moscow", "Russia")}};
    for (const auto& p : random_pairs(3, 23)) pairs.push_back(p);
    for (const auto& [a, b] : pairs) {
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        const json j = answer_json({"waypoints", "#" + std::to_string(a), "#" + std::to_string(b),
                                    "--delta", "80", "--mi"});
        const json& list = j.at("waypoints");
        const int shown = std::min<int>(static_cast<int>(list.size()), 4);
        std::string keys = choose_pair(a, b) + "Tab Tab Backspace Backspace Backspace \"80\" " +
                           "ShiftTab ShiftTab F4 " +
                           read_step(route_report_layout.waypoint_count_line);
        for (int k = 0; k < shown; ++k)
            keys += read_step(route_report_layout.via_line) +
                    read_step(route_report_layout.waypoint_distance_line) +
                    read_step(route_report_layout.waypoint_detour_line) + "Down ";
        const RunResult screen = run_script(keys + "F10");
        ASSERT_EQ(screen.status, 0) << screen.err;
        const std::vector<std::string> lines = screen_lines(screen);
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

TEST(Answers, SunIsWhatTheDialogShows) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> city(0, shipped_city_count() - 1);
    std::uniform_int_distribution<int> month(1, 12), day(1, 28), hour(0, 23), minute(0, 59);
    for (int n = 0; n < 6; ++n) {
        // The table holds code page 437: 0xA1 is the accented i.
        const int c = n == 0 ? find_city("Reykjav\xA1k", "Iceland") : city(random);
        ASSERT_GE(c, 0);
        char moment[32];
        std::snprintf(moment, sizeof moment, "%04d-%02d-%02d %02d:%02d:00", 1995 + n * 7,
                      month(random), day(random), hour(random), minute(random));
        const json j = answer_json({"sun", "#" + std::to_string(c), "--at", moment});
        const json& d = j.at("days").at(0);
        // The zone line comes with the first key in the dialog; Tab changes nothing else.
        std::string keys = "F8 Home " + repeat("Down", c) + "F7 Tab ";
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
    int cx = 320, cy = 100;
    while (x - cx >= 10) keys += "\"'\" ", cx += 10;
    while (cx - x >= 10) keys += "\";\" ", cx -= 10;
    while (cy - y >= 10) keys += "\"]\" ", cy -= 10;
    while (y - cy >= 10) keys += "\">\" ", cy += 10;
    for (; cx < x; ++cx) keys += "\"6\" ";
    for (; cx > x; --cx) keys += "\"4\" ";
    for (; cy > y; --cy) keys += "\"8\" ";
    for (; cy < y; ++cy) keys += "\"2\" ";
    return keys;
}

TEST(Answers, NearbyIsTheCityNearByPicks) {
    const std::pair<const char*, const char*> points[] = {
        {"51.5", "-0.1"}, {"-33.9", "151.2"}, {"40.4", "-3.7"}, {"64", "-150"}, {"-1", "37"}};
    for (const auto& [lat, lon] : points) {
        const json j = answer_json({"nearby", lat, lon});
        const int x = j.at("screen_x"), y = j.at("screen_y");
        const RunResult screen = run_script(cursor_to(x, y) + "F7 wait 200 " +
                                            read_step(map_mode_layout.place_line) + "F10");
        ASSERT_EQ(screen.status, 0) << screen.err;
        const std::vector<std::string> l = screen_lines(screen);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0], text_of(j.at("city"), "text")) << lat << " " << lon;
    }
}

TEST(Answers, CitiesWalkTheTableAsTheSearchDoes) {
    const json all = answer_json({"cities"});
    EXPECT_EQ(all.at("cities").size(), static_cast<std::size_t>(shipped_city_count()));
    const json london = answer_json({"cities", "LONDON"});
    ASSERT_EQ(london.at("cities").size(), 2u);
    EXPECT_EQ(text_of(london.at("cities")[0], "country"), "Canada");
    EXPECT_EQ(text_of(london.at("cities")[1], "country"), "United Kingdom");
    const json japan = answer_json({"cities", "japan", "--country"});
    for (const json& c : japan.at("cities")) EXPECT_EQ(text_of(c, "country"), "Japan");
    EXPECT_GE(japan.at("cities").size(), 5u);
}

TEST(Answers, AnAmbiguousNameTakesTheFirstAndSaysTheOthers) {
    const RunResult text = answer({"distance", "london", "paris"});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("From: London, Canada"), std::string::npos) << text.out;
    EXPECT_NE(text.err.find("also matches London, United Kingdom"), std::string::npos) << text.err;
    const json j = answer_json({"distance", "london", "paris"});
    EXPECT_EQ(text_of(j.at("also_matched").at("from")[0], "country"), "United Kingdom");
    const json narrowed = answer_json({"distance", "London, united", "paris"});
    EXPECT_EQ(text_of(narrowed.at("from"), "country"), "United Kingdom");
    EXPECT_FALSE(narrowed.contains("also_matched"));
}

// Every figure of the text output is in the JSON, as a number beside the screen's text.
TEST(Answers, JsonCarriesEveryFigure) {
    const json d = answer_json({"distance", "paris", "tokyo"});
    for (const char* key : {"distance", "heading_deg"}) EXPECT_TRUE(d.at(key).is_number()) << key;
    for (const char* key : {"distance_text", "heading_text", "units"})
        EXPECT_TRUE(d.at(key).is_string()) << key;
    const json s = answer_json({"sun", "paris", "--at", "2024-06-15 12:00:00", "--days", "3"});
    ASSERT_EQ(s.at("days").size(), 3u);
    EXPECT_EQ(text_of(s.at("days")[1], "local_time"), "2024-06-16T12:00:00");
    for (const char* key : {"azimuth_deg", "altitude_deg", "zone_hours"})
        EXPECT_TRUE(s.at("days")[0].at(key).is_number()) << key;
    EXPECT_TRUE(s.at("days")[0].at("sun").at("first_hours").is_number());
    // --json-lines: one object a line.
    const RunResult lines = answer({"sun", "paris", "--days", "4", "--json-lines"});
    ASSERT_EQ(lines.status, 0) << lines.err;
    std::size_t count = 0;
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

struct BadCase {
    std::vector<std::string> arguments;
    const char* message;
};

class BadAnswers : public testing::TestWithParam<BadCase> {};

TEST_P(BadAnswers, AreRefusedWithStatusTwo) {
    const RunResult r = answer(GetParam().arguments);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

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
    for (const std::vector<std::string>& question :
         {std::vector<std::string>{"distance", "paris", "tokyo", "--at", "yesterday"},
          std::vector<std::string>{"distance", "paris"},
          std::vector<std::string>{"waypoints", "paris", "tokyo", "--delta"}}) {
        const RunResult r = answer(question);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("\nUsage: orbisto " + question[0] + " FROM TO"), std::string::npos)
            << r.err;
    }
    // A value that cannot be read is said alone.
    const RunResult r = answer({"distance", "lodnon", "tokyo"});
    EXPECT_EQ(r.err.find("Usage:"), std::string::npos) << r.err;
}

}  // namespace
