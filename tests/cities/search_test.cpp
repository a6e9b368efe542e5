#include "cities/search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cities/city_table.h"
#include "support/city_table_fixture.h"

namespace {

constexpr int tab = 0x09;
constexpr int backspace = 0x08;
constexpr int esc = 0x1B;
constexpr int shift_tab = 0x0F00;
constexpr int f1 = 0x3B00;
constexpr int down = 0x5000;

// Table order matters: the search always takes the first match from its start index.
const fixture::CityRow cities[] = {
    {.name = "Rome", .country = "Italy"},                    // 0
    {.name = "Rome City", .country = "USA"},                 // 1
    {.name = "Romford", .country = "England"},               // 2
    {.name = "Paris", .country = "France"},                  // 3
    {.name = "Milan", .country = nullptr, .holder = 0},      // 4, Italy
    {.name = "rOTTERDAM", .country = "Holland"},             // 5
    {.name = "Lyon", .country = nullptr, .holder = 3},       // 6, France
    {.name = "St. Louis", .country = nullptr, .holder = 1},  // 7, USA
    {.name = "Frankfurt", .country = "Germany"},             // 8
    {.name = "Naples", .country = nullptr, .holder = 0},     // 9, Italy
};
constexpr int16_t fixture_count = static_cast<int16_t>(sizeof cities / sizeof cities[0]);

class SearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_search(search);
        selected = -5;
        by_city = 1;
        fixture::fill_city_table(cities);
    }
    void TearDown() override {
        reset_city_table();
        reset_search(search);
    }

    // Runs one key and returns what went to standard output (the bell).
    std::string press(int key, int16_t count = fixture_count) {
        ::testing::internal::CaptureStdout();
        incremental_search(selected, search, key, count, by_city);
        return ::testing::internal::GetCapturedStdout();
    }
    std::string type(const char* keys) {
        std::string out;
        for (const char* k = keys; *k != '\0'; ++k) out += press(static_cast<unsigned char>(*k));
        return out;
    }

    int16_t selected = -5;  // a value no search result can have
    CitySearch search;
    char (&text)[search_text_max + 1] = search.text;
    int16_t& last_match = search.last_match;
    int16_t by_city = 1;
};

const std::string bell = "\a";

TEST_F(SearchTest, TypedLettersSelectFirstMatchInTableOrderIgnoringCase) {
    struct Case {
        const char* typed;
        int16_t expected;
    };
    const Case cases[] = {
        {"r", 0},   {"ROM", 0},   {"romf", 2}, {"ROT", 5},    {"p", 3},
        {"st.", 7}, {"St. L", 7}, {"n", 9},    {"rome c", 1},
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(type(c.typed), "") << c.typed;
        EXPECT_EQ(selected, c.expected) << c.typed;
        EXPECT_EQ(last_match, c.expected) << c.typed;
        EXPECT_STREQ(text, c.typed);
    }
}

TEST_F(SearchTest, TrailingBlankMatchesTheNameWithoutItAndNamesGoingOnWithABlank) {
    // "Rome " matches "Rome" itself: its terminator folds to 0 like the blank.
    EXPECT_EQ(type("Rome "), "");
    EXPECT_EQ(selected, 0);
    EXPECT_STREQ(text, "Rome ");
    // Tab walks on to the name that continues with a blank, not to "Romford".
    EXPECT_EQ(press(tab), "");
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(press(tab), bell);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(last_match, 1);
}

TEST_F(SearchTest, NothingIsReadPastTheTerminatorOfAShorterName) {
    // "Rome  " (two blanks) would only match if positions after "Rome"'s terminator were read.
    EXPECT_EQ(type("Rome "), "");
    EXPECT_EQ(press(' '), bell);
    EXPECT_STREQ(text, "Rome ");
    EXPECT_EQ(selected, 0);
}

TEST_F(SearchTest, LetterThatExtendsNoNameIsDroppedWithTheBell) {
    EXPECT_EQ(type("Par"), "");
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(press('x'), bell);
    EXPECT_STREQ(text, "Par");
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(last_match, 3);
    // The search goes on from the kept text.
    EXPECT_EQ(type("is"), "");
    EXPECT_EQ(selected, 3);
}

TEST_F(SearchTest, EightyFirstCharacterRingsAndTheUnchangedTextIsSearchedAgain) {
    // A long custom name so that 80 characters can match.
    std::string long_name(80, 'a');
    long_name[0] = 'Z';
    std::free(CityTable[6].name);
    CityTable[6].name = fixture::copy_text(long_name.c_str());
    city_names_changed();

    EXPECT_EQ(type(long_name.c_str()), "");
    EXPECT_EQ(selected, 6);
    EXPECT_EQ(std::strlen(text), 80u);

    selected = 2;  // moved elsewhere (Up or Down do not touch last_match)
    EXPECT_EQ(press('b'), bell);
    EXPECT_EQ(std::string(text), long_name);
    EXPECT_EQ(selected, 6);  // the scan from 0 found the 80-character text again
    EXPECT_EQ(last_match, 6);
    EXPECT_EQ(text[search_text_max], '\0');
}

TEST_F(SearchTest, TabAndPlusStepForwardThroughMatches) {
    for (int step : {tab, int{'+'}}) {
        SetUp();
        EXPECT_EQ(type("rom"), "");
        EXPECT_EQ(selected, 0);
        EXPECT_EQ(press(step), "");
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(press(step), "");
        EXPECT_EQ(selected, 2);
        EXPECT_STREQ(text, "rom");
    }
}

TEST_F(SearchTest, TabPastTheLastMatchRingsAndKeepsSelectionAndLastMatch) {
    EXPECT_EQ(type("rom"), "");
    EXPECT_EQ(press(tab), "");
    EXPECT_EQ(press(tab), "");
    ASSERT_EQ(selected, 2);
    EXPECT_EQ(press(tab), bell);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(last_match, 2);
    EXPECT_STREQ(text, "rom");  // Tab never drops a character
    // And Shift-Tab still steps back from there.
    EXPECT_EQ(press(shift_tab), "");
    EXPECT_EQ(selected, 1);
}

TEST_F(SearchTest, TabWithEmptyTextAtTheLastEntryRings) {
    last_match = fixture_count - 1;
    EXPECT_EQ(press(tab), bell);
    EXPECT_EQ(last_match, fixture_count - 1);
    EXPECT_EQ(selected, -5);
}

TEST_F(SearchTest, ShiftTabAndMinusStepBackward) {
    for (int step : {shift_tab, int{'-'}}) {
        SetUp();
        EXPECT_EQ(type("rom"), "");
        EXPECT_EQ(press(tab), "");
        EXPECT_EQ(press(tab), "");
        ASSERT_EQ(selected, 2);
        EXPECT_EQ(press(step), "");
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(press(step), "");
        EXPECT_EQ(selected, 0);
        EXPECT_EQ(press(step), bell);
        EXPECT_EQ(selected, 0);
        EXPECT_EQ(last_match, 0);
    }
}

TEST_F(SearchTest, ShiftTabSkipsEntriesThatDoNotMatch) {
    EXPECT_EQ(type("f"), "");  // Frankfurt, 8
    ASSERT_EQ(selected, 8);
    EXPECT_EQ(press(shift_tab), bell);  // nothing before 8 begins with F
    EXPECT_EQ(last_match, 8);
    EXPECT_EQ(selected, 8);
}

TEST_F(SearchTest, ShiftTabAtZeroScansNothingAndRings) {
    ASSERT_EQ(last_match, 0);
    EXPECT_EQ(press(shift_tab), bell);
    EXPECT_EQ(last_match, 0);
    EXPECT_EQ(selected, -5);
    EXPECT_STREQ(text, "");
}

TEST_F(SearchTest, EmptyTextTabAndShiftTabTakeTheNeighboursOfLastMatch) {
    last_match = 4;
    EXPECT_EQ(press(tab), "");
    EXPECT_EQ(selected, 5);
    EXPECT_EQ(press(shift_tab), "");
    EXPECT_EQ(selected, 4);
    EXPECT_EQ(press(shift_tab), "");
    EXPECT_EQ(selected, 3);
}

TEST_F(SearchTest, BackspaceSelectsFirstMatchOfTheShortenedText) {
    EXPECT_EQ(type("romf"), "");
    ASSERT_EQ(selected, 2);
    EXPECT_EQ(press(backspace), "");
    EXPECT_STREQ(text, "rom");
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(last_match, 0);
    // Backspace on an empty text keeps it empty and takes entry 0.
    EXPECT_EQ(type("\b\b\b"), "");
    EXPECT_STREQ(text, "");
    selected = 7;
    EXPECT_EQ(press(backspace), "");
    EXPECT_STREQ(text, "");
    EXPECT_EQ(selected, 0);
}

TEST_F(SearchTest, EscEmptiesTheTextAndSelectsEntryZero) {
    EXPECT_EQ(type("napl"), "");
    ASSERT_EQ(selected, 9);
    EXPECT_EQ(press(esc), "");
    EXPECT_STREQ(text, "");
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(last_match, 0);
}

TEST_F(SearchTest, SearchByCountryMatchesTheHoldersCountryName) {
    by_city = 0;
    EXPECT_EQ(type("ita"), "");
    EXPECT_EQ(selected, 0);  // Rome
    EXPECT_EQ(press(tab), "");
    EXPECT_EQ(selected, 4);  // Milan, Italy through its holder
    EXPECT_EQ(press('+'), "");
    EXPECT_EQ(selected, 9);  // Naples
    EXPECT_EQ(press(tab), bell);
    EXPECT_EQ(selected, 9);

    SetUp();
    by_city = 0;
    EXPECT_EQ(type("fr"), "");
    EXPECT_EQ(selected, 3);  // Paris, France; Frankfurt is not a country
    EXPECT_EQ(press(tab), "");
    EXPECT_EQ(selected, 6);  // Lyon
    EXPECT_EQ(press(tab), bell);
    EXPECT_EQ(selected, 6);

    // A city name is no country name: "Frank" extends no country and the "k" is dropped.
    SetUp();
    by_city = 0;
    EXPECT_EQ(type("frank"), bell);
    EXPECT_STREQ(text, "fran");
    EXPECT_EQ(selected, 3);
}

TEST_F(SearchTest, KeysOutsideTheSearchPassThroughUntouched) {
    EXPECT_EQ(type("ro"), "");
    ASSERT_EQ(selected, 0);
    last_match = 5;
    selected = 3;
    const std::vector<int> others = {'1', '5',  '9', '0',    f1,     down, '\r', ';',
                                     ']', '\'', '?', 0x0F09, 0x1E61, ',',  '*'};
    for (int key : others) {
        EXPECT_EQ(press(key), "") << key;
        EXPECT_STREQ(text, "ro") << key;
        EXPECT_EQ(selected, 3) << key;
        EXPECT_EQ(last_match, 5) << key;
    }
}

TEST_F(SearchTest, WithNoCitiesEveryAcceptedKeyRingsAndTheTextStaysEmpty) {
    for (int key : {int{'a'}, int{' '}, int{'.'}, tab, shift_tab, backspace, esc}) {
        EXPECT_EQ(press(key, 0), bell) << key;
        EXPECT_STREQ(text, "") << key;
        EXPECT_EQ(selected, -5) << key;
        EXPECT_EQ(last_match, 0) << key;
    }
}

// The row a typed character selects in the Cities list: the first from the given row on whose
// name begins with it, letter case ignored, wrapping to the top, within the rows the list has.
TEST_F(SearchTest, TheCitiesListsRowForACharacterIsTheNextBeginningWithItWrapping) {
    struct Case {
        char lowered;
        int from, count;
        int row;
    };
    const Case cases[] = {
        {'r', 0, fixture_count, 0},
        {'r', 1, fixture_count, 1},
        {'r', 3, fixture_count, 5},
        {'r', 6, fixture_count, 0},
        {'r', 3, 5, 0},
        {'l', 0, fixture_count, 6},
        {'l', 0, 6, -1},
        {'s', 8, fixture_count, 7},
        {'n', 9, fixture_count, 9},
        {'x', 0, fixture_count, -1},
        {'1', 0, fixture_count, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(next_city_with_initial(c.lowered, c.from, c.count), c.row)
            << c.lowered << " from " << c.from << " of " << c.count;
    // A name changed: the rows are worked out again.
    fixture::put_city(2, "Lisbon", 0.0f, 0.0f);
    EXPECT_EQ(next_city_with_initial('l', 0, fixture_count), 2);
    EXPECT_EQ(next_city_with_initial('r', 2, fixture_count), 5);
}

TEST(EditSearchText, EditsAsTheTableSays) {
    char text[search_text_max + 1] = "ab";
    EXPECT_EQ(edit_search_text(text, 'c'), 3);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(edit_search_text(text, 0x09), 3);
    EXPECT_EQ(edit_search_text(text, 0x0F00), 3);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(edit_search_text(text, 0x08), 2);
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(edit_search_text(text, 0x1B), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(edit_search_text(text, 0x08), 0);
    EXPECT_STREQ(text, "");
}

TEST(EditSearchText, FullTextRingsAndStaysAtEightyCharacters) {
    char text[search_text_max + 2];
    std::memset(text, 'q', search_text_max);
    text[search_text_max] = '\0';
    text[search_text_max + 1] = '#';  // guard
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(edit_search_text(text, 'r'), search_text_max);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\a");
    EXPECT_EQ(text[search_text_max], '\0');
    EXPECT_EQ(text[search_text_max + 1], '#');
    EXPECT_EQ(text[search_text_max - 1], 'q');
}

}  // namespace
