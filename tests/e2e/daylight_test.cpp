// Day and night on the map of the real program, headless: the world map at the June solstice noon
// as a golden, the key, the option and the variable showing the same screen, F5 and a route drawn
// twice leaving it as it was; and `orbisto daylight` against an independent reckoning of the Sun.
#include "sun/daylight.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/golden.h"
#include "support/golden_picture.h"
#include "support/solar_reference.h"

namespace {

using nlohmann::json;

const std::filesystem::path golden_dir = std::filesystem::path(ORBISTO_TEST_DATA_DIR) / "e2e";
constexpr const char* solstice_noon = "2026-06-21 12:00:00";

struct Shots {
    RunResult run;
    std::vector<GoldenPicture> pictures;
};

// Runs the keys, in which each "SHOT" becomes a shot of its own, and reads the shots back.
Shots run_with_shots(const std::string& keys, std::vector<std::string> arguments,
                     std::vector<std::pair<std::string, std::optional<std::string>>> env) {
    static int run_number = 0;
    TempDir out;
    std::string script;
    std::vector<std::filesystem::path> files;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = keys.find("SHOT", from);
        script += keys.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (at == std::string::npos) break;
        files.push_back(out.path() / ("shot" + std::to_string(++run_number) + ".png"));
        script += "shot " + files.back().string();
        from = at + 4;
    }
    RunOptions options;
    options.keys = script;
    options.arguments = std::move(arguments);
    options.env = std::move(env);
    options.env.emplace_back("ORBISTO_CLOCK", solstice_noon);
    Shots shots{run_orbisto(options), {}};
    EXPECT_EQ(shots.run.status, 0) << shots.run.err;
    for (const auto& file : files) {
        GoldenPicture picture;
        EXPECT_TRUE(read_png_picture(file, picture)) << file;
        shots.pictures.push_back(picture);
    }
    return shots;
}

bool same(const GoldenPicture& a, const GoldenPicture& b) {
    return compare_pictures(a, b).none();
}

TEST(DaylightOnTheMap, TheWorldAtTheJuneSolsticeNoon) {
    TempDir out;
    const std::string shot = (out.path() / "daylight.png").string();
    RunOptions options;
    options.keys = "shot " + shot + " F10";
    options.env = {{"ORBISTO_CLOCK", solstice_noon}, {"ORBISTO_DAYLIGHT", "1"}};
    const RunResult r = run_orbisto(options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(png_matches_golden(shot, golden_dir / "daylight_world.png"));
}

TEST(DaylightOnTheMap, TheKeyTheOptionAndTheVariableShowTheSameScreen) {
    const Shots plain = run_with_shots("SHOT \"0\" SHOT \"0\" SHOT F10", {}, {});
    ASSERT_EQ(plain.pictures.size(), 3u);
    const Shots option = run_with_shots("SHOT F10", {"--daylight"}, {});
    const Shots variable = run_with_shots("SHOT F10", {}, {{"ORBISTO_DAYLIGHT", "1"}});
    const Shots chosen_off = run_with_shots("SHOT F10", {}, {{"ORBISTO_DAYLIGHT", "0"}});
    ASSERT_EQ(option.pictures.size(), 1u);
    ASSERT_EQ(variable.pictures.size(), 1u);
    ASSERT_EQ(chosen_off.pictures.size(), 1u);
    EXPECT_FALSE(same(plain.pictures[0], plain.pictures[1]));
    EXPECT_TRUE(same(plain.pictures[1], option.pictures[0]));
    EXPECT_TRUE(same(plain.pictures[1], variable.pictures[0]));
    // The key again takes it all away.
    EXPECT_TRUE(same(plain.pictures[0], plain.pictures[2]));
    EXPECT_TRUE(same(plain.pictures[0], chosen_off.pictures[0]));
}

TEST(DaylightOnTheMap, ClrMapAndARouteDrawnTwiceLeaveTheScreenAsItWas) {
    // From Lima to Tokyo, the route drawn and drawn again, then ClrMap; the cursor moved first so
    // that it stands on the screen too.
    const Shots s = run_with_shots(
        "\"lima\" F1 \"tokyo\" F2 \"6\" SHOT F3 SHOT F3 SHOT F5 \"6\" \"4\" SHOT F10", {},
        {{"ORBISTO_DAYLIGHT", "1"}});
    ASSERT_EQ(s.pictures.size(), 4u);
    EXPECT_FALSE(same(s.pictures[0], s.pictures[1]));
    EXPECT_TRUE(same(s.pictures[0], s.pictures[2]));
    EXPECT_TRUE(same(s.pictures[0], s.pictures[3]));
}

TEST(DaylightOnTheMap, AVariableOtherThanOneOrZeroIsSaidAndLeavesItOff) {
    const Shots s = run_with_shots("SHOT F10", {}, {{"ORBISTO_DAYLIGHT", "yes"}});
    const Shots off = run_with_shots("SHOT F10", {}, {});
    EXPECT_NE(s.run.err.find("ORBISTO_DAYLIGHT=yes"), std::string::npos) << s.run.err;
    ASSERT_EQ(s.pictures.size(), 1u);
    ASSERT_EQ(off.pictures.size(), 1u);
    EXPECT_TRUE(same(s.pictures[0], off.pictures[0]));
}

RunResult answer(std::vector<std::string> arguments) {
    RunOptions options;
    options.arguments = std::move(arguments);
    return run_orbisto(options);
}

// The phase of the independent Sun at a place, or "" within a degree of a threshold.
std::string reference_phase(const ReferenceSun& ref, double latitude, double east) {
    const double altitude = sun_altitude_from({ref.latitude, ref.longitude, 1.0}, latitude, east);
    for (const double edge : {-0.85, -6.0})
        if (std::fabs(altitude - edge) < 1.0) return "";
    return altitude > -0.85 ? "day" : (altitude > -6.0 ? "civil twilight" : "night");
}

TEST(DaylightAnswer, TheSubsolarPointAndThePhasesAgreeWithTheReferenceSun) {
    struct Case {
        const char* at;
        std::time_t clock;
    };
    const Case cases[] = {{"2026-06-21 12:00:00", utc_clock(2026, 6, 21, 12)},
                          {"2026-12-21 06:30:00", utc_clock(2026, 12, 21, 6, 30)},
                          {"2026-03-20 18:00:00", utc_clock(2026, 3, 20, 18)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        const RunResult r = answer({"daylight", "--at", c.at, "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        const json j = json::parse(r.out);
        const ReferenceSun ref = reference_subsolar_point(c.clock);
        EXPECT_NEAR(j["subsolar"]["latitude_deg_north"].get<double>(), ref.latitude, 0.1);
        EXPECT_NEAR(std::remainder(
                        j["subsolar"]["longitude_deg_east"].get<double>() - ref.longitude, 360.0),
                    0.0, 0.25);
        ASSERT_GE(j["cities"].size(), 6u);
        int checked = 0;
        for (const json& city : j["cities"]) {
            const std::string expected =
                reference_phase(ref, city["latitude_deg_north"].get<double>(),
                                -city["longitude_deg_west"].get<double>());
            if (expected.empty()) continue;
            EXPECT_EQ(city["phase"].get<std::string>(), expected) << city.dump();
            ++checked;
        }
        EXPECT_GE(checked, 4);
    }
}

TEST(DaylightAnswer, NamedCitiesInTextAndABadOneRefused) {
    const RunResult r =
        answer({"daylight", "sydney", "London, United", "montr", "--at", solstice_noon});
    ASSERT_EQ(r.status, 0) << r.err;
    // The columns: each name padded to 40 characters (one for each character of UTF-8, however
    // many bytes it takes), the altitude in the 7 after them.
    EXPECT_NE(r.out.find("\nCity" + std::string(36, ' ') + "Altitude  Phase\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nSydney, Australia" + std::string(23, ' ') + "  -62.5   night\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nMontr\u00e9al, Canada" + std::string(24, ' ') + "   27.4   day\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Time     : 2026-06-21T12:00:00Z"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Sun over : 23.4 N, 0.5 E"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Sydney, Australia"), std::string::npos);
    EXPECT_NE(r.out.find("night"), std::string::npos);
    EXPECT_NE(r.out.find("London, United Kingdom"), std::string::npos);
    EXPECT_EQ(r.out.find("Tokyo"), std::string::npos);  // only the cities named

    const RunResult bad = answer({"daylight", "Xqzzy"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("no city begins with 'Xqzzy'"), std::string::npos) << bad.err;
    const RunResult bad_time = answer({"daylight", "--at", "noon"});
    EXPECT_EQ(bad_time.status, 2);
}

}  // namespace
