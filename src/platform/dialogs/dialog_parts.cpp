// The parts of a dialog that the machinery (dialog.cpp) and the controls (dialog_controls.cpp)
// both use: the drawing scope, the items and the messages to them, the layout helpers and the
// labels with their hot letters.
#include <algorithm>
#include <cstddef>

#include "platform/dialogs/dialog.h"
#include "platform/host/text_rules.h"
#include "platform/pal.h"
#include "platform/screen/pal_internal.h"
#include "platform/screen/screen_text.h"

// Lets dialog code draw its items and pass messages to them. A draw scope saves the global drawing
// state and sets known defaults; a redraw then clips to the dialog and sends the item its draw
// message, and the scope's end puts the caller's state back. Messages pass through one guarded
// send to the item's kind function. The label helpers share one rule for ampersands, so measured
// width and drawn text agree.
DlgDrawScope::DlgDrawScope() : saved_(pal_draw_state()) {
    PalSetRule(pal_rule_replace);
    PalSetColor(pal_ink);
    PalSetFont(pal_font_normal);
    pal_clip_whole_screen();
}

DlgDrawScope::~DlgDrawScope() {
    pal_set_draw_state(saved_);
}

bool dlg_valid_item(const DialogHeader* dialog, int item) {
    return dialog != nullptr && dialog->items != nullptr && item >= 0 && item < dialog->item_count;
}

// An item number out of range or an item without a kind function answers 0, so callers need not
// check first.
int dlg_send(DialogHeader* dialog, int item, ItemCall& call) {
    if (!dlg_valid_item(dialog, item)) return 0;
    ItemKind kind = dialog->items[item].kind;
    return kind != nullptr ? kind(dialog, item, call) : 0;
}

int dlg_send(DialogHeader* dialog, int item, ItemMsg msg) {
    ItemCall call{msg, 0, nullptr, nullptr, 0};
    return dlg_send(dialog, item, call);
}

// The division drops a part row, and the floor of 1 matters to dlg_list_keep_in_view: a page of 0
// would put the top one past the selection.
int dlg_list_page(int height) {
    return std::max(1, (height - dlg_list_rows_dy - 1) / dlg_list_row_height);
}

int dlg_edit_text_dy(int height) {
    return std::max(0, (height - dlg_cell_rows - 1) / 2);
}

// An odd spare row goes below the text: 5 to spare give 2 above and 3 below.
int dlg_button_text_dy(int height) {
    return std::max(0, (height - dlg_cell_rows) / 2);
}

bool dlg_is_open(const DialogHeader* dialog) {
    return dialog != nullptr && dialog->saved_screen != nullptr;
}

bool dlg_has_focus(const DialogHeader* dialog, int item) {
    return dialog != nullptr && dialog->focused_item == item;
}

// Needs a dialog and a valid item; unlike dlg_send it does not check.
int dlg_item_x(const DialogHeader* dialog, int item) {
    return dialog->open_x + dialog->items[item].x;
}

int dlg_item_y(const DialogHeader* dialog, int item) {
    return dialog->open_y + dialog->items[item].y;
}

void dlg_clip_to_dialog(const DialogHeader* dialog) {
    PalSetClip(dialog->open_x, dialog->open_y, dialog->open_x + dialog->width - 1,
               dialog->open_y + dialog->height - 1);
}

void dlg_redraw_item(DialogHeader* dialog, int item) {
    if (!dlg_is_open(dialog) || !dlg_valid_item(dialog, item)) return;
    DlgDrawScope scope;
    // Must follow the scope, whose constructor widens the clip to the whole screen.
    dlg_clip_to_dialog(dialog);
    dlg_send(dialog, item, ItemMsg::draw);
}

char dlg_hot_letter(const char* label) {
    if (label == nullptr) return 0;
    for (const char* p = label; *p != '\0'; ++p) {
        if (*p != '&') continue;
        // A doubled mark is a literal ampersand, so "R&&D &Open" gives 'o'.
        if (p[1] == '&') {
            ++p;
            continue;
        }
        return ascii_lower(p[1]);
    }
    return 0;
}

int dlg_hot_text_width(const char* label) {
    if (label == nullptr) return 0;
    int cells = 0;
    for (const char* p = label; *p != '\0'; ++p) {
        if (*p == '&') {
            // A single mark takes no cell; the letter after it is counted on the next pass.
            if (p[1] != '&') continue;
            ++p;
        }
        ++cells;
    }
    return cells * dlg_advance;
}

void dlg_draw_hot_text(int x, int y, const char* label, bool underline) {
    if (label == nullptr) return;
    // The label as shown (without its marks) and its hot letters; a label too long for the
    // buffer is drawn on in pieces of it.
    char shown[128];
    bool hot[sizeof shown];
    bool next_hot = false;
    for (const char* p = label; *p != '\0';) {
        std::size_t n = 0;
        // One place is kept for the closing null, so a piece holds at most 127 characters.
        for (; *p != '\0' && n + 1 < sizeof shown; ++p) {
            if (*p == '&' && p[1] != '&') {
                next_hot = true;
                continue;
            }
            if (*p == '&') ++p;
            hot[n] = next_hot;
            shown[n++] = *p;
            next_hot = false;
        }
        shown[n] = '\0';
        // Drawn as one text, noted for the screen's text word by word, as letters drawn one at
        // a time next to one another read.
        pal_text(x, y, shown, false);
        const int font = pal_draw_state().font;
        for (std::size_t i = 0; i < n;) {
            if (shown[i] == ' ') {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < n && shown[end] != ' ') ++end;
            // The word is ended in place for pal_note_text and the character then put back, or the
            // next pass would start on a null instead of the space. For the last word it is the
            // closing null itself.
            const char kept = shown[end];
            shown[end] = '\0';
            pal_note_text(x + static_cast<int>(i) * dlg_advance, y, font, shown + i);
            shown[end] = kept;
            i = end;
        }
        for (std::size_t i = 0; i < n && underline; ++i) {
            if (!hot[i]) continue;
            const int hx = x + static_cast<int>(i) * dlg_advance;
            PalLine(hx, y + dlg_cell_rows, hx + 6, y + dlg_cell_rows);
        }
        x += static_cast<int>(n) * dlg_advance;
    }
}

// Restores only the rule and colour it changes; the caller's clip still limits the fill.
void dlg_fill(int x1, int y1, int x2, int y2, int colour) {
    const PalDrawState state = pal_draw_state();
    PalSetRule(pal_rule_replace);
    PalSetColor(colour);
    PalRect(x1, y1, x2, y2, 1);
    PalSetRule(state.rule);
    PalSetColor(state.colour);
}

void dlg_list_keep_in_view(DlgListState& list, int page) {
    if (list.count <= 0) {
        list.top = 0;
        return;
    }
    if (list.selected >= 0) {
        if (list.selected < list.top) list.top = list.selected;
        // With 10 rows, a page of 4 and top 0, selecting row 7 gives top 4, showing rows 4 to 7.
        if (list.selected >= list.top + page) list.top = list.selected - page + 1;
    }
    // Keeps the last page full (top at most 6 for 10 rows and a page of 4), also when nothing is
    // selected.
    list.top = std::clamp(list.top, 0, std::max(0, list.count - page));
}
