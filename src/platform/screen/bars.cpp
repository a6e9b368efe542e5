// The title bar (rows 0-9) and the key bar (rows 190-199), both in the small font.
//
// Title bar: rows 0-9 filled with ink; the title in paper from x 0, y 1 (cut before x 472); the
// date and time "YYYY-MM-DD HH:MM:SS" in paper from x 480, y 1 (up to x 631). Read back with
// `read 0 1 472 small` and `read 480 1 152 small`.
//
// Key bar: rows 190-199 paper; for F(i+1), i = 0..9, an ink box from x 64i+2 to 64i+61 over rows
// 190-199 and the label in paper from x 64i+8, y 191, at most 6 characters (cut at x 64i+56).
// Read back with `read 64i+8 191 48 small`; `read 0 191 640 small` gives all ten labels, each
// starting at a multiple of 8 characters.
//
// A click on a slot of the bar, wherever it is shown, is its function key (see PalKeyWaiting).
//
// Both keep the colour, rule and clip of the caller and leave the small font selected (the
// program selects its own font again afterwards).
#include <cstdio>
#include <ctime>
#include <string_view>

#include "platform/host/clock.h"
#include "platform/pal.h"
#include "platform/screen/pal_internal.h"
#include "platform/screen/redraw.h"

namespace {

constexpr int title_date_x = 480;
constexpr int title_clip_right = 471;
constexpr int key_slot = 64;

void restore(const PalDrawState& saved) {
    PalDrawState now = saved;
    now.font = pal_font_small;
    pal_set_draw_state(now);
}

}  // namespace

void PalTitleBar(const char* title, int force) {
    const int32_t now = pal_clock_now();
    int64_t& title_second = pal_title_bar_second();
    if (force == 0 && now == title_second) return;
    title_second = now;

    const PalDrawState saved = pal_draw_state();
    PalSetFont(pal_font_small);
    PalSetRule(pal_rule_replace);
    pal_clip_whole_screen();
    PalSetColor(pal_ink);
    PalRect(0, 0, pal_screen_width - 1, 9, 1);
    PalSetColor(pal_paper);
    PalSetClip(0, 0, title_clip_right, 9);
    PalText(0, 1, title != nullptr ? title : "");
    pal_clip_whole_screen();

    std::tm local{};
    char stamp[64] = "";
    if (pal_local_time(now, local))
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    PalText(title_date_x, 1, stamp);
    restore(saved);
}

void PalKeyBar(const char* const labels[10]) {
    pal_note_key_bar();
    const PalDrawState saved = pal_draw_state();
    PalSetFont(pal_font_small);
    PalSetRule(pal_rule_replace);
    pal_clip_whole_screen();
    // A slot showing the same label as when it was last drawn (the screen there unchanged since)
    // is left as it is: most calls change one label or none.
    static RedrawMemo slots[10];
    for (int i = 0; i < 10; ++i) {
        const int left = key_slot * i;
        const char* label = labels != nullptr ? labels[i] : nullptr;
        // A missing label and an empty one draw the same slot.
        const std::string_view inputs = label != nullptr ? std::string_view(label) : "";
        PalSetColor(pal_paper);
        if (pal_redraw_unneeded(slots[i], left, 190, left + key_slot - 1, 199, inputs)) continue;
        pal_redraw_start(slots[i], left, 190, left + key_slot - 1, 199, inputs);
        PalRect(left, 190, left + key_slot - 1, 199, 1);
        PalSetColor(pal_ink);
        PalRect(left + 2, 190, left + key_slot - 3, 199, 1);
        if (label != nullptr) {
            PalSetColor(pal_paper);
            PalSetClip(left + 8, 190, left + 55, 199);
            PalText(left + 8, 191, label);
            pal_clip_whole_screen();
        }
        pal_redraw_keep(slots[i]);
    }
    restore(saved);
}
