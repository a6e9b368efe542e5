// Redrawing only what changed. Some drawings always cover the same rectangle of the screen and
// set every pixel they touch from a few inputs alone (a text box: its rectangle cleared, its text
// drawn over it; a list box and its rows), by the replace, or and and rules, never exclusive-or.
// Done again from the same inputs, under the same drawing state, over a screen that still shows
// what the last such drawing left, such a drawing changes no pixel. A RedrawMemo keeps the inputs,
// the drawing state and the pixels of the last drawing, so that the next one can be skipped when
// it would change nothing, whatever was drawn in between.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Part of a rectangle that a check leaves out: columns x1..x2 of the rows marked, and columns
// wide_x1..wide_x2 of the wide rows marked, which the caller is about to draw or copy afresh
// whatever they show now.
struct RedrawLeftOut {
    int x1 = 0, x2 = -1;
    std::bitset<200> rows;  // screen rows
    int wide_x1 = 0, wide_x2 = -1;
    std::bitset<200> wide_rows;
};

// Rows of a kept rectangle whose pixels are held by pictures of their own rather than by the
// kept pixels: `count` bands of `height` screen rows from row y on, columns x1..x2 (inside the
// rectangle); picture i holds its band's pixels one screen row after another (null: the kept
// pixels hold them).
struct RedrawPictures {
    int x1 = 0, x2 = -1;
    int y = 0, height = 1, count = 0;
    const uint8_t* const* pictures = nullptr;
};

struct RedrawMemo {
    bool kept = false;  // pixels are kept for the rectangle, inputs and state below
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // the rectangle, inclusive, within the screen
    int state[7] = {};                     // font, colour, rule and clip when the drawing began
    std::string inputs;
    std::vector<uint8_t> pixels;
    // The screen's touches when the pixels were kept (pal_screen_touches), or when a check last
    // found the screen showing them.
    mutable uint64_t touches = 0;
};

// True when the drawing of the rectangle (inclusive corners, clipped to the screen) from
// `inputs` under the present drawing state can be skipped: the memo holds the same rectangle,
// inputs and state, and the screen there still shows what that drawing left.
bool pal_redraw_unneeded(const RedrawMemo& memo, int x1, int y1, int x2, int y2,
                         std::string_view inputs, const RedrawLeftOut* left_out = nullptr,
                         const RedrawPictures* pictures = nullptr);

// Begins a drawing: the memo takes the rectangle, the inputs and the present drawing state, and
// keeps no pixels until pal_redraw_keep.
void pal_redraw_start(RedrawMemo& memo, int x1, int y1, int x2, int y2, std::string_view inputs);

// True when the screen in the memo's rectangle shows what its last drawing left, and the drawing
// state is the one that drawing began from (whatever the inputs are now).
bool pal_redraw_screen_unchanged(const RedrawMemo& memo, const RedrawLeftOut* left_out = nullptr,
                                 const RedrawPictures* pictures = nullptr);

// After the drawing begun by pal_redraw_start (or after bringing the rectangle up to date
// piecemeal): keeps the rectangle's pixels as they are now.
void pal_redraw_keep(RedrawMemo& memo);
// What a group of drawings left, without their pixels: the drawing state they began from and the
// screen's touches when they ended. Done again from the same inputs under the same state, over
// rectangles of theirs that no drawing since may have reached, they would change no pixel there,
// so that the caller, keeping the inputs itself, can leave the whole group out.
struct RedrawMark {
    bool kept = false;
    int state[7] = {};
    uint64_t touches = 0;
};
// As the drawings begin: the mark takes the drawing state, and holds nothing until it ends.
void pal_redraw_mark_begin(RedrawMark& mark);
// As the drawings end: the mark takes the screen's touches.
void pal_redraw_mark_end(RedrawMark& mark);
// True when the mark is held and the drawing state now is the one its drawings began from.
bool pal_redraw_mark_state_same(const RedrawMark& mark);
// True when no drawing since the mark's end may have changed the rectangle (corners inclusive).
bool pal_redraw_mark_untouched(const RedrawMark& mark, int x1, int y1, int x2, int y2);

// After bringing rows y1..y2 of a kept rectangle up to date, the rest of it showing the kept
// pixels (as a check found just before): keeps those rows' pixels.
void pal_redraw_keep_rows(RedrawMemo& memo, int y1, int y2);
// The same for the part x1..x2 of rows y1..y2 (nothing for an empty part): the rest of the
// rectangle shows what the memo holds.
void pal_redraw_keep_part(RedrawMemo& memo, int x1, int y1, int x2, int y2);
// True when the part x1..x2 of rows y1..y2, inside the kept rectangle, still shows the kept
// pixels (whatever the drawing state and the rest of the rectangle show).
bool pal_redraw_part_shown(const RedrawMemo& memo, int x1, int y1, int x2, int y2);
