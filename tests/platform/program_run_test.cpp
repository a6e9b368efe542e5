// The headless contract as the real program meets it: exit statuses, messages, settings written
// only at a normal quit, screenshots and read-outs.
#include <gtest/gtest.h>

#include "support/golden.h"
#include "support/run_orbisto.h"

namespace fs = std::filesystem;

TEST(ProgramRun, MalformedScriptIsRefusedBeforeStartUp) {
    RunOptions options;
    // The first two lines are valid and the third lacks a key after the plus, so the message must
    // carry ":3:" and no earlier key may have been played.
    options.keys = "F8\n  \"Paris\" F1\n  Alt+\n";
    const RunResult run = run_orbisto(options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");  // not even "One moment please..."
    EXPECT_NE(run.err.find(":3: unknown token 'Alt+'\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.rfind("orbisto: ", 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(run.dat_dir / "orbisto.env"));
}

TEST(ProgramRun, ScriptEndingWhileWaitingExitsWithStatus3WithoutSettings) {
    RunOptions options;
    // No F10 here: the script runs out while the program still waits for a key.
    options.keys = "F8 F3";
    const RunResult run = run_orbisto(options);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "orbisto: key script ended\n");
    // rfind with position 0 matches only at the very start, so further output may follow.
    EXPECT_EQ(run.out.rfind("One moment please...\n", 0), 0u) << run.out;
    EXPECT_FALSE(fs::exists(run.dat_dir / "orbisto.env"));
}

TEST(ProgramRun, F10QuitsNormallyAndWritesTheSettings) {
    TempDir dir;
    RunOptions options;
    // The read-out and the shot must come before F10, while the screen is still up.
    options.keys = "read 0 191 640 small shot " + (dir / "start.png").string() + " F10";
    const RunResult run = run_orbisto(options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(run.dat_dir / "orbisto.env"));
    ASSERT_EQ(run.readout.size(), 1u);
    // Only the first 16 characters are compared; the rest of the row is left open.
    EXPECT_EQ(run.readout[0].substr(0, 16), " From    To/Add ");
    GoldenPicture shot;
    ASSERT_TRUE(read_png_picture(dir / "start.png", shot));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 200);
}

TEST(ProgramRun, WithoutTheGraphicsServicesStartUpFails) {
    RunOptions options;
    options.keys = "F10";
    options.env = {{"ORBISTO_VIDEO", "none"}};
    const RunResult run = run_orbisto(options);
    // Status 1 marks a failed start, apart from 2 for a refused script and 3 for one that ended
    // early.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Fatal error: Init failed - CGAGRAPH not loaded ?\n");
}
