// The screen's text for a reader that cannot see the pixels: what PalText drew and the screen
// still shows, in reading order.
#include "platform/screen/screen_text.h"

#include <string>
#include <vector>

#include "platform/pal.h"
#include "platform_fixture.h"

namespace {

// A text drawn in ink on what is there, or on its row cleared to paper first (as the program
// draws a field again), or in paper on its row filled with ink (a selected row), or in paper on
// what is there (the next letter on that row).
enum class Ground { as_is, cleared, inverted, in_paper };

struct Drawn {
    int x, y;
    const char* text;
    Ground ground = Ground::as_is;
    int font = pal_font_normal;
};

struct TextCase {
    const char* name;
    std::vector<Drawn> texts;
    std::vector<int> covered;  // rows of a filled ink box drawn over the left half afterwards
    std::string expected;
};

class ScreenText : public ScreenTest, public ::testing::WithParamInterface<TextCase> {};

}  // namespace

TEST_P(ScreenText, ReadsWhatTheScreenStillShows) {
    const TextCase& c = GetParam();
    PalSetFont(pal_font_normal);
    for (const Drawn& d : c.texts) {
        if (d.ground == Ground::cleared || d.ground == Ground::inverted) {
            PalSetColor(d.ground == Ground::inverted ? pal_ink : pal_paper);
            PalRect(0, d.y, 639, d.y + 10, 1);
        }
        PalSetColor(d.ground == Ground::inverted || d.ground == Ground::in_paper ? pal_paper
                                                                                 : pal_ink);
        PalSetFont(d.font);
        PalText(d.x, d.y, d.text);
    }
    PalSetFont(pal_font_normal);
    PalSetColor(pal_ink);
    for (int y : c.covered) PalRect(0, y, 319, y + 10, 1);
    EXPECT_EQ(pal_screen_text(fb()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenText,
    ::testing::Values(
        TextCase{"ReadingOrder",
                 {{48, 50, "Tokyo"}, {8, 20, "From"}, {8, 50, "To"}, {58, 20, "London"}},
                 {},
                 "From London\nTo Tokyo"},
        TextCase{"ColumnsFarApartAreLinesOfTheirOwn",
                 {{8, 20, "Tehran"}, {300, 20, "Distance: 6415.2 mi"}, {8, 40, "Tokyo"}},
                 {},
                 "Tehran\nDistance: 6415.2 mi\nTokyo"},
        TextCase{"LettersSpacedOutAreOneWord",
                 {{8, 20, "C"}, {20, 20, "i"}, {32, 20, "t"}, {44, 20, "y"}, {76, 20, "Way"}},
                 {},
                 "City Way"},
        TextCase{"ASelectedWordSpacedOutIsMarkedOnce",
                 {{8, 20, "C", Ground::inverted},
                  {20, 20, "i", Ground::in_paper},
                  {32, 20, "t", Ground::in_paper},
                  {8, 40, "Way"}},
                 {},
                 "Cit (selected)\nWay"},
        TextCase{"RowsAFewPixelsApartAreOneLine",
                 {{108, 31, "9,585 km"}, {8, 30, "Distance:"}, {8, 60, "Heading"}},
                 {},
                 "Distance: 9,585 km\nHeading"},
        TextCase{"TheSamePlaceTakesTheLatest",
                 {{8, 20, "London"},
                  {8, 20, "Paris ", Ground::cleared},
                  {8, 40, "Rome"},
                  {8, 40, "    ", Ground::cleared}},
                 {},
                 "Paris"},
        // A blank text drops the note of its own font at its place, not the other font's.
        TextCase{
            "TheSamePlaceInTheOtherFontIsAnotherText",
            {{8, 20, "Tokyo"}, {8, 20, "Paris", Ground::cleared, pal_font_small}, {8, 20, "     "}},
            {},
            "Paris"},
        TextCase{"DrawnOverDropsOut",
                 {{8, 20, "Sunrise 05:12"}, {400, 20, "Sunset 21:03"}, {8, 60, "Tokyo"}},
                 {20},
                 "Sunset 21:03\nTokyo"},
        TextCase{"OverwrittenElsewhereDropsOut",
                 {{8, 20, "Tokyo"}, {16, 20, "Paris", Ground::cleared}},
                 {},
                 "Paris"},
        TextCase{"InvertedRowsReadAsSelected",
                 {{8, 100, " Tokyo, Japan ", Ground::inverted}, {8, 120, "Toluca"}},
                 {},
                 "Tokyo, Japan (selected)\nToluca"},
        TextCase{"TitlesInTheMiddleOfTheirBarAreNotSelected",
                 {{280, 40, "Sun Info", Ground::inverted}, {8, 60, "City"}},
                 {},
                 "Sun Info\nCity"}),
    [](const ::testing::TestParamInfo<TextCase>& param_info) {
        return std::string(param_info.param.name);
    });

TEST_F(ScreenText, ClearedScreenForgetsItsTexts) {
    PalText(8, 20, "London");
    EXPECT_EQ(pal_screen_text(fb()), "London");
    PalSetColor(pal_paper);
    PalRect(0, 0, 639, 199, 1);
    EXPECT_EQ(pal_screen_text(fb()), "");
}

// Up to 600 texts are kept, the oldest forgotten first, however often the texts at one place were
// drawn again in between.
TEST_F(ScreenText, KeepsTheNewestTextsInTheirOrder) {
    PalSetFont(pal_font_normal);
    PalText(8, 20, "Old");
    const auto draw_cleared = [](int y, const char* text) {
        PalSetColor(pal_paper);
        PalRect(0, y, 639, y + 10, 1);
        PalSetColor(pal_ink);
        PalText(8, y, text);
    };
    for (int i = 0; i < 3000; ++i) {
        draw_cleared(60, i % 2 == 0 ? "Paris" : "Tokyo");
        draw_cleared(80, i % 2 == 0 ? "Lima" : "Rome");
    }
    EXPECT_EQ(pal_screen_text(fb()), "Old\nTokyo\nRome");
    // Texts below the screen are kept too, though never read: 597 more make 600.
    for (int x = 0; x < 597; ++x) PalText(x, 300, "x");
    EXPECT_EQ(pal_screen_text(fb()), "Old\nTokyo\nRome");
    PalText(597, 300, "x");
    EXPECT_EQ(pal_screen_text(fb()), "Tokyo\nRome");
    PalText(598, 300, "x");
    EXPECT_EQ(pal_screen_text(fb()), "Rome");
    // A text drawn again at its place is the newest.
    draw_cleared(80, "Rome");
    PalText(599, 300, "x");
    EXPECT_EQ(pal_screen_text(fb()), "Rome");
}
