// Start-up and shut-down of the real program: the progress lines, the settings file read and
// written back, the fatal and abort paths as a parent process sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "map/map_mode_layout.h"
#include "support/golden_picture.h"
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

// Neither the remembered map nor the world map has its files: map mode starts on a blank map
// area under the title bar, with the status line and the key labels, and works as ever; the
// world map is what is remembered.
TEST(Startup, WithoutAnyMapMapModeWorksOnABlankScreen) {
    TempDir sys, dat, out;
    std::filesystem::copy_file(std::string(ORBISTO_DATA_DIR) + "/world.dat", sys / "world.dat");
    dat.write("orbisto.env", "0 20 europe");
    const std::string status = read_step(map_mode_layout.place_line);
    const RunResult r = run_script(
        "read 0 1 640 small read 0 191 640 small" + status + " shot " +
            (out / "blank.png").string() + " Down" + status + " \"5\" " +
            read_step(map_mode_layout.cursor_readout) + " shot " + (out / "cursor.png").string() +
            " F5 \"6\" \"4\" shot " + (out / "again.png").string() + " F8 \"rome\" F1 F8" + status +
            " F10",
        {{"ORBISTO_SYS_DIR", sys.path().string()}, {"ORBISTO_DAT_DIR", dat.path().string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    // A bell for each map that was looked for and not found: the remembered one, the world map
    // and F5's.
    EXPECT_EQ(r.out, progress_lines(0, shipped_city_count()) + "\a\a\a");
    ASSERT_EQ(r.readout.size(), 6u);
    EXPECT_EQ(r.readout[0].rfind(" Orbisto travel companion", 0), 0u) << r.readout[0];
    std::stringstream labels(r.readout[1]);
    std::vector<std::string> words;
    for (std::string w; labels >> w;) words.push_back(w);
    EXPECT_EQ(words, (std::vector<std::string>{"From", "To/Add", "Route", "WayPts", "ClrMap",
                                               "LdMap", "NearBy", "List", "SCtry", "Quit"}));
    EXPECT_EQ(r.readout[2], "Aba, Nigeria");
    EXPECT_EQ(r.readout[3], "Abbottabad, Pakistan");
    EXPECT_EQ(r.readout[4], "x:320, y:100");
    EXPECT_EQ(r.readout[5], "Rome, Italy");
    // The map area holds no ink until the cursor is shown, then the cursor alone: a plus of two
    // lines 31 pixels long through (320, 100), drawn by exclusive-or, so the pixel where they
    // cross is drawn twice and left as paper.
    GoldenPicture blank, cursor;
    ASSERT_TRUE(read_png_picture(out / "blank.png", blank));
    ASSERT_TRUE(read_png_picture(out / "cursor.png", cursor));
    long blank_ink = 0, cursor_ink = 0;
    bool plus = true;
    for (int y = 10; y < map_mode_layout.place_line.y; ++y) {
        for (int x = 0; x < 640; ++x) {
            blank_ink += blank.at(x, y);
            cursor_ink += cursor.at(x, y);
            const bool on_plus =
                ((y == 100 && x >= 305 && x <= 335) || (x == 320 && y >= 85 && y <= 115)) &&
                !(x == 320 && y == 100);
            if (cursor.at(x, y) != (on_plus ? 1 : 0)) plus = false;
        }
    }
    // F5 finds no map to draw: the cursor stays, and moving it there and back shows it alone.
    GoldenPicture again;
    ASSERT_TRUE(read_png_picture(out / "again.png", again));
    EXPECT_TRUE(compare_pictures(cursor, again).none());
    EXPECT_EQ(blank_ink, 0);
    EXPECT_EQ(cursor_ink, 60);
    EXPECT_TRUE(plus);
    EXPECT_EQ(read_file(dat / "orbisto.env"), "0 20 world");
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
