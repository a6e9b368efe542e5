// The screen frame: the text box every line goes through and the title text. The key bars of the
// two modes' key tables are tested with them (tests/app/mode_keys_test.cpp).
#include "shell/screen_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/pal_internal.h"
#include "platform/scripting/screen_reader.h"
#include "support/headless_screen.h"

namespace {

class ScreenFrame : public HeadlessScreenTest {
  protected:
    void SetUp() override {
        HeadlessScreenTest::SetUp();
        start_screen();
    }
    static void fill(int x1, int y1, int x2, int y2, int colour) {
        PalSetRule(pal_rule_replace);
        PalSetColor(colour);
        PalRect(x1, y1, x2, y2, 1);
        PalSetColor(pal_ink);
    }
};

TEST_F(ScreenFrame, AnEmptyTextErasesTheWholeBoxAndNothingAroundIt) {
    fill(0, 20, 639, 60, pal_ink);
    draw_text_box(100, 30, 200, "");
    EXPECT_EQ(ink_in(100, 30, 300, 40), 0);
    // The rows and columns just outside keep their ink.
    EXPECT_EQ(ink_in(99, 30, 99, 40), 11);
    EXPECT_EQ(ink_in(301, 30, 301, 40), 11);
    EXPECT_EQ(ink_in(100, 29, 300, 29), 201);
    EXPECT_EQ(ink_in(100, 41, 300, 41), 201);
}

TEST_F(ScreenFrame, ALongTextIsCutAtTheRightEdgeAndAShortOneReplacesIt) {
    fill(0, 0, 639, 199, pal_paper);
    const char* long_text = "Something much longer than the box it is written in";
    draw_text_box(50, 40, 120, long_text);
    EXPECT_GT(ink_in(50, 40, 170, 50), 0);
    EXPECT_EQ(ink_in(171, 30, 639, 60), 0);
    EXPECT_EQ(pal_read_text(50, 40, 120, pal_font_normal), std::string(long_text).substr(0, 12));
    draw_text_box(50, 40, 120, "Rome");
    EXPECT_EQ(pal_read_text(50, 40, 120, pal_font_normal), "Rome");
}

TEST_F(ScreenFrame, LeavesReplaceInkAndTheWholeScreenAsClip) {
    PalSetRule(pal_rule_xor);
    PalSetColor(pal_paper);
    PalSetClip(10, 10, 20, 20);
    draw_text_box(100, 30, 200, "Text");
    const PalDrawState s = pal_draw_state();
    EXPECT_EQ(s.rule, pal_rule_replace);
    EXPECT_EQ(s.colour, pal_ink);
    // The clip covers the whole screen again: a line along the bottom row reaches both ends.
    EXPECT_LE(s.clip_x1, 0);
    EXPECT_LE(s.clip_y1, 0);
    EXPECT_GE(s.clip_x2, pal_screen_width - 1);
    EXPECT_GE(s.clip_y2, pal_screen_height - 1);
    fill(0, 199, 639, 199, pal_paper);
    PalLine(0, 199, 639, 199);
    EXPECT_EQ(ink_in(0, 199, 639, 199), 640);
    // The text box is written in ink on paper.
    EXPECT_EQ(pal_read_text(100, 30, 200, pal_font_normal), "Text");
}

TEST(TitleText, ABlankTheCreditEightBlanksAndTheName) {
    const std::string title = title_text;
    const std::string name = "Orbisto V2.0";
    ASSERT_GT(title.size(), name.size() + 10);
    EXPECT_EQ(title[0], ' ');
    EXPECT_NE(title[1], ' ');
    EXPECT_EQ(title.substr(title.size() - name.size()), name);
    const std::size_t blanks_at = title.size() - name.size() - 8;
    EXPECT_EQ(title.substr(blanks_at, 8), std::string(8, ' '));
    EXPECT_NE(title[blanks_at - 1], ' ');
}

}  // namespace
