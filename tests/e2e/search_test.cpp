// The incremental search through the real program: what the map-mode status line and the list
// mode's From line show after typed letters, "+", "-", Tab, Shift-Tab, Backspace and Esc, and the
// bells on standard output. Expected cities come from the shipped table loaded in-process.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cities/city_table.h"
#include "e2e/e2e_fixture.h"
#include "map/map_mode_layout.h"
#include "nav/route_report_layout.h"
#include "support/screen_boxes.h"

namespace {

std::string place(int city) {
    return std::string(CityTable[city].name) + ", " + city_country(city);
}

// The bells the program rang: BEL characters on standard output.
long bells(const RunResult& r) {
    return std::count(r.out.begin(), r.out.end(), '\a');
}

// Reads of the map-mode status line, the cursor read-out and the route report's From line.
const std::string status = read_step(map_mode_layout.place_line);
const std::string readout = read_step(map_mode_layout.cursor_readout);
const std::string from_line = read_step(route_report_layout.from_line);

class SearchThroughTheProgram : public testing::Test {
  protected:
    void SetUp() override {
        count = load_shipped_cities();
        ASSERT_GT(count, 2);
    }
    int city(const char* name, const char* country) {
        const int i = find_city(name, country);
        EXPECT_GE(i, 0) << name;
        return i;
    }
    int count = 0;
};

TEST_F(SearchThroughTheProgram, ATrailingBlankMatchesTheWholeNameButNotALongerOne) {
    const int rome = city("Rome", "Italy");
    const int santo_domingo = city("Santo Domingo", "Dominican Republic");
    const int santos = city("Santos", "Brazil");
    ASSERT_EQ(santos, santo_domingo + 1) << "the shipped table changed order";
    // "santo" + "+" steps on to Santos; "santo " stops at Santo Domingo (a name going on with a
    // blank) and rings, since Santos does not have a blank after "Santo".
    const RunResult r = run_script(std::string("\"rome \"") + status + "Esc \"santo+\"" + status +
                                   "Esc \"santo +\"" + status + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {place(rome), place(santos), place(santo_domingo)};
    EXPECT_EQ(r.readout, expected);
    EXPECT_EQ(bells(r), 1);
}

TEST_F(SearchThroughTheProgram, TheEightyFirstCharacterRingsAndSearchesTheFullTextAgain) {
    // A custom city of 80 letters (its name field ends after 80 characters, without a separator).
    TempDir cwd;
    cwd.write("orbisto.dat", std::string(80, 'A') + "Nowhere/10/10/0/x\n");
    std::string script = "\"" + std::string(80, 'a') + "\"";
    // Away from the match, then the 81st letter: the bell, and the unchanged text found again.
    script +=
        status + std::string("Down") + status + "\"a\"" + status + "Backspace" + status + "F10";
    const RunResult r = run_script(script, {}, cwd.path());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.readout.size(), 4u);
    // The status line box is narrower than the 90 characters of the line: it shows letters only.
    EXPECT_EQ(r.readout[0].substr(0, 50), std::string(50, 'A'));
    EXPECT_EQ(r.readout[1], place(0));  // the first shipped city, below the custom one
    EXPECT_EQ(r.readout[2], r.readout[0]);
    // Backspace leaves 79 letters, still matched by the custom city first.
    EXPECT_EQ(r.readout[3], r.readout[0]);
    EXPECT_EQ(bells(r), 1);
}

TEST_F(SearchThroughTheProgram, TabPastTheLastMatchRingsAndKeepsWhereTheSearchStood) {
    const int santo_domingo = city("Santo Domingo", "Dominican Republic");
    const int santos = city("Santos", "Brazil");
    // Tab twice: Santos, then nothing further (bell, Santos stays); Shift-Tab then goes back one
    // match from Santos, which shows the remembered match was not moved by the failed Tab.
    const RunResult r = run_script(std::string("\"santo\" Tab") + status + "Tab" + status +
                                   "ShiftTab" + status + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {place(santos), place(santos), place(santo_domingo)};
    EXPECT_EQ(r.readout, expected);
    EXPECT_EQ(bells(r), 1);
}

TEST_F(SearchThroughTheProgram, ShiftTabAtTheFirstEntryRingsAndTabThenTakesTheSecond) {
    const RunResult r =
        run_script(std::string("ShiftTab") + status + "\"-\"" + status + "\"+\"" + status + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {place(0), place(0), place(1)};
    EXPECT_EQ(r.readout, expected);
    EXPECT_EQ(bells(r), 2);
}

TEST_F(SearchThroughTheProgram, BackspaceAndEscEditTheText) {
    const int paris = city("Paris", "France");
    const int paramaribo = city("Paramaribo", "Suriname");
    ASSERT_LT(paramaribo, paris);
    const RunResult r = run_script(std::string("\"pari\"") + status + "Backspace" + status + "Esc" +
                                   status + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {place(paris), place(paramaribo), place(0)};
    EXPECT_EQ(r.readout, expected);
    EXPECT_EQ(bells(r), 0);
}

TEST_F(SearchThroughTheProgram, ByCountryLettersFindTheFirstCityOfTheCountryAndTabTheNext) {
    std::vector<int> japanese;
    for (int i = 0; i < count; ++i)
        if (std::string(city_country(i)) == "Japan") japanese.push_back(i);
    ASSERT_GE(japanese.size(), 2u);
    const RunResult r = run_script(std::string("F9 \"japan\"") + status + "Tab" + status + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {place(japanese[0]), place(japanese[1])};
    EXPECT_EQ(r.readout, expected);
    EXPECT_EQ(bells(r), 0);
}

TEST_F(SearchThroughTheProgram, DigitsMoveTheCursorAndLeaveTheTextAlone) {
    const int paris = city("Paris", "France");
    const int paramaribo = city("Paramaribo", "Suriname");
    // "6" moves the cursor one pixel right between the letters; "par" + "i" still finds Paris.
    const RunResult r = run_script("\"par\" \"4\"" + readout + status + "\"6\"" + readout +
                                   "\"i\"" + status + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.readout.size(), 4u);
    EXPECT_EQ(r.readout[1], place(paramaribo));
    EXPECT_NE(r.readout[0], r.readout[2]) << "the digit did not move the cursor";
    EXPECT_EQ(r.readout[3], place(paris));
    EXPECT_EQ(bells(r), 0);
}

TEST_F(SearchThroughTheProgram, ListModeStepsWithPlusAndMinusAndSearchesOnlyInTheCitiesList) {
    const int santo_domingo = city("Santo Domingo", "Dominican Republic");
    const int santos = city("Santos", "Brazil");
    int first_s = 0;
    while (first_s < count && (CityTable[first_s].name[0] & 0x5F) != 'S') ++first_s;
    ASSERT_LT(first_s, santo_domingo);
    const RunResult r = run_script(
        "F8 \"santo+\" F1" + from_line + "\"-\" F1" + from_line +
        // On the Way Points list letters are the list's own; back on Cities (Alt+C, which is no
        // search key), F1 takes the row that was selected before, not a city the letters name.
        "Tab \"tokyo\" Alt+C F1" + from_line +
        // Shift-Tab back to the Cities list is a search key there: with the text emptied while
        // the focus was away, it takes the entry before the last match.
        "Tab ShiftTab F1" + from_line +
        // A text typed on the Cities list is emptied when the focus leaves it: "s" typed after
        // coming back starts a new text instead of making "santos".
        "Esc \"santo\" Tab Alt+C \"s\" F1" + from_line + "F10");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {
        "From: " + place(santos), "From: " + place(santo_domingo), "From: " + place(santo_domingo),
        "From: " + place(santo_domingo - 1), "From: " + place(first_s)};
    EXPECT_EQ(r.readout, expected);
}

}  // namespace
