#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/formats/pcx.h"
#include "platform_fixture.h"

namespace {

// Fills a pattern so that exclusive-or drawing meets both colours.
void draw_pattern() {
    PalSetRule(pal_rule_replace);
    PalSetColor(pal_ink);
    for (int i = 0; i < 640; i += 7) PalLine(i, 0, 639 - i, 199);
    PalRect(100, 50, 300, 120, 1);
    PalText(5, 150, "Pattern \xF8 \x82t\x82");
}

}  // namespace

TEST_F(ScreenTest, InitialisationGivesInkReplaceNormalFontWholeScreenAndAClearScreen) {
    fb().pixel[5][5] = 1;
    PalGraphicsExit();
    open_headless();
    EXPECT_EQ(ink_count(), 0);
    const PalDrawState state = pal_draw_state();
    EXPECT_EQ(state.colour, pal_ink);
    EXPECT_EQ(state.rule, pal_rule_replace);
    EXPECT_EQ(state.font, pal_font_normal);
    EXPECT_EQ(state.clip_x1, 0);
    EXPECT_EQ(state.clip_y1, 0);
    EXPECT_EQ(state.clip_x2, 639);
    EXPECT_EQ(state.clip_y2, 199);
}

TEST_F(ScreenTest, LineDrawsBothEndsAndEveryPixelOnce) {
    PalLine(10, 10, 20, 14);
    EXPECT_EQ(fb().pixel[10][10], 1);
    EXPECT_EQ(fb().pixel[14][20], 1);
    EXPECT_EQ(ink_count(), 11);  // one pixel per column of the longer axis
    PalLine(30, 40, 30, 40);
    EXPECT_EQ(fb().pixel[40][30], 1);
    PalLine(50, 60, 50, 50);  // upwards
    for (int y = 50; y <= 60; ++y) EXPECT_EQ(fb().pixel[y][50], 1) << y;
    EXPECT_EQ(ink_count(), 11 + 1 + 11);
}

TEST_F(ScreenTest, RectangleCornersAreInclusive) {
    PalRect(10, 20, 19, 29, 1);
    EXPECT_EQ(ink_count(), 100);
    EXPECT_EQ(fb().pixel[20][10], 1);
    EXPECT_EQ(fb().pixel[29][19], 1);
    EXPECT_EQ(fb().pixel[30][19], 0);
    PalSetColor(pal_paper);
    PalRect(10, 20, 19, 29, 1);
    PalSetColor(pal_ink);
    PalRect(10, 20, 19, 29, 0);
    EXPECT_EQ(ink_count(), 36);  // the outline: 4 * 10 - 4 corners
    EXPECT_EQ(fb().pixel[25][15], 0);
}

// An outline is every pixel of the rectangle on its first or last row or column, in both the
// replace and the exclusive-or rule (which shows a pixel drawn twice), for the thin sizes where
// the rows and columns meet.
TEST_F(ScreenTest, OutlinesOfEveryThinSizeAreTheBorderPixelsOnce) {
    for (const int rule : {pal_rule_replace, pal_rule_xor}) {
        for (int w = 1; w <= 4; ++w) {
            for (int h = 1; h <= 5; ++h) {
                SCOPED_TRACE(testing::Message() << w << " x " << h << " rule " << rule);
                PalSetRule(pal_rule_replace);
                PalSetColor(pal_paper);
                PalRect(0, 0, 639, 199, 1);
                PalSetColor(pal_ink);
                PalSetRule(rule);
                const int x1 = 40, y1 = 30, x2 = x1 + w - 1, y2 = y1 + h - 1;
                PalRect(x2, y2, x1, y1, 0);  // corners in either order
                int expected_ink = 0;
                for (int y = y1 - 1; y <= y2 + 1; ++y) {
                    for (int x = x1 - 1; x <= x2 + 1; ++x) {
                        const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
                        const bool border = inside && (x == x1 || x == x2 || y == y1 || y == y2);
                        expected_ink += border ? 1 : 0;
                        EXPECT_EQ(fb().pixel[y][x], border ? 1 : 0) << x << ", " << y;
                    }
                }
                EXPECT_EQ(ink_count(), expected_ink);
            }
        }
    }
    PalSetRule(pal_rule_replace);
}

// Every primitive drawn twice by exclusive-or leaves the screen as it was, in both colours of the
// screen and including pictures and text.
TEST_F(ScreenTest, ExclusiveOrDrawingIsUndoneByASecondDrawing) {
    draw_pattern();
    const Framebuffer before = copy();
    // A 13 x 3 picture with two bytes a row.
    auto* image = static_cast<PalImage*>(std::malloc(sizeof(PalImage)));
    image->width = 13;
    image->height = 3;
    image->bytes_per_line = 2;
    image->bits = static_cast<uint8_t*>(std::malloc(6));
    const uint8_t bits[6] = {0xAA, 0xFF, 0x55, 0x00, 0xF0, 0x0F};
    std::memcpy(image->bits, bits, 6);

    PalSetRule(pal_rule_xor);
    for (int round = 0; round < 2; ++round) {
        PalLine(0, 0, 639, 199);
        PalLine(-50, 100, 700, 80);  // partly off the screen
        PalRect(90, 40, 310, 130, 0);
        PalRect(200, 100, 400, 180, 1);
        PalRect(5, 5, 5, 30, 0);  // one column wide: each pixel once
        PalSetFont(pal_font_small);
        PalText(95, 45, "X\xF8y");
        PalSetFont(pal_font_normal);
        PalText(3, 148, "overlap");
        PalPutImage(-3, 60, pal_rule_xor, image);
        PalPutImage(630, 198, pal_rule_xor, image);
        if (round == 0) {
            EXPECT_FALSE(same(before, fb()));
        }
    }
    EXPECT_TRUE(same(before, fb()));
    PalFreeImage(image);
}

// Every write rule in both colours over a clear and a set pixel, drawn as a point, as a filled
// rectangle and as a picture whose bit is the colour: the picture follows the same table (a clear
// bit by "or" or exclusive-or leaves the pixel as it is).
TEST_F(ScreenTest, EveryWriteRuleInBothColoursOverBothPixels) {
    struct Case {
        int rule;
        int colour;
        uint8_t under;
        uint8_t expected;
    };
    const Case cases[] = {
        {pal_rule_replace, pal_paper, 0, 0}, {pal_rule_replace, pal_paper, 1, 0},
        {pal_rule_replace, pal_ink, 0, 1},   {pal_rule_replace, pal_ink, 1, 1},
        {pal_rule_or, pal_paper, 0, 0},      {pal_rule_or, pal_paper, 1, 1},
        {pal_rule_or, pal_ink, 0, 1},        {pal_rule_or, pal_ink, 1, 1},
        {pal_rule_and, pal_paper, 0, 0},     {pal_rule_and, pal_paper, 1, 0},
        {pal_rule_and, pal_ink, 0, 0},       {pal_rule_and, pal_ink, 1, 1},
        {pal_rule_xor, pal_paper, 0, 0},     {pal_rule_xor, pal_paper, 1, 1},
        {pal_rule_xor, pal_ink, 0, 1},       {pal_rule_xor, pal_ink, 1, 0},
    };
    int x = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE("rule " + std::to_string(c.rule) + ", colour " + std::to_string(c.colour) +
                     " over " + std::to_string(c.under));
        // A point at row 10, a 2 x 2 rectangle at rows 20-21, a picture at row 30.
        fb().pixel[10][x] = c.under;
        for (int y = 20; y <= 21; ++y) fb().pixel[y][x] = fb().pixel[y][x + 1] = c.under;
        fb().pixel[30][x] = c.under;
        PalSetRule(c.rule);
        PalSetColor(c.colour);
        PalLine(x, 10, x, 10);
        PalRect(x, 20, x + 1, 21, 1);
        uint8_t bits[1] = {static_cast<uint8_t>(c.colour == pal_ink ? 0x80 : 0x00)};
        const PalImage picture{1, 1, 1, bits};
        PalPutImage(x, 30, c.rule, &picture);

        EXPECT_EQ(fb().pixel[10][x], c.expected) << "point";
        for (int y = 20; y <= 21; ++y) {
            EXPECT_EQ(fb().pixel[y][x], c.expected) << "rectangle";
            EXPECT_EQ(fb().pixel[y][x + 1], c.expected) << "rectangle";
        }
        EXPECT_EQ(fb().pixel[30][x], c.expected) << "picture";
        x += 4;
    }
    // Nothing was drawn beside the pixels of the table.
    int expected_ink = 0;
    for (const Case& c : cases) expected_ink += c.expected * (1 + 4 + 1);
    EXPECT_EQ(ink_count(), expected_ink);
}

TEST_F(ScreenTest, PaperColourByExclusiveOrChangesNothing) {
    draw_pattern();
    const Framebuffer before = copy();
    PalSetRule(pal_rule_xor);
    PalSetColor(pal_paper);
    PalRect(0, 0, 639, 199, 1);
    PalText(0, 0, "nothing");
    EXPECT_TRUE(same(before, fb()));
}

// The clip rectangle is inclusive and clamped to the screen; (0, 0, 640, 200) is the whole screen.
TEST_F(ScreenTest, DrawingStaysInsideTheClipRectangle) {
    PalSetClip(100, 50, 109, 59);
    PalRect(0, 0, 639, 199, 1);
    EXPECT_EQ(ink_count(), 100);
    EXPECT_EQ(fb().pixel[50][100], 1);
    EXPECT_EQ(fb().pixel[59][109], 1);
    EXPECT_EQ(fb().pixel[60][109], 0);
    EXPECT_EQ(fb().pixel[59][110], 0);

    PalSetColor(pal_paper);
    PalRect(0, 0, 639, 199, 1);
    PalSetColor(pal_ink);
    PalLine(0, 55, 639, 55);
    PalText(95, 50, "WWWW");
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 200; ++y)
            if (fb().pixel[y][x]) {
                ASSERT_GE(x, 100);
                ASSERT_LE(x, 109);
                ASSERT_GE(y, 50);
                ASSERT_LE(y, 59);
            }

    PalSetClip(600, 190, 9000, 9000);  // clamped to the screen's corner
    PalRect(0, 0, 639, 199, 1);
    EXPECT_EQ(fb().pixel[199][639], 1);
    EXPECT_EQ(fb().pixel[189][639], 0);

    PalSetClip(0, 0, 640, 200);
    PalRect(-10, -10, 1000, 1000, 1);
    EXPECT_EQ(ink_count(), 640 * 200);
}

TEST_F(ScreenTest, TextStartsAtTheTopLeftOfItsCell) {
    PalText(100, 50, "H");
    int left = 640, top = 200, right = -1, bottom = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x)
            if (fb().pixel[y][x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The glyph lies inside the 10 x 11 cell whose top-left corner is (100, 50).
    EXPECT_GE(left, 100);
    EXPECT_LE(right, 109);
    EXPECT_GE(top, 50);
    EXPECT_LE(bottom, 60);
    EXPECT_LE(top, 52);  // a capital reaches near the top of the cell
}

TEST_F(ScreenTest, PictureReplaceWritesPaperAndIsClippedAtTheScreenEdges) {
    PalSetColor(pal_ink);
    PalRect(0, 0, 639, 199, 1);
    PalImage image{9, 2, 4, nullptr};
    uint8_t bits[8] = {0x80, 0x80, 0xFF, 0xFF, 0x7F, 0x00, 0xFF, 0xFF};
    image.bits = bits;
    PalPutImage(636, 198, pal_rule_replace, &image);
    // Row 0: bit 0 ink, bits 1-3 paper (4..8 fall off the screen); padding bytes are ignored.
    EXPECT_EQ(fb().pixel[198][636], 1);
    EXPECT_EQ(fb().pixel[198][637], 0);
    EXPECT_EQ(fb().pixel[198][639], 0);
    EXPECT_EQ(fb().pixel[199][636], 0);
    EXPECT_EQ(fb().pixel[199][637], 1);
    EXPECT_EQ(fb().pixel[197][636], 1);  // above the picture: untouched
    EXPECT_EQ(fb().pixel[198][635], 1);
    PalPutImage(-1000, -1000, pal_rule_replace, &image);  // wholly off the screen: nothing
    PalPutImage(0, 0, pal_rule_replace, nullptr);
    EXPECT_EQ(fb().pixel[0][0], 1);
}

// Every drawing touches the screen wherever it changed a pixel, and leaves a part some way off
// untouched, so that a box there need not be compared again.
TEST_F(ScreenTest, DrawingsTouchTheScreenWhereTheyChangedIt) {
    struct TouchCase {
        const char* name;
        void (*draw)();
        int far_x1, far_y1, far_x2, far_y2;  // untouched by the drawing
    };
    const TouchCase cases[] = {
        {"text", [] { PalText(100, 40, "Tokyo \xF8"); }, 0, 120, 639, 199},
        {"text clipped",
         [] {
             PalSetClip(0, 0, 120, 199);
             PalText(100, 60, "Tokyo");
             pal_clip_whole_screen();
         },
         140, 0, 639, 199},
        {"filled rectangle", [] { PalRect(300, 10, 20, 60, 1); }, 0, 70, 639, 199},
        {"outline", [] { PalRect(20, 100, 200, 150, 0); }, 260, 0, 639, 199},
        {"diagonal line", [] { PalLine(600, 190, 400, 20); }, 0, 0, 380, 199},
        {"pixel", [] { pal_plot(639, 199); }, 0, 0, 570, 180},
        {"exclusive-or",
         [] {
             PalSetRule(pal_rule_xor);
             PalRect(0, 0, 50, 50, 1);
             PalSetRule(pal_rule_replace);
         },
         60, 60, 639, 199},
        {"a rectangle changed by hand",
         [] { pal_screen_to_change(30, 30, 40, 40).pixel[35][35] ^= 1; }, 80, 0, 639, 199},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        static Framebuffer before;
        std::memcpy(&before, &pal_screen_to_read(), sizeof before);
        const uint64_t touches = pal_screen_touches();
        c.draw();
        const Framebuffer& after = pal_screen_to_read();
        int changed = 0;
        for (int y = 0; y < Framebuffer::height; ++y)
            for (int x = 0; x < Framebuffer::width; ++x) {
                if (after.pixel[y][x] == before.pixel[y][x]) continue;
                ++changed;
                ASSERT_FALSE(pal_screen_untouched_since(touches, x, y, x, y)) << x << "," << y;
                // The band of the pixel changed is among those touched, of any rectangle
                // holding it.
                ASSERT_NE(pal_screen_touched_bands(touches, 0, 0, x, y) &
                              uint32_t{1} << (y / pal_band_rows),
                          0U)
                    << x << "," << y;
            }
        EXPECT_GT(changed, 0);
        EXPECT_TRUE(pal_screen_untouched_since(touches, c.far_x1, c.far_y1, c.far_x2, c.far_y2));
        EXPECT_EQ(pal_screen_touched_bands(touches, c.far_x1, c.far_y1, c.far_x2, c.far_y2), 0U);
    }
    // The screen handed out to change anywhere is touched all over.
    const uint64_t touches = pal_screen_touches();
    fb();
    EXPECT_FALSE(pal_screen_untouched_since(touches, 600, 190, 639, 199));
    EXPECT_EQ(pal_screen_touched_bands(touches, 600, 150, 639, 199), 0x7FU << 18);
}
