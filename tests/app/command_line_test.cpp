// The command line: options for the ORBISTO_* variables, --help, --version, refusals; and the
// real program started with them.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/answers.h"
#include "support/run_orbisto.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// One command line and the whole result expected from parsing it. The arguments leave out the
// program's name, so an empty list stands for a plain start.
struct LineCase {
    std::vector<std::string> arguments;
    CommandLine::Action action;
    // Compared as a vector, so the order counts: the pairs stand in the order of their options on
    // the line.
    Env environment;
    // Empty unless the action is refuse.
    std::string error;
};

class CommandLines : public testing::TestWithParam<LineCase> {};

// All three parts are compared in every case, so a run case also checks that there is no error
// text, and a refuse case that no variable is handed on.
TEST_P(CommandLines, AreReadAsTheirVariables) {
    const LineCase& c = GetParam();
    const CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.environment, c.environment);
    EXPECT_EQ(line.error, c.error);
}

using A = CommandLine::Action;

// A value may follow its option as the next argument or after "=", and "--keys=" counts as no
// value at all. Reading ends at --help: in "--headless --help --bogus" the variable set before it
// is kept and the unknown argument after it is not refused. --headless takes no value, so
// "--headless=yes" is refused and quoted whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLines,
    testing::Values(
        LineCase{{}, A::run, {}, ""},
        LineCase{{"--headless", "--keys", "k.txt", "--clock", "2024-06-15 12:00:00"},
                 A::run,
                 {{"ORBISTO_VIDEO", "headless"},
                  {"ORBISTO_KEYS", "k.txt"},
                  {"ORBISTO_CLOCK", "2024-06-15 12:00:00"}},
                 ""},
        LineCase{{"--readout=r.txt", "--data-dir", "/d", "--sys-dir=/s", "--palette", "amber",
                  "--scale", "3"},
                 A::run,
                 {{"ORBISTO_READOUT", "r.txt"},
                  {"ORBISTO_DAT_DIR", "/d"},
                  {"ORBISTO_SYS_DIR", "/s"},
                  {"ORBISTO_PALETTE", "amber"},
                  {"ORBISTO_SCALE", "3"}},
                 ""},
        LineCase{{"--headless", "--help", "--bogus"}, A::help, {{"ORBISTO_VIDEO", "headless"}}, ""},
        LineCase{{"-h"}, A::help, {}, ""}, LineCase{{"--version"}, A::version, {}, ""},
        LineCase{{"--bogus"}, A::refuse, {}, "unknown argument '--bogus'"},
        LineCase{{"london"}, A::refuse, {}, "unknown argument 'london'"},
        LineCase{{"--keys"}, A::refuse, {}, "--keys needs a value"},
        LineCase{{"--keys="}, A::refuse, {}, "--keys needs a value"},
        LineCase{{"--palette", "pink"},
                 A::refuse,
                 {},
                 "unknown palette 'pink' (lcd, paper, amber or contrast)"},
        LineCase{
            {"--scale", "9"}, A::refuse, {}, "--scale needs a whole number from 1 to 8, not '9'"},
        LineCase{{"--headless=yes"}, A::refuse, {}, "unknown argument '--headless=yes'"}));

// Starts the real program through the runner, with keys as the script the runner supplies.
RunResult run_with(std::vector<std::string> arguments, const std::string& keys = "F10") {
    RunOptions options;
    options.keys = keys;
    options.arguments = std::move(arguments);
    return run_orbisto(options);
}

TEST(CommandLineRun, HelpAndVersionPrintAndEnd) {
    const RunResult help = run_with({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, std::string(usage_text()) + "\n" + answers_usage_text());
    EXPECT_EQ(help.err, "");
    const RunResult version = run_with({"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind from position 0 can match only at the very start, so this is a prefix test; the rest
    // of the version may change freely.
    EXPECT_EQ(version.out.rfind("orbisto 2.", 0), 0u) << version.out;
}

TEST(CommandLineRun, AnUnknownArgumentGivesTheUsageAndStatusTwo) {
    const RunResult r = run_with({"--frobnicate"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");  // nothing started
    // The parser's error text gains the "orbisto: " prefix here, and the usage goes to the error
    // stream, where --help prints it on standard output.
    EXPECT_EQ(r.err, std::string("orbisto: unknown argument '--frobnicate'\n") + usage_text());
}

// An option wins over its variable: the runner sets ORBISTO_CLOCK to 2024-06-15 12:00:00 and
// ORBISTO_KEYS to the script; --clock and --keys replace them.
TEST(CommandLineRun, OptionsWinOverTheirVariables) {
    TempDir dir;
    // The script reads one text from the top right, x 480 to 640, which gives the single readout
    // checked below.
    const auto keys = dir.write("other.keys", "read 480 1 160 small F10");
    // The runner's own script is just "F1", which reads nothing: if it won over --keys, the
    // readout would be empty and the size check would fail. If ORBISTO_CLOCK won, the text would
    // show 2024.
    const RunResult r =
        run_with({"--headless", "--clock", "2030-01-02 03:04:05", "--keys", keys.string()}, "F1");
    ASSERT_EQ(r.status, 0) << r.err;
    // Must stop the test on failure, since the next line indexes the first entry.
    ASSERT_EQ(r.readout.size(), 1u);
    EXPECT_EQ(r.readout[0], "2030-01-02 03:04:05");
}

}  // namespace
