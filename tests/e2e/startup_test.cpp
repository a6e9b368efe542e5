// Start-up and shut-down of the real program: the progress lines, the settings file read and
// written back, the fatal and abort paths as a parent process sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_fixture.h"
#include "map/map_mode_layout.h"
#include "support/screen_boxes.h"

namespace {

std::string progress_lines(int custom, int standard) {
    return "One moment please...\nCustom cities: " + std::to_string(custom) +
           "\nStandard cities: " + std::to_string(standard) + "\n";
}

TEST(Startup, WithoutSettingsPrintsTheCountsAndQuitWritesTheDefaults) {
    const RunResult r = run_script("F10");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, progress_lines(0, shipped_city_count()));
    EXPECT_EQ(read_file(r.dat_dir / "orbisto.env"), "1 50 world");
    // Only the settings file is left in the settings folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.dat_dir), {}), 1);
}

TEST(Startup, SettingsAreReadAndWrittenBackRounded) {
    TempDir dat;
    dat.write("orbisto.env", "0 12.6 europe");
    // List mode shows kilometres (F3 offers "Mi") and the tolerance field 13.
    const RunResult r =
        run_script("F8 read 136 191 48 small F10", {{"ORBISTO_DAT_DIR", dat.path().string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.readout.size(), 1u);
    EXPECT_EQ(r.readout[0], "Mi");
    EXPECT_EQ(read_file(dat / "orbisto.env"), "0 13 europe");
}

TEST(Startup, ALoneUnitsFieldKeepsTheOtherDefaults) {
    TempDir dat;
    dat.write("orbisto.env", "5");
    const RunResult r = run_script("F10", {{"ORBISTO_DAT_DIR", dat.path().string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    // The unread map name has no files: one bell, then the world map is shown instead.
    EXPECT_EQ(r.out, progress_lines(0, shipped_city_count()) + "\a");
    EXPECT_EQ(read_file(dat / "orbisto.env"), "5 50 world");
}

TEST(Startup, MissingGraphicsIsTheOnlyOutput) {
    const RunResult r = run_script("F10", {{"ORBISTO_VIDEO", "none"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Fatal error: Init failed - CGAGRAPH not loaded ?\n");
    EXPECT_FALSE(std::filesystem::exists(r.dat_dir / "orbisto.env"));
}

TEST(Startup, UnwritableSettingsStillEndNormally) {
    TempDir dat;
    // A folder where the settings file should be: it cannot be replaced.
    std::filesystem::create_directory(dat / "orbisto.env");
    const RunResult r = run_script("F10", {{"ORBISTO_DAT_DIR", dat.path().string()}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(dat / "orbisto.env"));
}

TEST(Startup, CustomCitiesComeFirst) {
    TempDir cwd;
    cwd.write("orbisto.dat", "Springfield/USA/39.8/89.6/-6/n\n");
    const RunResult r = run_script(read_step(map_mode_layout.place_line) + "F10", {}, cwd.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, progress_lines(1, shipped_city_count()));
    ASSERT_EQ(r.readout.size(), 1u);
    EXPECT_EQ(r.readout[0], "Springfield, USA");
}

TEST(Startup, AnEmptyCityTableIsRefused) {
    TempDir cwd;
    cwd.write("world.dat", std::string("\0\0", 2));  // an entry count of 0
    const RunResult r = run_script("F10", {}, cwd.path());
    EXPECT_EQ(r.status, 255);  // 32767 as the palmtop's status; a POSIX parent sees its low byte
    EXPECT_EQ(
        r.err,
        "\n\nabort: no cities: world.dat holds no entries and there are no custom cities\n\n");
}

TEST(Startup, ScriptEndingWhileWaitingWritesNoSettings) {
    const RunResult r = run_script("F8 Down");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "orbisto: key script ended\n");
    EXPECT_FALSE(std::filesystem::exists(r.dat_dir / "orbisto.env"));
}

}  // namespace

namespace {

// Custom cities that leave too little room for the shipped table: start-up keeps what fits and
// says how many standard cities were left out.
TEST(Startup, ManyCustomCitiesLeaveOutTheStandardCitiesThatDoNotFit) {
    TempDir cwd;
    std::string custom;
    for (int i = 0; i < 68; ++i) custom += "Town" + std::to_string(i) + "/Here/10/20/1/x\n";
    cwd.write("orbisto.dat", custom);
    const int room = 578 - 68;
    const int left_out = shipped_city_count() - room;
    ASSERT_GT(left_out, 0);
    const RunResult r = run_script("F10", {}, cwd.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "One moment please...\nCustom cities: 68\nStandard cities left out: " +
                         std::to_string(left_out) + " (the table holds 578 cities)\n" +
                         "Standard cities: " + std::to_string(room) + "\n");
}

}  // namespace
