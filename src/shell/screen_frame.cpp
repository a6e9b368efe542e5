#include "shell/screen_frame.h"

#include <array>

#include "platform/pal.h"
#include "platform/screen/redraw.h"

// A blank, the credit text, eight blanks and the program's name.
const char* const title_text = " Orbisto travel companion        Orbisto V2.0";

namespace {

// The last drawing of a text box, by its place and width, so that a box whose text did not change
// is not drawn again.
struct TextBoxMemo {
    int x = 0, y = 0, width = -1;
    unsigned last_use = 0;
    RedrawMemo memo;
};

// What the screen frame keeps between calls: the text boxes last drawn. A few boxes are enough
// for every screen; the one used longest ago makes room for a new one.
struct ScreenFrameState {
    std::array<TextBoxMemo, 16> text_boxes;
    unsigned text_box_uses = 0;
};
ScreenFrameState frame;

RedrawMemo& text_box_memo(int x, int y, int width) {
    std::array<TextBoxMemo, 16>& text_boxes = frame.text_boxes;
    unsigned& text_box_uses = frame.text_box_uses;
    TextBoxMemo* oldest = &text_boxes[0];
    for (TextBoxMemo& box : text_boxes) {
        if (box.x == x && box.y == y && box.width == width) {
            box.last_use = ++text_box_uses;
            return box.memo;
        }
        if (box.last_use < oldest->last_use) oldest = &box;
    }
    oldest->x = x;
    oldest->y = y;
    oldest->width = width;
    oldest->last_use = ++text_box_uses;
    oldest->memo.kept = false;
    return oldest->memo;
}

}  // namespace

void draw_text_box(int x, int y, int width, const char* text) {
    // The box is cleared and its text drawn in replace: a screen that still shows this text
    // there, drawn from the same state, would not change.
    RedrawMemo& memo = text_box_memo(x, y, width);
    const char* shown = text != nullptr ? text : "";
    if (pal_redraw_unneeded(memo, x, y, x + width, y + text_box_rows, shown)) {
        PalSetRule(pal_rule_replace);
        PalSetColor(pal_ink);
        pal_clip_whole_screen();
        return;
    }
    pal_redraw_start(memo, x, y, x + width, y + text_box_rows, shown);
    PalSetRule(pal_rule_replace);
    PalSetColor(pal_paper);
    PalRect(x, y, x + width, y + text_box_rows, 1);
    PalSetColor(pal_ink);
    PalSetClip(x, y, x + width, y + text_box_rows);
    PalText(x, y, text);
    pal_clip_whole_screen();
    pal_redraw_keep(memo);
}

void draw_text_box(const TextBox& box, const char* text) {
    draw_text_box(box.x, box.y, box.width, text);
}

void show_key_bar(const char* const labels[10]) {
    PalKeyBar(labels);
    PalSetFont(pal_font_normal);
}

void reset_screen_frame() {
    frame = ScreenFrameState{};
}
