// The pointer end to end: for every place a click (or a wheel step) means something, the program
// run with the pointer tokens shows the same screen, pixel for pixel, and keeps the same settings
// as the program run with the keys that do the same; where a click means nothing, the screen is
// the one without it. The pointer tokens themselves are checked by the key-script tests.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_fixture.h"
#include "support/case_names.h"

namespace {

// The screen after a script (a shot taken at its end, then F10 until the program ends) and the
// settings it wrote.
struct Outcome {
    int status = -1;
    std::string err;
    std::string screen;    // the PNG's bytes
    std::string settings;  // orbisto.env
    std::vector<std::string> readout;
};

// F10 ends list mode, map mode and the dialogs that report it; the Esc leaves a Map Name dialog
// that is still open, and the F10 after it quits.
const char* const quit_keys = " F10 F10 Esc F10";

Outcome run_until_quit(const std::string& script) {
    TempDir out;
    const std::string shot = (out / "screen.png").string();
    const RunResult r = run_script(script + " shot " + shot + quit_keys);
    Outcome o;
    o.status = r.status;
    o.err = r.err;
    o.screen = read_file(shot);
    o.settings = read_file(r.dat_dir / "orbisto.env");
    o.readout = r.readout;
    return o;
}

struct PointerCase {
    const char* name;
    const char* before;   // the same in both runs
    const char* pointer;  // pointer tokens
    const char* keys;     // the keys that do the same
};

// Places on the screen, in its own pixels (see the layouts: key bar rows 190-199 with slot i from
// x 64i; the list dialog's Cities list at 3, 60 and Way Points list at 190, 60, each 180 x 114,
// rows of 11 pixels from 13 below the top; the tolerance field's box from x 540 at y 112; the
// Map Name field's box from x 305 at y 85; the Sun Info dialog at 47, 15 with its push buttons at
// 440 + 47 and 490 + 47 across).
const PointerCase cases[] = {
    // The key bar, in both modes and under a dialog.
    {"MapModeSlot3IsF3", "F8 \"london\" F1 \"tokyo\" F2 F8", "click 158 195", "F3"},
    {"MapModeSlot7IsF7", "", "click 414 192", "F7"},
    {"MapModeSlot9IsF9", "", "click 540 199", "F9"},
    {"MapModeSlot8IsF8", "", "click 470 190", "F8"},
    {"ListModeSlot1IsF1", "F8 \"par\"", "click 1 195", "F1"},
    {"ListModeSlot3IsF3", "F8", "click 140 195", "F3"},
    {"ListModeSlot4IsF4", "F8 \"london\" F1 \"tokyo\" F2", "click 250 195", "F4"},
    {"ListModeSlot5IsF5", "F8 \"london\" F1 \"tokyo\" F2", "click 300 195", "F5"},
    {"SunInfoSlot10BesideTheDialogIsF10", "F8 F7", "click 620 195", "F10"},
    // The lists.
    {"FifthCitiesRowIsFourDowns", "F8", "click 50 122", "Down Down Down Down"},
    {"FirstCitiesRowIsNoMove", "F8 Down Down", "click 50 76", "Up Up"},
    {"CitiesRowAfterPgDn", "F8 PgDn", "click 100 170", "Down Down Down Down Down Down Down Down"},
    {"CitiesRowFromTheWayPoints", "F8 \"london\" F1 \"tokyo\" F2 F4 Alt+C Home Alt+W",
     "click 20 100", "Alt+C Down Down"},
    {"WayPointsRowIsDowns", "F8 \"london\" F1 \"tokyo\" F2 F4", "click 250 100", "Down Down"},
    {"CitiesCaptionIsFocusOnly", "F8 Alt+P", "click 40 62", "Alt+C"},
    {"EmptyWayPointsRowIsFocusOnly", "F8", "click 250 150", "Alt+W"},
    {"WheelDownOverCities", "F8", "wheel 90 100 3", "Down Down Down"},
    {"WheelUpOverCities", "F8 Down Down Down Down", "wheel 90 100 -2", "Up Up"},
    {"WheelPastTheFirstRowStops", "F8 Down", "wheel 90 100 -5", "Home"},
    {"WheelOverTheWayPointsFocusesThem", "F8 \"london\" F1 \"tokyo\" F2 F4 Alt+C",
     "wheel 250 120 2", "Alt+W Down Down"},
    {"DoubleClickOnACityRowIsAsEnter", "F8", "click 50 100 click 50 100", "Down Down Enter"},
    // The edit fields: the focus there, the caret at the end.
    {"ToleranceFieldIsFocus", "F8", "click 560 118", "Alt+P"},
    {"ToleranceLabelIsFocus", "F8", "click 395 118", "Alt+P"},
    {"ToleranceFieldPutsTheCaretAtTheEnd", "F8 Alt+P Home", "click 560 118", "End"},
    {"ToleranceTypedAfterAClick", "F8", "click 560 118 Backspace Backspace Backspace \"250\"",
     "Alt+P Backspace Backspace Backspace \"250\""},
    {"MapNameFieldPutsTheCaretAtTheEnd", "F6 Home", "click 350 90", "End"},
    {"MapNameWheelIsTab", "F6", "wheel 350 90 1", "Tab"},
    {"MapNameWheelTwiceIsTabTwice", "F6", "wheel 350 90 1 wheel 350 90 -1", "Tab Tab"},
    {"MapNameDoubleClickIsEnter", "F6 Tab", "click 350 90 click 352 91", "Enter"},
    // The push buttons: as Tab to them and Enter.
    {"SunInfoPlusDayIsTabsAndEnter", "F8 \"tokyo\" F7", "click 505 88",
     "Tab Tab Tab Tab Tab Tab Tab Tab Enter"},
    {"SunInfoMinusHourIsTabsAndEnter", "F8 \"tokyo\" F7", "click 555 108",
     "Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Enter"},
    {"SunInfoTwoStepsThenRiseSet", "F8 \"tokyo\" F7", "click 505 88 click 505 88 click 505 148",
     "Tab Tab Tab Tab Tab Tab Tab Tab Enter Enter Tab Tab Tab Tab Tab Tab Enter"},
    {"SunInfoNowAfterAStep", "F8 F7 Tab Tab Enter", "click 555 148",
     "Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Enter"},
    {"SunInfoClose", "F8 F7", "click 540 168", "Tab Enter"},
    // The map in map mode: the cursor to the pixel, as the cursor keys that reach it.
    {"MapClickLeftAndUp", "", "click 300 80", "\";;]]\""},
    {"MapClickRightAndDown", "", "click 341 112", "\"''6>22\""},
    {"MapClickAfterTheCursorKeys", "\"44\"", "click 318 101", "\"2\""},
    {"MapClickAtTheCursorsEdge", "", "click 639 177",
     "\"'''''''''''''''''''''''''''''''666666666>>>>>>>2222222\""},
    {"MapClickKeepsTheRouteAndTheMarkers", "F8 \"london\" F1 \"tokyo\" F2 F4 F8 F3 F4",
     "click 300 80", "\";;]]\""},
    {"MapClickShowsPixelsAfterKey5", "\"5\"", "click 200 50", "\";;;;;;;;;;;;]]]]]\""},
    // A press and a release close together are a click; a drag away from the press is none.
    {"APressAndANearReleaseAreAClick", "", "press 540 195 move 542 196 release 543 197", "F9"},
};

class PointerLikeKeys : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerLikeKeys, SameScreenAndSettings) {
    const PointerCase& c = GetParam();
    const std::string before = c.before;
    const Outcome untouched = run_until_quit(before);
    const Outcome pointed = run_until_quit(before + " " + c.pointer);
    const Outcome keyed = run_until_quit(before + " " + c.keys);
    ASSERT_EQ(pointed.status, 0) << pointed.err;
    ASSERT_EQ(keyed.status, 0) << keyed.err;
    ASSERT_FALSE(keyed.screen.empty());
    // The keys change something the shot or the settings show, so the comparison means something.
    EXPECT_TRUE(keyed.screen != untouched.screen || keyed.settings != untouched.settings)
        << "the keys of this case change nothing";
    EXPECT_TRUE(pointed.screen == keyed.screen) << "the screens differ";
    EXPECT_EQ(pointed.settings, keyed.settings);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointerLikeKeys, ::testing::ValuesIn(cases), CaseIndexName());

// Where a click or a wheel step means nothing, the screen and settings are those without it.
struct NothingCase {
    const char* name;
    const char* before;
    const char* pointer;
};

const NothingCase nothing_cases[] = {
    {"MapModeTitleBar", "", "click 100 5"},
    {"MapModeStatusLine", "\"4\"", "click 100 183"},
    {"MapModeWheel", "", "wheel 300 100 3"},
    {"ListModeTitle", "F8", "click 320 5"},
    {"ListModeRouteReport", "F8 \"london\" F1 \"tokyo\" F2", "click 300 30"},
    {"ListModeGapBetweenTheLists", "F8", "click 186 100"},
    {"ListModeWheelOverTheReport", "F8", "wheel 400 30 2"},
    {"ListModeWheelOverTheTolerance", "F8", "wheel 560 118 1"},
    {"SunInfoLabel", "F8 F7", "click 70 25"},
    {"SunInfoTitle", "F8 F7", "click 300 8"},
    {"SunInfoWheelOverAButton", "F8 F7", "wheel 505 88 1"},
    {"SunInfoOutsideOverTheList", "F8 F7", "click 20 100"},
    {"SunInfoSlotUnderTheDialog", "F8 F7", "click 300 193"},
    {"MapNameOutsideTheDialog", "F6", "click 50 50"},
    {"MapNameTitle", "F6", "click 300 68"},
    {"ADragIsNoClick", "", "press 158 195 move 300 195 release 158 195"},
    {"AReleaseFarFromThePress", "F8", "press 50 100 release 50 140"},
    {"AReleaseWithoutAPress", "", "release 158 195"},
    {"APressAlone", "", "press 158 195"},
};

class PointerMeansNothing : public ::testing::TestWithParam<NothingCase> {};

TEST_P(PointerMeansNothing, SameScreenAsWithout) {
    const NothingCase& c = GetParam();
    const Outcome without = run_until_quit(c.before);
    const Outcome with = run_until_quit(std::string(c.before) + " " + c.pointer);
    ASSERT_EQ(with.status, 0) << with.err;
    ASSERT_FALSE(with.screen.empty());
    EXPECT_TRUE(with.screen == without.screen) << "the pointer changed the screen";
    EXPECT_EQ(with.settings, without.settings);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointerMeansNothing, ::testing::ValuesIn(nothing_cases),
                         CaseIndexName());

// F5 and F6 put map mode's key bar back over the new picture, its F9 label by the search switch.
TEST(PointerKeyBar, ANewPictureGetsTheKeyBarOfItsSearch) {
    const RunResult by_city = run_script("F5 read 0 191 640 small F10");
    const RunResult by_country =
        run_script("F9 F5 read 0 191 640 small F6 Enter read 0 191 640 small F10");
    ASSERT_EQ(by_city.status, 0) << by_city.err;
    ASSERT_EQ(by_country.status, 0) << by_country.err;
    ASSERT_EQ(by_city.readout.size(), 1u);
    ASSERT_EQ(by_country.readout.size(), 2u);
    EXPECT_NE(by_city.readout[0].find("ClrMap  LdMap   NearBy  List    SCtry   Quit"),
              std::string::npos)
        << by_city.readout[0];
    EXPECT_NE(by_country.readout[0].find("SCity   Quit"), std::string::npos)
        << by_country.readout[0];
    EXPECT_NE(by_country.readout[1].find("SCity   Quit"), std::string::npos)
        << by_country.readout[1];
}

}  // namespace

namespace {

// A malformed pointer token is refused before start-up like any other: file, line, status 2.
TEST(PointerTokens, AMalformedOneIsRefusedWithItsLine) {
    const RunResult r = run_script("F8\n# a comment\nclick 700 5\nF10");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(":3: click: X must be a number from 0 to 639, not '700'\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
