/*
 * Tests the settings text and the settings file in two layers. The parse cases run a string over
 * fixed starting values and compare all three fields afterwards. The file tests pass values
 * through write_settings and read_settings in a folder made for each test, and also look at the
 * raw bytes and at what else lies in that folder.
 */
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/case_names.h"

namespace {

SettingsValues defaults() {
    return SettingsValues{1, 50.0f, "world"};
}

// The defaults go in first because a field that is not taken keeps them, except the map name,
// which comes back empty: "" gives 1, 50 and "".
SettingsValues parse(const std::string& text) {
    SettingsValues values = defaults();
    parse_settings(text.data(), text.size(), values);
    return values;
}

struct ParseCase {
    const char* text;
    int16_t use_miles;
    float delta;
    const char* map_name;
};

class SettingsParse : public testing::TestWithParam<ParseCase> {};

// Reading stops at the first bad field: in "5 x world" the 5 is taken, x leaves the delta at 50,
// and world is never reached.
TEST_P(SettingsParse, FieldsUpToTheFirstBadOneAreTaken) {
    const ParseCase& c = GetParam();
    const SettingsValues v = parse(c.text);
    EXPECT_EQ(v.use_miles, c.use_miles);
    EXPECT_FLOAT_EQ(v.waypoint_delta, c.delta);
    EXPECT_STREQ(v.map_name, c.map_name);
}

// 65536 has sixteen zero low bits, so plain narrowing to int16_t would give 0 and switch the unit;
// 32767 is the largest value that fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsParse,
    testing::Values(ParseCase{"1 50 world", 1, 50.0f, "world"},
                    ParseCase{"0 12.6 europe", 0, 12.6f, "europe"},
                    // Any white space separates the fields.
                    ParseCase{"  0\n\t7.5   asiaoce\n", 0, 7.5f, "asiaoce"},
                    // A lone first field: the rest keep their values, the map name stays empty.
                    ParseCase{"5", 5, 50.0f, ""}, ParseCase{"5 x world", 5, 50.0f, ""},
                    ParseCase{"", 1, 50.0f, ""}, ParseCase{"miles 20 world", 1, 50.0f, ""},
                    // A path or an over-long name is not taken as a map name.
                    ParseCase{"1 50 ../etc/passwd", 1, 50.0f, ""},
                    ParseCase{"1 50 a\\b", 1, 50.0f, ""},
                    // A units flag beyond 16 bits stays non-zero.
                    ParseCase{"65536 10 world", 32767, 10.0f, "world"}),
    CaseIndexName());

// With its terminating null, the 79-character name needs 80 bytes. A longer one is refused whole,
// not cut.
TEST(SettingsParse, MapNameOfSeventyNineCharactersIsTakenEightyIsNot) {
    const std::string name79(79, 'm');
    EXPECT_EQ(std::string(parse("1 50 " + name79).map_name), name79);
    EXPECT_STREQ(parse("1 50 " + std::string(80, 'm')).map_name, "");
}

class SettingsFile : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep test processes running at the same time out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("orbisto_settings_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        path = dir / "orbisto.env";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir;
    std::filesystem::path path;
};

// The defaults read into differ from the written values in every field, so each check proves that
// the field came from the file.
TEST_F(SettingsFile, WrittenLineHasNoLineEndAndTheDeltaRounded) {
    SettingsValues v{0, 12.6f, "europe"};
    ASSERT_TRUE(write_settings(path, v));
    EXPECT_EQ(contents(), "0 13 europe");
    SettingsValues back = defaults();
    ASSERT_TRUE(read_settings(path, back));
    EXPECT_EQ(back.use_miles, 0);
    EXPECT_FLOAT_EQ(back.waypoint_delta, 13.0f);
    EXPECT_STREQ(back.map_name, "europe");
    // Nothing but the settings file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// Unlike empty text, a missing file must not clear the map name.
TEST_F(SettingsFile, MissingFileIsNotReadAndLeavesTheValues) {
    SettingsValues v = defaults();
    EXPECT_FALSE(read_settings(path, v));
    EXPECT_STREQ(v.map_name, "world");
}

TEST_F(SettingsFile, FailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(write_settings(path, SettingsValues{1, 50.0f, "world"}));
    // A file size limit of one byte makes the write of the new line fail (as a full disk would);
    // the old line must survive, and no temporary stays.
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // Exceeding the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
    // write fail with an error instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit one_byte = old_limit;
    // Only the soft limit drops, so an unprivileged process may raise it again.
    one_byte.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &one_byte), 0);
    const bool written = write_settings(path, SettingsValues{0, 99.0f, "europe"});
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    // The limit and handler are process-wide, so both are restored before the checks, which may
    // print or write files.
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(contents(), "1 50 world");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

}  // namespace
