// Text written with PalText reads back the same through the screen reader, in both fonts.
#include <string>

#include "platform/font.h"
#include "platform/screen_reader.h"
#include "platform_fixture.h"

namespace {

struct ReadCase {
    const char* name;
    int font;
    int x, y;
    std::string text;
};

std::string all_printable() {
    std::string s;
    for (int c = 0x21; c <= 0x7E; ++c) s.push_back(static_cast<char>(c));
    return s;
}

std::string cp437_letters() {
    std::string s;
    for (int c = 0x80; c <= 0xA5; ++c) s.push_back(static_cast<char>(c));
    s.push_back('\xF8');
    return s;
}

class ReadBack : public ScreenTest, public ::testing::WithParamInterface<ReadCase> {};

}  // namespace

TEST_P(ReadBack, TextReadsBackAsWritten) {
    const ReadCase& c = GetParam();
    PalSetFont(c.font);
    PalText(c.x, c.y, c.text.c_str());
    const int advance = pal_font(c.font).advance;
    EXPECT_EQ(pal_read_text(c.x, c.y, 640 - c.x, c.font), c.text);
    // Inverted: paper text on an ink box.
    PalSetColor(pal_ink);
    PalRect(0, c.y, 639, c.y + 10, 1);
    PalSetColor(pal_paper);
    PalText(c.x, c.y, c.text.c_str());
    EXPECT_EQ(pal_read_text(c.x, c.y, static_cast<int>(c.text.size()) * advance, c.font), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    BothFonts, ReadBack,
    ::testing::Values(
        ReadCase{"NormalPrintable1", pal_font_normal, 0, 20, all_printable().substr(0, 60)},
        ReadCase{"NormalPrintable2", pal_font_normal, 3, 40, all_printable().substr(60)},
        ReadCase{"NormalLetters", pal_font_normal, 17, 100, cp437_letters()},
        ReadCase{"NormalWords", pal_font_normal, 5, 179,
                 "Paris, France   48\xF8"
                 "51'N  2\xF8"
                 "21'E"},
        ReadCase{"SmallPrintable", pal_font_small, 0, 0, all_printable().substr(0, 80)},
        ReadCase{"SmallRest", pal_font_small, 1, 191, all_printable().substr(80)},
        ReadCase{"SmallLetters", pal_font_small, 9, 60, cp437_letters()},
        ReadCase{"SmallWords", pal_font_small, 8, 150, "To/Add  SCtry Quit"}),
    [](const ::testing::TestParamInfo<ReadCase>& param_info) {
        return std::string(param_info.param.name);
    });

TEST_F(ScreenTest, GapsReadAsBlanksPerWholeAdvanceAndTrailingBlanksAreDropped) {
    PalText(10, 30, "ab");
    PalText(10 + 5 * 10, 30, "c");      // three cells after "ab"
    PalText(10 + 6 * 10 + 4, 30, "d");  // a gap of four pixels: no blank
    EXPECT_EQ(pal_read_text(10, 30, 400, pal_font_normal), "ab   cd");
    EXPECT_EQ(pal_read_text(0, 30, 400, pal_font_normal), " ab   cd");
    EXPECT_EQ(pal_read_text(0, 100, 400, pal_font_normal), "");
}

TEST_F(ScreenTest, ReaderReadsOnlyTheBox) {
    PalText(0, 30, "0123456789");
    EXPECT_EQ(pal_read_text(30, 30, 40, pal_font_normal), "3456");
    // A box that ends inside a glyph on the screen still sees the whole glyph.
    EXPECT_EQ(pal_read_text(30, 30, 35, pal_font_normal), "3456");
}

TEST_F(ScreenTest, UnknownCellsReadAsQuestionMarks) {
    PalText(0, 30, "ab");
    PalLine(25, 32, 27, 36);  // a scribble after "ab"
    PalText(40, 30, "c");
    EXPECT_EQ(pal_read_text(0, 30, 200, pal_font_normal), "ab?c");
}

TEST_F(ScreenTest, ClippedTextIsCutAtTheBoxEdge) {
    PalSetClip(0, 30, 44, 40);
    PalText(0, 30, "abcdefgh");
    PalSetClip(0, 0, 640, 200);
    EXPECT_EQ(pal_read_text(0, 30, 40, pal_font_normal), "abcd");
}

TEST_F(ScreenTest, AGlyphCutByTheClipReadsAsUnknown) {
    PalSetClip(0, 30, 44, 40);  // through the middle of the fifth cell
    PalText(0, 30, "abcdefgh");
    PalSetClip(0, 0, 640, 200);
    EXPECT_EQ(pal_read_text(0, 30, 45, pal_font_normal), "abcd?");
}
