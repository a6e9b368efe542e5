/*
 * Decides whether a drawing can be skipped by putting the cheap tests first: equal rectangle,
 * inputs and drawing state, then the screen's touch counts, and a byte comparison only for bands
 * touched since. A memo goes through pal_redraw_start, the drawing itself, then pal_redraw_keep;
 * until that last call the checks answer false and the caller draws. Later the part functions
 * refresh or test a piece of the kept pixels. A mark follows the same begin and end order but
 * holds no pixels, so it relies on touch counts alone.
 */
#include "platform/screen/redraw.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/screen/framebuffer.h"
#include "platform/screen/pal_internal.h"

namespace {

// Flattens the drawing state so that two states compare element by element. The clip corners
// belong to it because the same inputs under another clip rectangle reach other pixels. A field
// added to PalDrawState has to be added here and to the state arrays of RedrawMemo and RedrawMark,
// or a change of it goes unnoticed.
void state_now(int (&state)[7]) {
    const PalDrawState d = pal_draw_state();
    const int now[7] = {d.font, d.colour, d.rule, d.clip_x1, d.clip_y1, d.clip_x2, d.clip_y2};
    std::copy(std::begin(now), std::end(now), std::begin(state));
}

// Corners are inclusive, and x2 < x1 or y2 < y1 means empty. on_screen yields that for a rectangle
// wholly off the screen: columns -10..-5 become 0..-5.
struct Rectangle {
    int x1, y1, x2, y2;
};

Rectangle on_screen(int x1, int y1, int x2, int y2) {
    return {std::max(x1, 0), std::max(y1, 0), std::min(x2, Framebuffer::width - 1),
            std::min(y2, Framebuffer::height - 1)};
}

// True when the drawing state now is the one kept.
bool state_is(const int (&kept)[7]) {
    int state[7];
    state_now(state);
    return std::equal(std::begin(state), std::end(state), std::begin(kept));
}

// The same n bytes at a and b; the few columns beside a picture (a box's outline, its scroll
// bar) compared in place rather than by a call.
bool same_few(const uint8_t* a, const uint8_t* b, std::size_t n) {
    if (n > 8) return std::memcmp(a, b, n) == 0;
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

bool pal_redraw_screen_unchanged(const RedrawMemo& memo, const RedrawLeftOut* left_out,
                                 const RedrawPictures* pictures) {
    if (!memo.kept || !state_is(memo.state)) return false;
    // Nothing drawn since the pixels were kept can have reached the rectangle: the screen still
    // shows them, without comparing.
    // Only the bands of rows that a drawing since may have reached are compared: the others
    // still show them.
    const uint32_t bands =
        pal_screen_touched_bands(memo.touches, memo.x1, memo.y1, memo.x2, memo.y2);
    if (bands == 0) return true;
    const Framebuffer& fb = pal_screen_to_read(memo.x1, memo.y1, memo.x2, memo.y2);
    const int columns = memo.x2 - memo.x1 + 1;
    const std::size_t width = static_cast<std::size_t>(columns);
    const int picture_width = pictures != nullptr ? pictures->x2 - pictures->x1 + 1 : 0;
    // Each turn takes the lowest set bit and clears it. With bits 0 and 2 set and a rectangle of
    // rows 5..20, rows 5..7 and then 16..20 are compared.
    for (uint32_t left = bands; left != 0; left &= left - 1) {
        const int band = std::countr_zero(left);
        const int y_to = std::min(memo.y2, band * pal_band_rows + pal_band_rows - 1);
        for (int y = std::max(memo.y1, band * pal_band_rows); y <= y_to; ++y) {
            const uint8_t* kept =
                memo.pixels.data() + static_cast<std::size_t>(y - memo.y1) * width;
            const uint8_t* shown = &fb.pixel[y][memo.x1];
            // The part of the row a picture holds, if any, is compared with the picture.
            const uint8_t* picture = nullptr;
            // The test against pictures->y must come before the division, which rounds toward zero
            // and would give picture 0 to rows just above the first band. With y 20 and height 8,
            // screen row 37 is row 1 of picture 2.
            if (pictures != nullptr && y >= pictures->y) {
                const int i = (y - pictures->y) / pictures->height;
                if (i < pictures->count && pictures->pictures[i] != nullptr)
                    picture = pictures->pictures[i] +
                              static_cast<std::ptrdiff_t>(y - pictures->y - i * pictures->height) *
                                  picture_width;
            }
            // Columns of a left-out row to compare: those before the part left out and after it.
            const bool wide =
                left_out != nullptr && left_out->wide_rows.test(static_cast<std::size_t>(y));
            const bool out =
                wide || (left_out != nullptr && left_out->rows.test(static_cast<std::size_t>(y)));
            // A row marked in both sets uses the wide columns. The part left out is cut to the
            // rectangle; if nothing of it remains, out_x1 > out_x2 and the row is compared whole.
            const int out_x1 =
                !out ? memo.x2 + 1 : std::max(wide ? left_out->wide_x1 : left_out->x1, memo.x1);
            const int out_x2 =
                !out ? memo.x2 : std::min(wide ? left_out->wide_x2 : left_out->x2, memo.x2);
            const bool whole = !out || out_x1 > out_x2;
            // The picture stands in for the kept pixels between its columns only; the columns on
            // either side still come from the memo, and may number zero. The offsets need the
            // picture's columns inside the rectangle, which pal_redraw_unneeded ensures, but a
            // direct caller must see to itself.
            if (whole && picture != nullptr) {
                const int from = pictures->x1 - memo.x1, to = pictures->x2 - memo.x1;
                const int n = to - from + 1;
                if (!same_few(shown, kept, static_cast<std::size_t>(from)) ||
                    std::memcmp(shown + from, picture, static_cast<std::size_t>(n)) != 0 ||
                    !same_few(shown + to + 1, kept + to + 1,
                              width - static_cast<std::size_t>(to + 1)))
                    return false;
                continue;
            }
            if (whole) {
                if (std::memcmp(shown, kept, width) != 0) return false;
                continue;
            }
            // For a rectangle of columns 10..50 with 20..30 left out, 10 bytes are compared from
            // offset 0 and 20 bytes from offset 21. Both sides are compared with the kept pixels,
            // even where a picture covers the row.
            const int before = out_x1 - memo.x1, after = memo.x2 - out_x2;
            if (std::memcmp(shown, kept, static_cast<std::size_t>(before)) != 0) return false;
            const int from = out_x2 + 1 - memo.x1;
            if (std::memcmp(shown + from, kept + from, static_cast<std::size_t>(after)) != 0)
                return false;
        }
    }
    // The whole rectangle compared: the screen shows the kept pixels as of now, and the next
    // check needs no comparison until something reaches it again.
    if (left_out == nullptr) memo.touches = pal_screen_touches();
    return true;
}

bool pal_redraw_unneeded(const RedrawMemo& memo, int x1, int y1, int x2, int y2,
                         std::string_view inputs, const RedrawLeftOut* left_out,
                         const RedrawPictures* pictures) {
    // Clipped just as pal_redraw_start does it, so that a rectangle reaching past the screen's
    // edge still matches its memo.
    const Rectangle r = on_screen(x1, y1, x2, y2);
    if (pictures != nullptr &&
        (pictures->x1 < r.x1 || pictures->x2 > r.x2 || pictures->x1 > pictures->x2))
        pictures = nullptr;  // pictures of columns outside the rectangle hold none of its pixels
    return memo.kept && memo.x1 == r.x1 && memo.y1 == r.y1 && memo.x2 == r.x2 && memo.y2 == r.y2 &&
           memo.inputs == inputs && pal_redraw_screen_unchanged(memo, left_out, pictures);
}

void pal_redraw_start(RedrawMemo& memo, int x1, int y1, int x2, int y2, std::string_view inputs) {
    const Rectangle r = on_screen(x1, y1, x2, y2);
    memo.kept = false;
    memo.x1 = r.x1;
    memo.y1 = r.y1;
    memo.x2 = r.x2;
    memo.y2 = r.y2;
    // Taken before the drawing, which may itself change the colour or rule; the next check also
    // runs before its drawing, so like is compared with like.
    state_now(memo.state);
    memo.inputs.assign(inputs);
}

void pal_redraw_keep(RedrawMemo& memo) {
    // An empty rectangle is never marked as kept, so its drawing is simply done each time.
    if (memo.x2 < memo.x1 || memo.y2 < memo.y1) {
        memo.kept = false;  // nothing of the rectangle is on the screen
        return;
    }
    const Framebuffer& fb = pal_screen_to_read(memo.x1, memo.y1, memo.x2, memo.y2);
    const int columns = memo.x2 - memo.x1 + 1;
    const std::size_t width = static_cast<std::size_t>(columns);
    // Rows are packed without gaps, the rectangle's width apart: for a corner at (10, 5) and 41
    // columns, pixel (12, 7) lies at 2 * 41 + 2 = 84.
    memo.pixels.resize(width * static_cast<std::size_t>(memo.y2 - memo.y1 + 1));
    uint8_t* kept = memo.pixels.data();
    for (int y = memo.y1; y <= memo.y2; ++y, kept += width)
        std::memcpy(kept, &fb.pixel[y][memo.x1], width);
    memo.kept = true;
    // Counted after the copy, so that the touches that produced these pixels are not taken for
    // later ones.
    memo.touches = pal_screen_touches();
}

void pal_redraw_keep_rows(RedrawMemo& memo, int y1, int y2) {
    pal_redraw_keep_part(memo, memo.x1, y1, memo.x2, y2);
}

void pal_redraw_keep_part(RedrawMemo& memo, int x1, int y1, int x2, int y2) {
    if (!memo.kept) return;
    x1 = std::max(x1, memo.x1);
    x2 = std::min(x2, memo.x2);
    if (x1 <= x2) {
        const Framebuffer& fb = pal_screen_to_read(memo.x1, memo.y1, memo.x2, memo.y2);
        const int columns = memo.x2 - memo.x1 + 1, n = x2 - x1 + 1;
        const std::size_t width = static_cast<std::size_t>(columns);
        for (int y = std::max(y1, memo.y1); y <= std::min(y2, memo.y2); ++y)
            std::memcpy(memo.pixels.data() + static_cast<std::size_t>(y - memo.y1) * width +
                            static_cast<std::size_t>(x1 - memo.x1),
                        &fb.pixel[y][x1], static_cast<std::size_t>(n));
    }
    // The new count vouches for the whole rectangle, even when the part was empty and nothing was
    // copied. If the rest did not show the kept pixels, the next check would find no touched band
    // and wrongly report it unchanged.
    memo.touches = pal_screen_touches();
}

bool pal_redraw_part_shown(const RedrawMemo& memo, int x1, int y1, int x2, int y2) {
    // A part reaching outside the kept rectangle is refused rather than clipped, since the memo
    // has no pixels to answer for the rest.
    if (!memo.kept || x1 < memo.x1 || x2 > memo.x2 || y1 < memo.y1 || y2 > memo.y2 || x1 > x2)
        return false;
    if (pal_screen_touched_bands(memo.touches, x1, y1, x2, y2) == 0) return true;
    const Framebuffer& fb = pal_screen_to_read(x1, y1, x2, y2);
    const int kept_columns = memo.x2 - memo.x1 + 1, columns = x2 - x1 + 1;
    const std::size_t kept_width = static_cast<std::size_t>(kept_columns);
    const std::size_t width = static_cast<std::size_t>(columns);
    for (int y = y1; y <= y2; ++y) {
        const uint8_t* kept = memo.pixels.data() +
                              static_cast<std::size_t>(y - memo.y1) * kept_width +
                              static_cast<std::size_t>(x1 - memo.x1);
        if (std::memcmp(&fb.pixel[y][x1], kept, width) != 0) return false;
    }
    // The memo's count is left alone, because only this part was compared and the rest of the
    // rectangle may have changed.
    return true;
}

void pal_redraw_mark_begin(RedrawMark& mark) {
    // Cleared first, so that both mark queries answer false until pal_redraw_mark_end.
    mark.kept = false;
    state_now(mark.state);
}

void pal_redraw_mark_end(RedrawMark& mark) {
    mark.touches = pal_screen_touches();
    mark.kept = true;
}

bool pal_redraw_mark_state_same(const RedrawMark& mark) {
    return mark.kept && state_is(mark.state);
}

// Without pixels to compare, a drawing that reached the rectangle counts as a change even if it
// left the same pixels. The drawing state is not looked at here; pal_redraw_mark_state_same has to
// be asked as well before leaving the group out.
bool pal_redraw_mark_untouched(const RedrawMark& mark, int x1, int y1, int x2, int y2) {
    return mark.kept && pal_screen_untouched_since(mark.touches, x1, y1, x2, y2);
}
