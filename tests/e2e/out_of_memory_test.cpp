// Memory running out in the real program: a preload library makes every allocation of at least a
// given size fail once a given file has been opened. Each case must end through the exit of the
// operation in progress, never through an uncaught exception (SIGABRT).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/case_names.h"

namespace {

#ifdef FAIL_AFTER_OPEN_LIBRARY
constexpr const char* fail_after_open_library = FAIL_AFTER_OPEN_LIBRARY;
#else
constexpr const char* fail_after_open_library = nullptr;
#endif

constexpr const char* services_memory = "Fatal error: PalMemFail: Out of memory !\n";
constexpr const char* readers_memory = "\n\nabort: no more memory ...\n\n";
constexpr const char* dialog_memory = "Fatal error: Out of memory\n";

constexpr const char* one_city = "Springfield/USA/39.8/89.6/-6/n\n";
// A name longer than a short string, so that converting it to code page 437 allocates.
constexpr const char* long_accented_city = "Z\xC3\xBCrich-Flughafen Kloten/Schweiz/47.5/-8.6/1/n\n";

struct MemoryCase {
    const char* trigger;        // the file whose opening arms the failures
    const char* size;           // the smallest allocation that fails from then on
    const char* custom_cities;  // orbisto.dat in the working folder; null: none
    const char* settings;       // orbisto.env in the settings folder; null: none
    const char* keys;
    int custom_count;  // the count of the "Custom cities" line
    int lines_out;     // how many of the three start-up lines are written
    const char* err;
    int status;
};

std::ostream& operator<<(std::ostream& out, const MemoryCase& c) {
    return out << c.trigger << " at " << c.size << " bytes";
}

// The first lines_out of the start-up lines.
std::string start_up_lines(int custom, int lines_out) {
    const std::string lines[3] = {
        "One moment please...\n", "Custom cities: " + std::to_string(custom) + "\n",
        "Standard cities: " + std::to_string(shipped_city_count()) + "\n"};
    std::string out;
    for (int i = 0; i < lines_out; ++i) out += lines[i];
    return out;
}

class OutOfMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(OutOfMemory, EndsThroughTheExitOfTheOperationInProgress) {
    if (fail_after_open_library == nullptr)
        GTEST_SKIP() << "the allocation-failing preload is not built with the sanitizers: they "
                        "need their own allocator and their runtime first in the library list";
    if (!testing_this_build())
        GTEST_SKIP() << "the allocation-failing preload works on this build's own binary, not on "
                     << orbisto_under_test();
    const MemoryCase& c = GetParam();
    TempDir cwd, dat;
    if (c.custom_cities != nullptr) cwd.write("orbisto.dat", c.custom_cities);
    if (c.settings != nullptr) dat.write("orbisto.env", c.settings);
    const RunResult r = run_script(c.keys,
                                   {{"LD_PRELOAD", fail_after_open_library},
                                    {"ORBISTO_FAIL_AFTER", c.trigger},
                                    {"ORBISTO_FAIL_SIZE", c.size},
                                    {"ORBISTO_DAT_DIR", dat.path().string()}},
                                   cwd.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0) << "killed by a signal; standard error:\n" << r.err;
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, start_up_lines(c.custom_count, c.lines_out));
    // Only a normal quit writes the settings back.
    const std::string settings_before = c.settings != nullptr ? c.settings : "";
    if (c.status != 0) {
        EXPECT_EQ(read_file(dat / "orbisto.env"), settings_before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutOfMemory,
    testing::Values(
        // The preload alone changes nothing: a trigger never opened, a size never asked for.
        MemoryCase{"never-opened.txt", "1", nullptr, nullptr, "F10", 0, 3, "", 0},
        MemoryCase{"world.pcx", "100000000", nullptr, nullptr, "F10", 0, 3, "", 0},
        // The map picture: its stream buffer (which stdio can do without), the file's bytes,
        // the decoded picture.
        MemoryCase{"world.pcx", "1024", nullptr, nullptr, "F10", 0, 3, services_memory, 99},
        MemoryCase{"world.pcx", "16000", nullptr, nullptr, "F10", 0, 3, services_memory, 99},
        MemoryCase{"world.pcx", "1", nullptr, nullptr, "F10", 0, 3, services_memory, 99},
        // The custom cities: the file is opened first and its stream made after, so even an
        // empty file ends in the reader's exit.
        MemoryCase{"orbisto.dat", "1", one_city, nullptr, "F10", 0, 1, readers_memory, 255},
        MemoryCase{"orbisto.dat", "1", long_accented_city, nullptr, "F10", 0, 1, readers_memory,
                   255},
        MemoryCase{"orbisto.dat", "1", "", nullptr, "F10", 0, 1, readers_memory, 255},
        MemoryCase{"orbisto.dat", "400", one_city, nullptr, "F10", 0, 1, readers_memory, 255},
        // The world-city database; at 1024 bytes its reader needs nothing that large, and the
        // next step (the map definition's stream) has the services' exit again.
        MemoryCase{"world.dat", "1", nullptr, nullptr, "F10", 0, 2, readers_memory, 255},
        MemoryCase{"world.dat", "1024", nullptr, nullptr, "F10", 0, 3, services_memory, 99},
        // The settings file and the map definition.
        MemoryCase{"orbisto.env", "1", nullptr, "1 50 world", "F10", 0, 3, services_memory, 99},
        MemoryCase{"world.map", "1", nullptr, nullptr, "F10", 0, 3, services_memory, 99},
        // The key script, read before anything is written.
        MemoryCase{"keys.txt", "1", nullptr, nullptr, "F10", 0, 0, services_memory, 99},
        // Small enough for the script, too small for the stream of orbisto.dat.
        MemoryCase{"keys.txt", "400", one_city, nullptr, "F10", 0, 1, readers_memory, 255},
        // After the first read-out line: the list dialog cannot save the screen under it.
        MemoryCase{"readout.txt", "100000", nullptr, nullptr, "read 0 0 10 F8 F10", 0, 3,
                   dialog_memory, 1}),
    CaseIndexName{});

// The answers without the screen: the same exits, from the first allocation on.
struct AnswerMemoryCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* trigger;  // "*": armed before main begins
    const char* size;
    const char* err;
    int status;
};

std::ostream& operator<<(std::ostream& out, const AnswerMemoryCase& c) {
    return out << c.name;
}

class AnswersOutOfMemory : public ::testing::TestWithParam<AnswerMemoryCase> {};

TEST_P(AnswersOutOfMemory, EndThroughTheProgramsOwnExit) {
    if (fail_after_open_library == nullptr)
        GTEST_SKIP() << "the allocation-failing preload is not built with the sanitizers";
    if (!testing_this_build())
        GTEST_SKIP() << "the allocation-failing preload works on this build's own binary";
    const AnswerMemoryCase& c = GetParam();
    TempDir dat;
    dat.write("orbisto.env", "1 50 world");
    RunOptions options;
    options.arguments = c.arguments;
    options.env = {{"LD_PRELOAD", fail_after_open_library},
                   {"ORBISTO_FAIL_AFTER", c.trigger},
                   {"ORBISTO_FAIL_SIZE", c.size},
                   {"ORBISTO_DAT_DIR", dat.path().string()}};
    const RunResult r = run_orbisto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0) << "killed by a signal; standard error:\n" << r.err;
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, c.err);
    if (c.status != 0) {
        EXPECT_EQ(r.out, "");
    }
}

// An argument longer than the failing size: its copy into the argument vector fails.
const std::string long_argument(100000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Subcommands, AnswersOutOfMemory,
    testing::Values(
        // The preload armed but never reached changes nothing.
        AnswerMemoryCase{"unarmed", {"distance", "paris", "tokyo"}, "*", "100000000", "", 0},
        AnswerMemoryCase{"arguments", {"cities", long_argument}, "*", "50000", services_memory, 99},
        AnswerMemoryCase{
            "world_dat", {"distance", "paris", "tokyo"}, "world.dat", "1", readers_memory, 255},
        AnswerMemoryCase{"distance",
                         {"distance", "paris", "tokyo", "--json"},
                         "orbisto.env",
                         "1",
                         services_memory,
                         99},
        AnswerMemoryCase{"waypoints",
                         {"waypoints", "cairo", "cape town"},
                         "orbisto.env",
                         "1",
                         services_memory,
                         99},
        AnswerMemoryCase{
            "nearby", {"nearby", "48.9", "-2.3"}, "orbisto.env", "1", services_memory, 99},
        AnswerMemoryCase{"cities", {"cities", "par"}, "orbisto.env", "1", services_memory, 99},
        AnswerMemoryCase{"sun",
                         {"sun", "paris", "--days", "3660", "--json"},
                         "orbisto.env",
                         "1",
                         services_memory,
                         99},
        // Only the long answer itself needs that much.
        AnswerMemoryCase{"sun_answer",
                         {"sun", "paris", "--days", "3660", "--json"},
                         "orbisto.env",
                         "65536",
                         services_memory,
                         99}),
    [](const testing::TestParamInfo<AnswerMemoryCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
