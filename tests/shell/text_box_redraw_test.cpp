// A text box whose screen still shows the same text, drawn from the same state, is not drawn again;
// any other box is. After every step of a table (the same text again, a new text and the old one
// back, foreign drawing over a box, another clip or font, boxes drawn over each other, more boxes
// than are remembered) the screen must be what drawing every box in full gives, and a box that
// is left alone must tell the display nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/headless.h"
#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/pal_internal.h"
#include "platform/scripting/key_script.h"
#include "shell/screen_frame.h"

namespace {

// The headless backend, counting what it is told to show.
class CountingBackend : public HeadlessBackend {
  public:
    CountingBackend() : HeadlessBackend(KeyScript{}, 0, "") {}
    // Counts first and then forwards, so the headless display still does its own work and the
    // figure is the number of calls.
    void present(const Framebuffer& fb) override {
        ++presents;
        HeadlessBackend::present(fb);
    }
    // Never set back to zero; a step is judged by the difference between its value before and
    // after.
    int presents = 0;
};

// The box drawn in full, every time.
void plain_text_box(int x, int y, int width, const char* text) {
    // The paper rectangle is filled before the clip is set, so a clip left by the caller limits
    // what is erased. With a clip starting at column 450, a box at 392 keeps its old pixels in
    // columns 392 to 449 and the new text goes on top of them.
    PalSetRule(pal_rule_replace);
    PalSetColor(pal_paper);
    PalRect(x, y, x + width, y + 10, 1);
    PalSetColor(pal_ink);
    // Both edges belong to the box: at y = 88 it takes the eleven rows 88 to 98. Text longer than
    // the box is cut here.
    PalSetClip(x, y, x + width, y + 10);
    PalText(x, y, text);
    PalSetClip(0, 0, pal_screen_width, pal_screen_height);
}

using Box = void (*)(int, int, int, const char*);

// The drawing function is a parameter, so one table runs with either function while the other
// drawing in a step stays the same.
struct Step {
    const char* name;
    std::function<void(Box)> run;
    bool silent;  // nothing changes: the display is told nothing
};

class TextBoxRedraw : public testing::Test {
  protected:
    void SetUp() override {
        // The plain pointer is taken before the move, which leaves `backend` empty. The test only
        // reads through it and does not own the object.
        auto backend = std::make_unique<CountingBackend>();
        counter = backend.get();
        ASSERT_TRUE(pal_graphics_init_with(std::move(backend)));
    }
    void TearDown() override { PalGraphicsExit(); }
    // A snapshot by value, since later steps go on drawing into the same framebuffer.
    static Framebuffer copy() {
        Framebuffer f;
        std::memcpy(&f, &pal_framebuffer(), sizeof f);
        return f;
    }
    CountingBackend* counter = nullptr;
};

}  // namespace

TEST_F(TextBoxRedraw, AnUnchangedBoxIsLeftAloneAndEveryOtherIsDrawn) {
    // The steps build on each other: each begins with the pixels and drawing state the one before
    // left, so moving or inserting one can change which boxes count as unchanged.
    const Step steps[] = {
        {"a first text", [](Box box) { box(392, 88, 240, "  Trip Total: 0.0"); }, false},
        {"the same text again", [](Box box) { box(392, 88, 240, "  Trip Total: 0.0"); }, true},
        {"a new text", [](Box box) { box(392, 88, 240, "  Trip Total: 5570.2"); }, false},
        {"the old text back", [](Box box) { box(392, 88, 240, "  Trip Total: 0.0"); }, false},
        {"ink over the box",
         [](Box box) {
             // Lies inside the box, which covers columns 392 to 632 and rows 88 to 98, so the text
             // is the same but its pixels are not.
             PalSetColor(pal_ink);
             PalRect(500, 90, 520, 92, 1);
             box(392, 88, 240, "  Trip Total: 0.0");
         },
         false},
        {"paper over one pixel of the text",
         [](Box box) {
             PalSetColor(pal_paper);
             // Looks for the first inked pixel in the box's fifth row and clears that one alone,
             // the smallest damage a box can have.
             for (int x = 400; x < 600; ++x)
                 if (pal_framebuffer().pixel[92][x] != 0) {
                     PalRect(x, 92, x, 92, 1);
                     break;
                 }
             // Ink is put back so that the missing pixel is the only difference when the box
             // begins.
             PalSetColor(pal_ink);
             box(392, 88, 240, "  Trip Total: 0.0");
         },
         false},
        {"a narrower clip when the box begins",
         [](Box box) {
             PalSetClip(450, 0, 639, 199);
             box(392, 88, 240, "  Trip Total: 0.0");
         },
         false},
        {"the small font",
         [](Box box) {
             // The font comes from the caller, so it is set around the box and restored for the
             // later steps.
             PalSetFont(pal_font_small);
             box(392, 88, 240, "  Trip Total: 0.0");
             PalSetFont(pal_font_normal);
         },
         false},
        {"the same box and text in the normal font again",
         [](Box box) { box(392, 88, 240, "  Trip Total: 0.0"); }, false},
        {"a wider box at the same place", [](Box box) { box(392, 88, 247, "  Trip Total: 0.0"); },
         false},
        {"a box over the lower half of another",
         [](Box box) { box(300, 93, 200, "Via:  One moment please..."); }, false},
        {"the one below, unchanged but partly covered",
         [](Box box) { box(392, 88, 247, "  Trip Total: 0.0"); }, false},
        {"both unchanged",
         [](Box box) {
             box(392, 88, 247, "  Trip Total: 0.0");
             box(392, 88, 247, "  Trip Total: 0.0");
         },
         true},
        {"twenty boxes, more than are remembered",
         [](Box box) {
             // The row is (10 * i) % 180, so boxes 18 and 19 land on rows 0 and 10, over boxes 0
             // and 1. Neighbours also share a row, being eleven rows high at a spacing of ten.
             for (int i = 0; i < 20; ++i)
                 box(5, 10 * i % 180, 100 + i, i % 2 != 0 ? "odd" : "even");
         },
         false},
        {"the twenty again, each drawn anew as it was forgotten",
         [](Box box) {
             // The check after the step needs just one call to the display, not one for each box.
             for (int i = 0; i < 20; ++i)
                 box(5, 10 * i % 180, 100 + i, i % 2 != 0 ? "odd" : "even");
         },
         false},
        {"the last of them once more", [](Box box) { box(5, 10 * 19 % 180, 119, "odd"); }, true},
        {"a box past the screen's corner", [](Box box) { box(600, 195, 100, "WWWWW"); }, false},
        {"and again", [](Box box) { box(600, 195, 100, "WWWWW"); }, true},
        {"the same once the frame is reset, drawn anew",
         [](Box box) {
             // The pixels come out the same either way, so only the display count can show that
             // the box was drawn anew.
             reset_screen_frame();
             box(600, 195, 100, "WWWWW");
         },
         false},
    };

    std::vector<Framebuffer> shown, full;
    for (const bool reference : {false, true}) {
        // Both passes must start from the same blank screen and drawing state, or their snapshots
        // could differ for reasons other than the boxes.
        std::memset(pal_framebuffer().pixel, 0, sizeof pal_framebuffer().pixel);
        PalSetRule(pal_rule_replace);
        PalSetColor(pal_ink);
        PalSetFont(pal_font_normal);
        PalSetClip(0, 0, pal_screen_width, pal_screen_height);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            const int presents_before = counter->presents;
            step.run(reference ? plain_text_box : static_cast<Box>(draw_text_box));
            (reference ? full : shown).push_back(copy());
            // The reference draws every box every time, so the silent flag and the state checks
            // below apply only to the first pass.
            if (reference) continue;
            if (step.silent)
                EXPECT_EQ(counter->presents, presents_before);
            else
                EXPECT_GT(counter->presents, presents_before);
            // The state a box leaves behind, drawn or not.
            const PalDrawState state = pal_draw_state();
            EXPECT_EQ(state.rule, pal_rule_replace);
            EXPECT_EQ(state.colour, pal_ink);
            EXPECT_EQ(state.clip_x1, 0);
            EXPECT_EQ(state.clip_y2, pal_screen_height - 1);
        }
    }
    // Equal sizes make the index below valid for both lists and for the step names.
    ASSERT_EQ(shown.size(), std::size(steps));
    ASSERT_EQ(full.size(), std::size(steps));
    // Compared after both passes, with the name given by hand as the trace above is out of scope.
    // A mismatch does not stop the loop, so every differing step is reported.
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(std::memcmp(shown[i].pixel, full[i].pixel, sizeof shown[i].pixel), 0)
            << steps[i].name;
}
