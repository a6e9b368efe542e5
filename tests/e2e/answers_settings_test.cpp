// The answers where a question leans on the settings, the user's own cities or the ends of what
// the program holds: the same choice as the screen makes for the same text and settings, limits
// said plainly, and figures written as they are held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "nav/route_report_layout.h"
#include "platform/host/cp437.h"
#include "support/screen_boxes.h"

namespace {

using nlohmann::json;

// The program's answer with a settings file and custom cities of its own.
struct Files {
    std::string settings;  // orbisto.env; empty: none
    std::string cities;    // orbisto.dat; empty: none
};

RunResult ask(const Files& files, std::vector<std::string> arguments) {
    auto dat = std::make_shared<TempDir>();
    auto cwd = std::make_shared<TempDir>();
    if (!files.settings.empty()) dat->write("orbisto.env", files.settings);
    if (!files.cities.empty()) cwd->write("orbisto.dat", files.cities);
    RunOptions options;
    options.arguments = std::move(arguments);
    options.env = {{"ORBISTO_DAT_DIR", dat->path().string()}};
    options.cwd = cwd->path();
    RunResult r = run_orbisto(options);
    r.owned_dat_dir = dat;
    r.owned_cwd = cwd;
    return r;
}

json ask_json(const Files& files, std::vector<std::string> arguments) {
    arguments.push_back("--json");
    const RunResult r = ask(files, arguments);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 ? json::parse(r.out) : json();
}

// The key script run with the same settings and custom cities.
RunResult screen(const Files& files, const std::string& keys) {
    TempDir dat;
    TempDir cwd;
    if (!files.settings.empty()) dat.write("orbisto.env", files.settings);
    if (!files.cities.empty()) cwd.write("orbisto.dat", files.cities);
    return run_script(keys + " F10", {{"ORBISTO_DAT_DIR", dat.path().string()}}, cwd.path());
}

std::string screen_line(const std::string& cp437) {
    const std::string text = cp437_to_utf8(cp437);
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

std::string repeat(const std::string& key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key + " ";
    return keys;
}

// ---- A name ending in a blank

const Files quell_cities{"",
                         "Quellmo/Q/47.5/-8.5/1/n\nQuell/Q/46.5/-9.5/1/n\nQuell Ost/Q/46/-9/1/n\n"};

class BlankEnded : public testing::TestWithParam<const char*> {};

// The From line after typing the text in list mode and F1 is the From of the answer.
TEST_P(BlankEnded, NamesTheCityTheScreenSelects) {
    const std::string text = GetParam();
    const json j = ask_json(quell_cities, {"distance", text, "#0"});
    const RunResult s =
        screen(quell_cities, "F8 \"" + text + "\" F1 " + read_step(route_report_layout.from_line));
    ASSERT_EQ(s.status, 0) << s.err;
    ASSERT_EQ(s.readout.size(), 1u);
    EXPECT_EQ(j.at("from").at("text").get<std::string>(), screen_line(s.readout[0])) << text;
}

INSTANTIATE_TEST_SUITE_P(Texts, BlankEnded,
                         testing::Values("quell ", "QUELL ", "quell", "quellmo ", "quell o",
                                         "quell ost "));

TEST(BlankEnded, IsKeptByEveryQuestionThatTakesACity) {
    for (const std::vector<std::string>& question :
         {std::vector<std::string>{"distance", "quell ", "#0"},
          std::vector<std::string>{"waypoints", "quell ", "#0"},
          std::vector<std::string>{"sun", "quell ", "--at", "2024-06-15 12:00:00"}}) {
        const json j = ask_json(quell_cities, question);
        const json& city = question[0] == "sun" ? j : j.at("from");
        EXPECT_EQ(city.at("name"), "Quell") << question[0];
        // Quell Ost also begins "Quell ": the answer says so.
        EXPECT_TRUE(j.contains("also_matched")) << question[0];
    }
}

// ---- The tolerance the settings give

struct ToleranceCase {
    const char* settings;
    const char* units;  // "" for the settings' own
    float delta;        // what the screen searches with
    const char* unit;
};

class DefaultTolerance : public testing::TestWithParam<ToleranceCase> {};

// The way points of the answer are those F4 finds with the same settings (F3 first for the other
// unit), and the answer gives the tolerance the field shows.
TEST_P(DefaultTolerance, IsWhatTheScreenSearchesWith) {
    const ToleranceCase& c = GetParam();
    const Files files{c.settings, ""};
    const int a = find_city("Astana", "Kazakhstan");
    const int b = find_city("Lille", "France");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    std::vector<std::string> question = {"waypoints", "#" + std::to_string(a),
                                         "#" + std::to_string(b)};
    if (*c.units != '\0') question.emplace_back(c.units);
    const json j = ask_json(files, question);
    EXPECT_EQ(j.at("delta").get<double>(), static_cast<double>(c.delta)) << c.settings;
    EXPECT_EQ(j.at("units"), c.unit);

    const bool switch_units = *c.units != '\0';
    const std::string keys = "F8 Home " + repeat("Down", a) + "F1 Home " + repeat("Down", b) +
                             "F2 " + (switch_units ? "F3 " : "") + "F4 " +
                             read_step(route_report_layout.waypoint_count_line);
    const RunResult s = screen(files, keys);
    ASSERT_EQ(s.status, 0) << s.err;
    ASSERT_EQ(s.readout.size(), 1u);
    EXPECT_EQ(screen_line(s.readout[0]), "Way Pts: " + std::to_string(j.at("waypoints").size()))
        << c.settings << " " << c.units;

    // The text says the same tolerance.
    const RunResult text = ask(files, question);
    char within[64];
    std::snprintf(within, sizeof within, "within %.0f %s\n", static_cast<double>(c.delta), c.unit);
    EXPECT_NE(text.out.find(within), std::string::npos) << text.out;
}

INSTANTIATE_TEST_SUITE_P(Settings, DefaultTolerance,
                         testing::Values(ToleranceCase{"0 137 world", "--mi", 85.0f, "mi"},
                                         ToleranceCase{"1 50 world", "--km", 80.0f, "km"},
                                         ToleranceCase{"5 60 world", "", 60.0f, "mi"},
                                         ToleranceCase{"5 60 world", "--mi", 60.0f, "mi"},
                                         ToleranceCase{"-2 60 world", "--km", 97.0f, "km"},
                                         ToleranceCase{"0 100 world", "--km", 100.0f, "km"}));

// ---- The end of the clock

TEST(SunDays, PastTheLastMomentOfTheClockAreRefusedWhole) {
    const RunResult r = ask({}, {"sun", "paris", "--at", "2037-12-30 12:00:00", "--days", "40"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("at most 20 days"), std::string::npos) << r.err;
    // The days that fit are all shown, each a day later than the one before, none wrapped round.
    for (const char* city : {"paris", "tokyo", "#0"}) {
        const json j = ask_json({}, {"sun", city, "--at", "2037-12-30 12:00:00", "--days", "20"});
        const json& days = j.at("days");
        ASSERT_EQ(days.size(), 20u) << city;
        for (std::size_t k = 1; k < days.size(); ++k)
            EXPECT_GT(days[k].at("local_time").get<std::string>(),
                      days[k - 1].at("local_time").get<std::string>())
                << city << " day " << k;
    }
}

// ---- Dates and numbers

TEST(SunAt, ABareDateIsItsMidnight) {
    const json bare = ask_json({}, {"sun", "paris", "--at", "2024-06-15"});
    const json midnight = ask_json({}, {"sun", "paris", "--at", "2024-06-15 00:00:00"});
    EXPECT_EQ(bare, midnight);
    EXPECT_EQ(bare.at("days").at(0).at("local_time"), "2024-06-15T00:00:00");
    const RunResult bad = ask({}, {"sun", "paris", "--at", "2024-6-15"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--at needs a local time"), std::string::npos) << bad.err;
}

TEST(Numbers, TooSmallForADoubleAreReadAsTheNearestOne) {
    const json tiny = ask_json({}, {"nearby", "1e-320", "-1e-400"});
    const json zero = ask_json({}, {"nearby", "0", "0"});
    EXPECT_EQ(tiny.at("city"), zero.at("city"));
    const json w = ask_json({}, {"waypoints", "paris", "tokyo", "--delta", "1e-320"});
    EXPECT_EQ(w.at("delta"), 0.0);
}

// "-.5" is a number, not an option, wherever a number goes.
TEST(Numbers, NegativeWithoutALeadingZeroAreNumbers) {
    EXPECT_EQ(ask_json({}, {"nearby", "-.5", "-.5"}), ask_json({}, {"nearby", "-0.5", "-0.5"}));
    const RunResult r = ask({}, {"waypoints", "paris", "tokyo", "--delta", "-.5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--delta must be 0 or more"), std::string::npos) << r.err;
}

// An option given twice: the last one counts.
TEST(RepeatedOptions, TheLastCounts) {
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs = {
        {{"sun", "paris", "--at", "2024-01-01", "--at", "2024-06-15 12:00:00"},
         {"sun", "paris", "--at", "2024-06-15 12:00:00"}},
        {{"waypoints", "paris", "tokyo", "--delta", "5", "--delta", "90"},
         {"waypoints", "paris", "tokyo", "--delta", "90"}},
        {{"distance", "paris", "tokyo", "--km", "--mi"}, {"distance", "paris", "tokyo", "--mi"}},
        {{"distance", "paris", "tokyo", "--mi", "--km"}, {"distance", "paris", "tokyo", "--km"}},
        {{"nearby", "50", "10", "--map", "world", "--map", "europe"},
         {"nearby", "50", "10", "--map", "europe"}}};
    for (const auto& [twice, once] : pairs)
        EXPECT_EQ(ask_json({}, twice), ask_json({}, once)) << twice[0];
}

// Every figure held as a float is written with the fewest digits that read back to it.
TEST(Numbers, HeldAsFloatsAreWrittenShortest) {
    const std::vector<std::vector<std::string>> questions = {
        {"distance", "paris", "tokyo", "--json"},
        {"waypoints", "london, u", "tokyo", "--json"},
        {"nearby", "-33.9", "151.2", "--json"},
        {"cities", "new", "--json"}};
    const std::regex field(
        R"re("(latitude_deg_north|longitude_deg_west|distance|detour|percent|delta)":(-?[0-9.e+-]+))re");
    for (const auto& question : questions) {
        const RunResult r = ask({}, question);
        ASSERT_EQ(r.status, 0) << r.err;
        int seen = 0;
        for (auto m = std::sregex_iterator(r.out.begin(), r.out.end(), field);
             m != std::sregex_iterator(); ++m, ++seen) {
            const std::string number = (*m)[2];
            const float value = std::strtof(number.c_str(), nullptr);
            // No shorter text reads back to the same float.
            char shorter[32];
            int digits = 1;
            for (; digits < 9; ++digits) {
                std::snprintf(shorter, sizeof shorter, "%.*g", digits, static_cast<double>(value));
                if (std::strtof(shorter, nullptr) == value) break;
            }
            std::string significant = number;
            significant.erase(std::remove_if(significant.begin(), significant.end(),
                                             [](char c) { return c == '-' || c == '.'; }),
                              significant.end());
            significant.erase(0, significant.find_first_not_of('0'));
            while (significant.size() > 1 && significant.back() == '0') significant.pop_back();
            EXPECT_LE(significant.size(), static_cast<std::size_t>(digits))
                << (*m)[1] << " " << number << " in " << question[0];
        }
        EXPECT_GT(seen, 0) << question[0];
    }
}

// ---- Places and columns

struct NearbyCase {
    const char* latitude;
    const char* longitude;
};

class NearbyText : public testing::TestWithParam<NearbyCase> {};

// The text's "stored at" says the table's position with the right hemispheres.
TEST_P(NearbyText, GivesTheStoredPlaceWithItsHemispheres) {
    const NearbyCase& c = GetParam();
    const json j = ask_json({}, {"nearby", c.latitude, c.longitude});
    const double north = j.at("city").at("latitude_deg_north");
    const double west = j.at("city").at("longitude_deg_west");
    char expected[96];
    std::snprintf(expected, sizeof expected, "stored at %.1f %c, %.1f %c\n", std::fabs(north),
                  north < 0 ? 'S' : 'N', std::fabs(west), west < 0 ? 'E' : 'W');
    const RunResult text = ask({}, {"nearby", c.latitude, c.longitude});
    EXPECT_NE(text.out.find(expected), std::string::npos) << text.out << " / " << expected;
}

INSTANTIATE_TEST_SUITE_P(Points, NearbyText,
                         testing::Values(NearbyCase{"-33.9", "151.2"}, NearbyCase{"51.5", "-0.1"},
                                         NearbyCase{"40.7", "-74"}, NearbyCase{"-23.5", "-46.6"},
                                         NearbyCase{"35.7", "139.7"}));

// A way point from a country with a long name: every column still starts where its heading does.
TEST(WaypointColumns, AreAsWideAsTheirLongestEntry) {
    const Files files{"",
                      "Alpha/Xland/10/-40/0/n\nOmega/Xland/10/-60/0/n\n"
                      "Middleton/The Most Serene Republic of Somewhere Far/10.05/-50/0/n\n"};
    const RunResult r = ask(files, {"waypoints", "alpha", "omega", "--delta", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(r.out.substr(at, end - at));
    ASSERT_GE(lines.size(), 3u) << r.out;
    EXPECT_NE(r.out.find("Middleton, The Most Serene Republic"), std::string::npos) << r.out;
    const std::string& header = lines[1];
    for (const char* column : {"Position", "Way Pt Dist", "Way Pt Delta"}) {
        const std::size_t x = header.find(column);
        ASSERT_NE(x, std::string::npos) << header;
        for (std::size_t k = 2; k < lines.size(); ++k) {
            ASSERT_GT(lines[k].size(), x) << lines[k];
            EXPECT_EQ(lines[k][x - 1], ' ') << column << ": " << lines[k];
            EXPECT_NE(lines[k][x], ' ') << column << ": " << lines[k];
        }
    }
}

// ---- A table too small for the user's cities

TEST(CustomCities, PastTheTableAreCounted) {
    std::string cities;
    for (int k = 0; k < 600; ++k)
        cities += "Town" + std::to_string(k) + "/Xland/" + std::to_string(k % 80) + "/" +
                  std::to_string(k % 170) + "/0/n\n";
    const RunResult r = ask({"", cities}, {"cities", "town59"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("orbisto: 22 custom cities left out (the table holds 578)"),
              std::string::npos)
        << r.err;
    // Town590 to Town599 found no slot; Town59 did.
    EXPECT_NE(r.out.find("Town59 "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Town590"), std::string::npos) << r.out;
}

}  // namespace
