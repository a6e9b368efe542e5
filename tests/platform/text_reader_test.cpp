// Text written with PalText reads back the same through the screen reader, in both fonts.
#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen/font.h"
#include "platform/scripting/screen_reader.h"
#include "platform_fixture.h"

namespace {

// Draws text on the 640 x 200 screen and checks the pixels that result, in two ways. The first
// tests hand a box of the screen to pal_read_text and compare the string it returns, covering
// gaps, box edges, clipping and stray ink. The Legibility tests also compare glyph bitmaps and
// take the ink apart with pieces(), a flood fill over the framebuffer that solid_square then
// judges. Font, colour and clip are drawing state, so each must be set before the PalText call it
// is meant for.
struct ReadCase {
    const char* name;
    int font;
    int x, y;
    std::string text;
};

// The 94 signs from 0x21 to 0x7E. The space is left out because it has no ink and would read as a
// gap. At 10 pixels a cell the normal font would need 940 pixels, so the cases split the string
// over two rows.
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
    // The box must be drawn before the text, since both cover the same rows.
    PalRect(0, c.y, 639, c.y + 10, 1);
    PalSetColor(pal_paper);
    PalText(c.x, c.y, c.text.c_str());
    // This box ends with the last cell, for NormalLetters 39 letters of 10 pixels or 390, so the
    // plain ink to the right of the text stays out of the reading.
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
        // GoogleTest builds the test's name from this, so it must be unique in the suite and hold
        // only letters, digits and underscores.
        return std::string(param_info.param.name);
    });

TEST_F(ScreenTest, GapsReadAsBlanksPerWholeAdvanceAndTrailingBlanksAreDropped) {
    PalText(10, 30, "ab");
    PalText(10 + 5 * 10, 30, "c");      // three cells after "ab"
    PalText(10 + 6 * 10 + 4, 30, "d");  // a gap of four pixels: no blank
    EXPECT_EQ(pal_read_text(10, 30, 400, pal_font_normal), "ab   cd");
    // Starting 10 pixels further left puts one whole advance before the "a", which gives one
    // leading blank.
    EXPECT_EQ(pal_read_text(0, 30, 400, pal_font_normal), " ab   cd");
    EXPECT_EQ(pal_read_text(0, 100, 400, pal_font_normal), "");
}

TEST_F(ScreenTest, ReaderReadsOnlyTheBox) {
    PalText(0, 30, "0123456789");
    // Cells are 10 pixels wide, so the box from 30 to 69 holds the cells of 3, 4, 5 and 6.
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
    // The box stops at 40, just before the fifth cell, so the part of "e" left by the clip at 44
    // is not read.
    EXPECT_EQ(pal_read_text(0, 30, 40, pal_font_normal), "abcd");
}

TEST_F(ScreenTest, AGlyphCutByTheClipReadsAsUnknown) {
    PalSetClip(0, 30, 44, 40);  // through the middle of the fifth cell
    PalText(0, 30, "abcdefgh");
    PalSetClip(0, 0, 640, 200);
    // Five pixels more take in the cut "e". Here the glyph itself is incomplete on the screen,
    // unlike a whole glyph that only the box cuts.
    EXPECT_EQ(pal_read_text(0, 30, 45, pal_font_normal), "abcd?");
}

// The signs that are easily mixed up stay apart, and the period and the colon are square dots.
namespace {

struct DotCase {
    const char* name;
    int font;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in DotCase's namespace.
// Without it a failure would show the struct's raw bytes.
void PrintTo(const DotCase& c, std::ostream* os) {
    *os << c.name;
}

class Legibility : public ScreenTest, public ::testing::WithParamInterface<DotCase> {
  protected:
    // The ink of the screen as 8-connected pieces, each as its pixel count and bounding box.
    struct Piece {
        // The bounds start inside out, so the first pixel sets all four through min and max.
        int pixels = 0, left = 640, top = 200, right = -1, bottom = -1;
    };
    // Scans row by row and, at each ink pixel not yet seen, collects everything connected to it
    // with a stack of its own instead of recursion. Pieces therefore come out in the order of
    // their topmost rows.
    static std::vector<Piece> pieces() {
        std::vector<Piece> found;
        std::vector<std::vector<bool>> seen(200, std::vector<bool>(640, false));
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x) {
                if (!fb().pixel[y][x] || seen[y][x]) continue;
                Piece piece;
                std::vector<std::pair<int, int>> stack{{x, y}};
                seen[y][x] = true;
                while (!stack.empty()) {
                    // A copy, not a reference: pop_back destroys the element on the next line.
                    const auto [px, py] = stack.back();
                    stack.pop_back();
                    ++piece.pixels;
                    piece.left = std::min(piece.left, px);
                    piece.right = std::max(piece.right, px);
                    piece.top = std::min(piece.top, py);
                    piece.bottom = std::max(piece.bottom, py);
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = px + dx, ny = py + dy;
                            if (nx < 0 || ny < 0 || nx >= 640 || ny >= 200) continue;
                            if (!fb().pixel[ny][nx] || seen[ny][nx]) continue;
                            // Marked when pushed, not when popped, or a pixel with several
                            // neighbours in the piece would be pushed and counted more than once.
                            seen[ny][nx] = true;
                            stack.push_back({nx, ny});
                        }
                }
                found.push_back(piece);
            }
        return found;
    }
    // The piece must fill its bounding box: a 2 x 2 block has 4 pixels and passes, two pixels
    // touching at a corner have the same box but only 2 and fail.
    static bool solid_square(const Piece& p) {
        const int w = p.right - p.left + 1, h = p.bottom - p.top + 1;
        return w == h && p.pixels == w * h;
    }
};

}  // namespace

TEST_P(Legibility, LookAlikeSignsReadBackDistinct) {
    const DotCase& c = GetParam();
    const std::string text = ". : 0 O 1 l I 5 S";
    PalSetFont(c.font);
    PalText(20, 50, text.c_str());
    EXPECT_EQ(pal_read_text(20, 50, 600, c.font), text);
    // No two of them share a bitmap (the reader would give the same byte for both).
    const std::string signs = ".:0O1lI5S";
    const PalFont& font = pal_font(c.font);
    for (std::size_t a = 0; a < signs.size(); ++a)
        for (std::size_t b = a + 1; b < signs.size(); ++b) {
            const uint16_t* ga = font.glyph(static_cast<unsigned char>(signs[a]));
            const uint16_t* gb = font.glyph(static_cast<unsigned char>(signs[b]));
            EXPECT_FALSE(std::equal(ga, ga + font.rows, gb)) << signs[a] << " and " << signs[b];
        }
}

TEST_P(Legibility, ThePeriodIsOneSquareOfAtMostTwoByTwo) {
    PalSetFont(GetParam().font);
    PalText(100, 60, ".");
    const auto found = pieces();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(solid_square(found[0]));
    // The width is enough, as the piece is already known to be square.
    EXPECT_LE(found[0].right - found[0].left + 1, 2);
    EXPECT_GE(found[0].pixels, 1);
}

TEST_P(Legibility, TheColonIsTwoSquareDotsLikeThePeriod) {
    PalSetFont(GetParam().font);
    PalText(100, 60, ".");
    const Piece period = pieces().at(0);
    // The period is painted over so that pieces() finds only the colon, and the colour must go
    // back to ink before the colon is drawn.
    PalSetColor(pal_paper);
    PalRect(0, 0, 639, 199, 1);
    PalSetColor(pal_ink);
    PalText(100, 60, ":");
    const auto found = pieces();
    ASSERT_EQ(found.size(), 2u);
    for (const Piece& dot : found) {
        EXPECT_TRUE(solid_square(dot));
        EXPECT_EQ(dot.pixels, period.pixels);
        EXPECT_EQ(dot.left, period.left);
    }
    // The lower dot sits where the period does: on the line.
    EXPECT_EQ(std::max(found[0].bottom, found[1].bottom), period.bottom);
}

INSTANTIATE_TEST_SUITE_P(BothFonts, Legibility,
                         ::testing::Values(DotCase{"Normal", pal_font_normal},
                                           DotCase{"Small", pal_font_small}),
                         [](const ::testing::TestParamInfo<DotCase>& param_info) {
                             return std::string(param_info.param.name);
                         });
