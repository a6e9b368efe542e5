// The real program among hostile files: links planted where it writes, FIFOs and devices where it
// reads, oversized key scripts, settings files of unusual shape.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_fixture.h"
#include "sun/sun_info_dialog.h"
#include "support/sun_boxes.h"

namespace fs = std::filesystem;

namespace {

TEST(HostileFiles, LinksPlantedByTheTemporaryNamesAreNotWrittenThrough) {
    TempDir dat, cwd;
    const fs::path victim = cwd.write("victim", "kept");
    fs::create_symlink(victim, dat / "orbisto.env.new");
    fs::create_symlink(victim, cwd / "shot.png.new");
    const RunResult r =
        run_script("shot shot.png F10", {{"ORBISTO_DAT_DIR", dat.path().string()}}, cwd.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(victim), "kept");
    EXPECT_EQ(read_file(dat / "orbisto.env"), "1 50 world");
    // Not the program's own temporary: left as it was.
    EXPECT_EQ(fs::read_symlink(dat / "orbisto.env.new"), victim);
    EXPECT_EQ(read_file(cwd / "shot.png").substr(1, 3), "PNG");
}

TEST(HostileFiles, ASettingsFileKeepsItsModeAndItsLink) {
    TempDir dat, elsewhere;
    const fs::path real = elsewhere.write("orbisto.env", "0 12.6 europe");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    fs::create_symlink(real, dat / "orbisto.env");
    const RunResult r = run_script("F10", {{"ORBISTO_DAT_DIR", dat.path().string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dat / "orbisto.env"));
    EXPECT_EQ(read_file(real), "0 13 europe");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(HostileFiles, AShotThatCannotBeRenamedIsReported) {
    TempDir cwd;
    fs::create_directory(cwd / "existing-dir");
    const RunResult r = run_script("shot existing-dir F10", {}, cwd.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("cannot write existing-dir"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(cwd / "existing-dir.new"));
}

// A read-out that cannot be written is said once on standard error and ends the run, which goes
// on to its normal end (settings saved), with status 4; no empty or half file stays behind.
struct ReadoutCase {
    const char* name;
    const char* readout;  // the file, below the working folder unless absolute
    bool no_file_space;   // run with a file size limit of 0, as on a full disk
    const char* reason;
};

std::ostream& operator<<(std::ostream& out, const ReadoutCase& c) {
    return out << c.name;
}

class FailedReadouts : public testing::TestWithParam<ReadoutCase> {};

TEST_P(FailedReadouts, AreReportedAndEndTheRunWithStatusFour) {
    const ReadoutCase& c = GetParam();
    TempDir cwd, dat;
    fs::create_directory(cwd / "folder");
    const fs::path readout = fs::path(c.readout).is_absolute() ? c.readout : cwd / c.readout;
    RunOptions options;
    options.keys = "read 0 0 200 F8 read 0 0 200 F10";
    options.cwd = cwd.path();
    options.env = {{"ORBISTO_READOUT", readout.string()}, {"ORBISTO_DAT_DIR", dat.path().string()}};
    if (c.no_file_space) {
        // Ignored before the exec, the signal of a file grown too large stays ignored: the write
        // fails with an error instead.
        options.binary = "/bin/sh";
        options.arguments = {"-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\"",
                             orbisto_under_test().string()};
    }
    const RunResult r = run_orbisto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 4) << r.err;
    const std::string message =
        "orbisto: " + readout.string() + ": cannot write the read-out: " + c.reason + "\n";
    EXPECT_EQ(r.err.substr(0, message.size()), message) << r.err;
    EXPECT_EQ(r.err.find("read-out", message.size()), std::string::npos) << "said twice";
    if (!c.no_file_space) {
        EXPECT_EQ(read_file(dat / "orbisto.env"), "1 50 world");
    }
    if (fs::path(c.readout).is_relative() && !fs::is_directory(readout)) {
        EXPECT_FALSE(fs::exists(readout)) << "an empty read-out file stayed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readouts, FailedReadouts,
    testing::Values(ReadoutCase{"full_device", "/dev/full", false, "No space left on device"},
                    ReadoutCase{"folder", "folder", false, "Is a directory"},
                    ReadoutCase{"missing_folder", "nowhere/readout.txt", false,
                                "No such file or directory"},
                    ReadoutCase{"full_disk", "readout.txt", true, "File too large"}),
    [](const testing::TestParamInfo<ReadoutCase>& param) { return std::string(param.param.name); });

// A FIFO in the place of orbisto.dat or orbisto.env counts as missing: start-up goes on.
TEST(HostileFiles, FifosAtStartUpCountAsMissing) {
    TempDir dat, cwd;
    ASSERT_EQ(::mkfifo((cwd / "orbisto.dat").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dat / "orbisto.env").c_str(), 0600), 0);
    RunOptions options;
    options.keys = "F10";
    options.cwd = cwd.path();
    options.env = {{"ORBISTO_DAT_DIR", dat.path().string()}};
    options.timeout_seconds = 20;
    const RunResult r = run_orbisto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 37), "One moment please...\nCustom cities: 0");
}

struct ScriptCase {
    const char* name;
    std::string keys;     // the script's text; empty: ORBISTO_KEYS is /dev/zero
    std::string message;  // what standard error holds after "orbisto: "
};

class OversizedScripts : public testing::TestWithParam<ScriptCase> {};

TEST_P(OversizedScripts, AreRefusedWithStatusTwo) {
    const ScriptCase& c = GetParam();
    RunOptions options;
    options.keys = c.keys;
    if (c.keys.empty()) options.env = {{"ORBISTO_KEYS", "/dev/zero"}};
    const RunResult r = run_orbisto(options);
    EXPECT_EQ(r.status, 2) << r.err.substr(0, 200);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err.substr(0, 200);
    EXPECT_LT(r.err.size(), 200u);  // a huge token is not echoed whole
    EXPECT_EQ(r.out, "");           // refused before start-up
}

INSTANTIATE_TEST_SUITE_P(
    KeyScripts, OversizedScripts,
    testing::Values(ScriptCase{"device", "", "/dev/zero: key script larger than 16 MiB"},
                    ScriptCase{"seventeen_mib", std::string(17u << 20, ' ') + "F10",
                               "key script larger than 16 MiB"},
                    ScriptCase{"huge_token", "F1 " + std::string(1u << 20, 'x'),
                               ":1: unknown token 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"}),
    [](const testing::TestParamInfo<ScriptCase>& param) { return std::string(param.param.name); });

// A script is read as a stream from a file or a pipe, yet a fault anywhere in it, however late,
// refuses it before start-up; a byte-order mark at its start is skipped.
struct StreamedCase {
    const char* name;
    bool through_a_pipe;
    std::string keys;
    int status;
    std::string err;  // what standard error holds; empty: nothing
};

class StreamedScripts : public testing::TestWithParam<StreamedCase> {};

TEST_P(StreamedScripts, RunWholeOrAreRefusedBeforeStartUp) {
    const StreamedCase& c = GetParam();
    RunOptions options;
    if (c.through_a_pipe)
        options.stdin_text = c.keys;
    else
        options.keys = c.keys;
    const RunResult r = run_orbisto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, c.status) << r.err.substr(0, 200);
    if (c.err.empty())
        EXPECT_EQ(r.err, "");
    else
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err.substr(0, 200);
    if (c.status == 2) {
        EXPECT_EQ(r.out, "");  // nothing ran
    }
    if (c.status == 0) {
        EXPECT_NE(r.out.find("Standard cities:"), std::string::npos);
    }
}

std::string many_steps(int lines, const std::string& last) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "wait 1 \"\" # waits\n";
    return text + last;
}

INSTANTIATE_TEST_SUITE_P(
    KeyScripts, StreamedScripts,
    testing::Values(StreamedCase{"late_fault_file", false, many_steps(50000, "F8\nJump F10\n"), 2,
                                 ":50002: unknown token 'Jump'"},
                    StreamedCase{"late_fault_pipe", true, many_steps(50000, "F8\nJump F10\n"), 2,
                                 "stdin:50002: unknown token 'Jump'"},
                    StreamedCase{"long_file", false, many_steps(50000, "F10\n"), 0, ""},
                    StreamedCase{"long_pipe", true, many_steps(50000, "F10\n"), 0, ""},
                    StreamedCase{"mark_file", false,
                                 "\xEF\xBB\xBF"
                                 "F10\n",
                                 0, ""},
                    StreamedCase{"mark_pipe", true,
                                 "\xEF\xBB\xBF"
                                 "F8 F10\n",
                                 0, ""},
                    StreamedCase{"ended_pipe", true, many_steps(10, "F8\n"), 3,
                                 "key script ended"}),
    [](const testing::TestParamInfo<StreamedCase>& param) {
        return std::string(param.param.name);
    });

// Runs of white space of any length separate the fields like one blank.
TEST(HostileFiles, LongWhiteSpaceInTheSettingsLosesNoField) {
    TempDir dat;
    const std::string blanks(10000, ' ');
    dat.write("orbisto.env", blanks + "0" + blanks + "\n\t12.6" + blanks + "europe" + blanks);
    const RunResult r = run_script("F10", {{"ORBISTO_DAT_DIR", dat.path().string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dat / "orbisto.env"), "0 13 europe");
}

}  // namespace

namespace {

// A custom city whose position or zone is not a number or far out of range: R/S leaves the shown
// moment where it is (as a step past the end of the clock does) instead of converting nonsense.
class ExtremeCustomCities : public testing::TestWithParam<const char*> {};

TEST_P(ExtremeCustomCities, LeaveTheShownMomentOnRiseSet) {
    TempDir cwd;
    cwd.write("orbisto.dat", GetParam());
    const std::string clock_line = read_step(sun_item_box(sun_item_clock_line));
    const RunResult r = run_script("F8 F7 " + clock_line + "ShiftTab ShiftTab Space " + clock_line +
                                       "Space " + clock_line + "Esc F10",
                                   {{"ORBISTO_CLOCK", "2026-03-10 08:00:00"}}, cwd.path());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.readout.size(), 3u);
    EXPECT_EQ(r.readout[0].substr(0, 8), "126/03/1") << r.readout[0];
    EXPECT_EQ(r.readout[1], r.readout[0]);
    EXPECT_EQ(r.readout[2], r.readout[0]);
}

INSTANTIATE_TEST_SUITE_P(Values, ExtremeCustomCities,
                         testing::Values("N/X/0/0/nan/x", "N/X/nan/0/0/x", "N/X/inf/0/0/x",
                                         "N/X/0/1e30/0/x", "N/X/0/0/1e30/n",
                                         "N/X/-inf/-1e30/-1e30/s"));

}  // namespace
