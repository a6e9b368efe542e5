// The headless backend: the virtual clock, the order of wait/shot/read before keys, the end of the
// script, and the whole contract end to end through a small program on the palmtop services.
#include "platform/backends/headless.h"

#include <string>

#include "platform/host/clock.h"
#include "platform/host/keycodes.h"
#include "platform/scripting/screen_reader.h"
#include "platform_fixture.h"
#include "support/golden.h"
#include "support/run_orbisto.h"

namespace {

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override { PalGraphicsExit(); }
    int64_t elapsed() const { return pal_clock_ms() - fixture_start_ms; }
};

}  // namespace

TEST_F(HeadlessTest, ClockMovesByDelayTicksAndByAMillisecondPerEmptyPoll) {
    open_headless("wait 100 F1");
    EXPECT_EQ(elapsed(), 0);
    EXPECT_EQ(pal_clock_now(), 1718452800);
    PalDelay(120);  // two whole ticks
    EXPECT_EQ(elapsed(), 110);
    PalDelay(55);
    EXPECT_EQ(elapsed(), 165);
    PalDelay(10);  // any positive wait is at least one tick
    EXPECT_EQ(elapsed(), 220);
    PalDelay(0);
    EXPECT_EQ(elapsed(), 220);
    // The wait of 100 ms starts when the program first asks; each empty poll takes 1 ms.
    int polls = 0;
    while (PalKeyWaiting() == 0) ++polls;
    EXPECT_EQ(polls, 100);
    EXPECT_EQ(elapsed(), 320);
    // A waiting key is not consumed by the test and costs no time.
    EXPECT_EQ(PalKeyWaiting(), 1);
    EXPECT_EQ(elapsed(), 320);
    EXPECT_EQ(PalGetKey(), key_f1);
}

// The two longer waits for a key move the virtual clock exactly as the polls and delays they
// stand for: a millisecond for each empty poll and whole ticks for each delay.
TEST_F(HeadlessTest, PollsTakenAsOneMoveTheClockAsSinglePollsWould) {
    struct Case {
        const char* script;
        int polls;
        int found;        // PalPollKey's answer
        int64_t elapsed;  // clock time afterwards
    };
    const Case cases[] = {
        {"F1", 5, 1, 0},                  // a waiting key ends it before any pause
        {"wait 200 F1", 5, 1, 2 * 111},   // two empty polls and their pauses, then the key
        {"wait 2000 F1", 5, 0, 5 * 111},  // all five empty
        {"wait 0 F1", 3, 1, 0},
        {"wait 111 F1", 1, 0, 111},  // the wait is over only after the pause
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        open_headless(c.script);
        EXPECT_EQ(PalPollKey(c.polls, 120), c.found);
        EXPECT_EQ(elapsed(), c.elapsed);
        PalGraphicsExit();
    }
    // Until a moment: polls of a millisecond each until the clock reaches it, at least one.
    open_headless("wait 5000 F1");
    EXPECT_EQ(PalKeyWaitingUntil(fixture_start_ms + 300), 0);
    EXPECT_EQ(elapsed(), 300);
    EXPECT_EQ(PalKeyWaitingUntil(fixture_start_ms), 0);
    EXPECT_EQ(elapsed(), 301);
    EXPECT_EQ(PalKeyWaitingUntil(fixture_start_ms + 999999), 1);  // the wait ends first
    EXPECT_EQ(elapsed(), 5000);
    EXPECT_EQ(PalGetKey(), key_f1);
}

TEST_F(HeadlessTest, GetKeyWaitsOutAWaitAtOnce) {
    open_headless("F2 wait 5000 F3 wait 0 F4");
    EXPECT_EQ(PalGetKey(), key_f2);
    EXPECT_EQ(elapsed(), 0);
    EXPECT_EQ(PalGetKey(), key_f3);
    EXPECT_EQ(elapsed(), 5000);
    EXPECT_EQ(PalKeyWaiting(), 1);  // a wait of 0 is over at once
    EXPECT_EQ(PalGetKey(), key_f4);
    EXPECT_EQ(elapsed(), 5000);
}

// A quoted string is kept as one step, yet gives its characters one key at a time, in order,
// however long it is.
TEST_F(HeadlessTest, AQuotedStringGivesOneKeyPerCharacter) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text.push_back(static_cast<char>('a' + i % 26));
    HeadlessBackend* keys = open_headless("F1 \"" + text + "\" \"\" \"Z\" F2");
    EXPECT_EQ(keys->steps_left(), 100003u);
    EXPECT_EQ(PalGetKey(), key_f1);
    bool same = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        ASSERT_EQ(PalKeyWaiting(), 1);
        same = same && PalGetKey() == pal_key_for_char(static_cast<unsigned char>(text[i]));
    }
    EXPECT_TRUE(same);
    EXPECT_EQ(keys->steps_left(), 2u);
    EXPECT_EQ(PalGetKey(), pal_key_for_char('Z'));
    EXPECT_EQ(PalGetKey(), key_f2);
    EXPECT_EQ(keys->steps_left(), 0u);
    EXPECT_EQ(elapsed(), 0);
}

TEST_F(HeadlessTest, PollsAndDelaysCountTowardsARunningWait) {
    open_headless("wait 1000 Enter");
    int polls = 0;
    while (PalKeyWaiting() == 0) {
        PalDelay(120);
        ++polls;
    }
    // Each pass: 1 ms of poll and 110 ms of delay; the poll at 999 ms still finds the wait
    // running, the one at 1110 ms finds the key.
    EXPECT_EQ(polls, 10);
    EXPECT_EQ(elapsed(), 10 * 111);
}

TEST_F(HeadlessTest, ReadAndShotRunWhenTheProgramNextAsksForAKey) {
    TempDir dir;
    const std::string readout = (dir / "readout.txt").string();
    open_headless("read 0 20 200 F1 read 0 20 200 shot " + (dir / "a.png").string() +
                      " read 0 30 100 small F2",
                  fixture_start_ms, readout);
    PalText(0, 20, "first");
    EXPECT_EQ(PalGetKey(), key_f1);
    PalText(0, 20, "second");
    PalSetFont(pal_font_small);
    PalText(8, 30, "tiny");
    EXPECT_EQ(read_file(readout), "first\n");  // nothing before the program asks again
    EXPECT_EQ(PalKeyWaiting(), 1);
    // "second" over "first": the overlapping cells are unknown, the "d" stands alone.
    EXPECT_EQ(read_file(readout), "first\n?????d\n tiny\n");
    EXPECT_TRUE(screen_matches_golden(pal_framebuffer(),
                                      ORBISTO_TEST_DATA_DIR "/platform/headless_shot.png"));
    EXPECT_TRUE(
        png_matches_golden(dir / "a.png", ORBISTO_TEST_DATA_DIR "/platform/headless_shot.png"));
    EXPECT_EQ(PalGetKey(), key_f2);
}

TEST_F(HeadlessTest, ShotIsInkBlackOnWhite) {
    TempDir dir;
    open_headless("shot " + (dir / "b.png").string() + " F1");
    PalRect(0, 0, 9, 0, 1);
    PalGetKey();
    GoldenPicture picture;
    ASSERT_TRUE(read_png_picture(dir / "b.png", picture));
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 200);
    EXPECT_EQ(picture.at(0, 0), 1);
    EXPECT_EQ(picture.at(9, 0), 1);
    EXPECT_EQ(picture.at(10, 0), 0);
    EXPECT_EQ(picture.at(0, 1), 0);
}

using HeadlessDeathTest = HeadlessTest;

TEST_F(HeadlessDeathTest, AskingForAKeyAfterTheScriptEndsExitsWithStatus3) {
    EXPECT_EXIT(
        {
            open_headless("F1");
            PalGetKey();
            PalGetKey();
        },
        ::testing::ExitedWithCode(3), "orbisto: key script ended\n");
    EXPECT_EXIT(
        {
            open_headless("wait 10");
            for (;;) PalKeyWaiting();
        },
        ::testing::ExitedWithCode(3), "orbisto: key script ended\n");
}

TEST(ClockStart, ParsesLocalTimeAndRefusesMalformedOnes) {
    setenv("TZ", "America/New_York", 1);
    tzset();
    int64_t ms = 0;
    ASSERT_TRUE(parse_clock_start("2024-06-15 08:00:00", ms));
    EXPECT_EQ(ms, 1718452800LL * 1000);  // EDT is UTC-4
    ASSERT_TRUE(parse_clock_start("2024-01-15 07:00:00", ms));
    EXPECT_EQ(ms, 1705320000LL * 1000);  // EST is UTC-5
    for (const char* bad :
         {"2024-06-15", "2024-06-15 08:00", "2024-02-30 00:00:00", "2024-13-01 00:00:00",
          "2024-06-15 24:00:00", "2024-06-15 08:00:00x", "yesterday", "",
          // Only the exact form: two digits a field, one blank between date and time.
          "2024-6-5 8:0:0", "2024-06-15 08:00:0", "2024-06-1508:00:00", " 2024-06-15 08:00:00",
          "2024-06-15  08:00:00", "2024-06-15\t08:00:00", "2024-06-15 +8:00:00",
          "02024-06-15 08:00"})
        EXPECT_FALSE(parse_clock_start(bad, ms)) << bad;
    setenv("TZ", "UTC", 1);
    tzset();
}

// Every side of a change of offset, a day before and after, and the ends of the range, in zones
// that put the clocks on and back by an hour (north and south of the equator), by half an hour,
// and never: a repeated local time is its first occurrence (the summer-time reading), a skipped one
// is read on by the shift, and any other names its one instant.
TEST(ClockStart, ReadsTheTimesAroundEveryKindOfChange) {
    struct Case {
        const char* zone;
        const char* text;
        int64_t utc_seconds;
    };
    const Case cases[] = {
        {"Europe/Berlin", "2021-03-27 02:30:00", 1616808600},  // 03-27 01:30:00 UTC
        {"Europe/Berlin", "2021-03-28 01:59:59", 1616893199},  // 03-28 00:59:59 UTC
        {"Europe/Berlin", "2021-03-28 02:00:00",
         1616893200},  // 03-28 01:00:00 UTC; skipped: as 03:00
        {"Europe/Berlin", "2021-03-28 02:30:00", 1616895000},  // 03-28 01:30:00 UTC
        {"Europe/Berlin", "2021-03-28 02:59:59",
         1616896799},  // 03-28 01:59:59 UTC; skipped: as 03:59:59
        {"Europe/Berlin", "2021-03-28 03:00:00", 1616893200},  // 03-28 01:00:00 UTC
        {"Europe/Berlin", "2021-10-30 02:30:00",
         1635553800},  // 10-30 00:30:00 UTC; a day before the change
        {"Europe/Berlin", "2021-10-31 01:59:59", 1635638399},  // 10-30 23:59:59 UTC
        {"Europe/Berlin", "2021-10-31 02:00:00",
         1635638400},  // 10-31 00:00:00 UTC; twice: the first
        {"Europe/Berlin", "2021-10-31 02:30:00", 1635640200},     // 10-31 00:30:00 UTC; the first
        {"Europe/Berlin", "2021-10-31 02:59:59", 1635641999},     // 10-31 00:59:59 UTC
        {"Europe/Berlin", "2021-10-31 03:00:00", 1635645600},     // 10-31 02:00:00 UTC
        {"Europe/Berlin", "2021-11-01 02:30:00", 1635730200},     // 11-01 01:30:00 UTC
        {"Europe/Berlin", "1902-01-01 00:00:00", -2145920400},    // 12-31 23:00:00 UTC
        {"Europe/Berlin", "2037-12-31 23:59:59", 2145913199},     // 12-31 22:59:59 UTC
        {"America/New_York", "2021-03-14 01:59:59", 1615705199},  // 03-14 06:59:59 UTC
        {"America/New_York", "2021-03-14 02:00:00", 1615705200},  // 03-14 07:00:00 UTC
        {"America/New_York", "2021-03-14 02:30:00",
         1615707000},  // 03-14 07:30:00 UTC; skipped: as 03:30
        {"America/New_York", "2021-03-14 03:00:00", 1615705200},  // 03-14 07:00:00 UTC
        {"America/New_York", "2021-11-07 00:59:59", 1636261199},  // 11-07 04:59:59 UTC
        {"America/New_York", "2021-11-07 01:00:00",
         1636261200},  // 11-07 05:00:00 UTC; twice: the first
        {"America/New_York", "2021-11-07 01:30:00", 1636263000},  // 11-07 05:30:00 UTC; the first
        {"America/New_York", "2021-11-07 01:59:59",
         1636264799},  // 11-07 05:59:59 UTC; twice: the first
        {"America/New_York", "2021-11-07 02:00:00", 1636268400},     // 11-07 07:00:00 UTC
        {"America/New_York", "1902-01-01 00:00:00", -2145898800},    // 01-01 05:00:00 UTC
        {"Australia/Lord_Howe", "2021-04-04 01:29:59", 1617460199},  // 04-03 14:29:59 UTC
        {"Australia/Lord_Howe", "2021-04-04 01:30:00",
         1617460200},  // 04-03 14:30:00 UTC; twice (half an hour back): the first
        {"Australia/Lord_Howe", "2021-04-04 01:45:00", 1617461100},  // 04-03 14:45:00 UTC
        {"Australia/Lord_Howe", "2021-04-04 01:59:59",
         1617461999},  // 04-03 14:59:59 UTC; twice: the first
        {"Australia/Lord_Howe", "2021-04-04 02:00:00", 1617463800},  // 04-03 15:30:00 UTC
        {"Australia/Lord_Howe", "2021-10-03 01:59:59", 1633188599},  // 10-02 15:29:59 UTC
        {"Australia/Lord_Howe", "2021-10-03 02:00:00", 1633188600},  // 10-02 15:30:00 UTC
        {"Australia/Lord_Howe", "2021-10-03 02:15:00",
         1633189500},  // 10-02 15:45:00 UTC; skipped (half an hour on): as 02:45
        {"Australia/Lord_Howe", "2021-10-03 02:29:59",
         1633190399},  // 10-02 15:59:59 UTC; skipped: as 02:59:59
        {"Australia/Lord_Howe", "2021-10-03 02:30:00", 1633188600},  // 10-02 15:30:00 UTC
        {"Australia/Lord_Howe", "1902-01-01 00:00:00",
         -2145952800},                                // 12-31 14:00:00 UTC; +10:00 then
        {"UTC", "2021-03-28 02:30:00", 1616898600},   // 03-28 02:30:00 UTC
        {"UTC", "2021-10-31 02:30:00", 1635647400},   // 10-31 02:30:00 UTC
        {"UTC", "1902-01-01 00:00:00", -2145916800},  // 01-01 00:00:00 UTC
        {"UTC", "2037-12-31 23:59:59", 2145916799},   // 12-31 23:59:59 UTC
    };
    for (const Case& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        int64_t ms = 0;
        EXPECT_TRUE(parse_clock_start(c.text, ms)) << c.zone << " " << c.text;
        EXPECT_EQ(ms, c.utc_seconds * 1000) << c.zone << " " << c.text;
    }
    setenv("TZ", "UTC", 1);
    tzset();
}

// ---- End to end through the probe program ----------------------------------------------------

namespace {

RunResult run_probe(RunOptions options) {
    options.binary = PAL_PROBE_BINARY;
    return run_orbisto(options);
}

}  // namespace

TEST(HeadlessRun, KeysReadOutsAndTheClockOfAWholeRun) {
    RunOptions options;
    options.keys =
        "\"Hi!\" F1 read 0 40 200 wait 1000 F2 Enter read 0 1 640 small\n"
        "read 0 191 640 small F10";
    options.env = {{"ORBISTO_CLOCK", "2024-06-15 14:30:05"}, {"TZ", "Europe/Paris"}};
    const RunResult run = run_probe(options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "probe started\n"
              "key 2348 at 0\n"
              "key 1769 at 0\n"
              "key 0221 at 0\n"
              "key 3B00 at 0\n"
              "delay to 110\n"
              "key 3C00 at 1110\n"
              "polls 1 at 1110\n"
              "key 1C0D at 1110\n"
              "key 4400 at 1110\n"
              "bye\n");
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.readout.size(), 3u);
    EXPECT_EQ(run.readout[0], " Hi!");
    // The title from x 0 (its own leading blank included), the date and time from x 480.
    EXPECT_EQ(run.readout[1], " Probe" + std::string(480 / 8 - 6, ' ') + "2024-06-15 14:30:05");
    EXPECT_EQ(run.readout[2],
              " One     Two     Three   Four    Five    Six     Seven   Eight   Nine    Quit");
}

TEST(HeadlessRun, ScriptFromStandardInputAndReadOutsOnStandardError) {
    RunOptions options;
    options.stdin_text = "\"x\" read 10 40 20\nF10\n";
    options.env = {{"ORBISTO_READOUT", std::nullopt}};
    const RunResult run = run_probe(options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "x\n");
}

TEST(HeadlessRun, MalformedScriptIsRefusedBeforeStartUp) {
    TempDir dir;
    const auto script = dir.write("bad.keys", "F1\n\"ok\"\nF1 Frobnicate\n");
    RunOptions options;
    options.env = {{"ORBISTO_KEYS", script.string()}};
    const RunResult run = run_probe(options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "orbisto: " + script.string() + ":3: unknown token 'Frobnicate'\n");

    RunOptions from_stdin;
    from_stdin.stdin_text = "F1\nwait soon\n";
    const RunResult run2 = run_probe(from_stdin);
    EXPECT_EQ(run2.status, 2);
    EXPECT_EQ(run2.err,
              "orbisto: stdin:2: wait needs milliseconds from 0 to 86400000, not 'soon'\n");

    RunOptions missing;
    missing.env = {{"ORBISTO_KEYS", (dir / "none.keys").string()}};
    const RunResult run3 = run_probe(missing);
    EXPECT_EQ(run3.status, 2);
    EXPECT_EQ(run3.err,
              "orbisto: " + (dir / "none.keys").string() + ": cannot read the key script\n");

    RunOptions folder;  // a folder opens but cannot be read
    folder.env = {{"ORBISTO_KEYS", dir.path().string()}};
    const RunResult run5 = run_probe(folder);
    EXPECT_EQ(run5.status, 2);
    EXPECT_EQ(run5.err, "orbisto: " + dir.path().string() + ": cannot read the key script\n");

    RunOptions clock;
    clock.keys = "F10";
    clock.env = {{"ORBISTO_CLOCK", "noon"}};
    const RunResult run4 = run_probe(clock);
    EXPECT_EQ(run4.status, 2);
    EXPECT_EQ(run4.err,
              "orbisto: ORBISTO_CLOCK: expected local time YYYY-MM-DD HH:MM:SS, not 'noon'\n");
}

TEST(HeadlessRun, ScriptEndingWhileTheProgramWaitsExitsWithStatus3) {
    RunOptions options;
    options.keys = "\"a\" F2";  // F2 polls for a key that never comes
    const RunResult run = run_probe(options);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "orbisto: key script ended\n");
    EXPECT_EQ(run.out, "probe started\nkey 1E61 at 0\nkey 3C00 at 0\n");
}

TEST(HeadlessRun, StepsAfterTheLastKeyRunBeforeTheEndOfTheScript) {
    TempDir dir;
    RunOptions options;
    options.cwd = dir.path();
    options.keys = "\"ab\" read 10 40 100 wait 500 shot last.png read 0 1 640 small";
    const RunResult run = run_probe(options);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "orbisto: key script ended\n");
    ASSERT_EQ(run.readout.size(), 2u);
    EXPECT_EQ(run.readout[0], "ab");
    EXPECT_EQ(run.readout[1], " Probe" + std::string(480 / 8 - 6, ' ') + "2024-06-15 12:00:00");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "last.png"));
}

TEST(HeadlessRun, NoGraphicsServicesMeansInitialisationFails) {
    RunOptions options;
    options.keys = "F10";
    options.env = {{"ORBISTO_VIDEO", "none"}};
    const RunResult run = run_probe(options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Fatal error: Init failed - CGAGRAPH not loaded ?\n");
}
