// The dialog machinery: opening a dialog over the screen and closing it again, the frame and
// title, the focus and the routing of keys to the controls, and the item and list operations that
// reach a control's state. The controls themselves are in dialog_controls.cpp, the parts both use
// in dialog_parts.cpp.
#include "platform/dialogs/dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/keycodes.h"
#include "platform/host/text_rules.h"
#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/pal_internal.h"

namespace {

// The pixels under an open dialog: a block of w * h bytes follows the record.
struct SavedScreen {
    int x, y, w, h;
    uint8_t* pixels() { return reinterpret_cast<uint8_t*>(this + 1); }
};

// Where the frame of a dialog opened at (x, y) goes. Corners inclusive, not clipped.
struct FrameBox {
    int x1, y1, x2, y2;  // the dialog's rectangle
    bool has_title;
    int title_y;  // first row of the title bar
    int top;      // first row the frame draws (the title bar's when it sits above)
};

FrameBox frame_box(const DialogHeader* dialog, int x, int y, const char* title) {
    FrameBox box{};
    box.x1 = x;
    box.y1 = y;
    box.x2 = x + std::max<int>(dialog->width, 1) - 1;
    box.y2 = y + std::max<int>(dialog->height, 1) - 1;
    box.has_title = title != nullptr && title[0] != '\0';
    box.title_y = y >= dlg_title_height ? y - dlg_title_height : y;
    box.top = box.has_title ? std::min(box.title_y, y) : y;
    return box;
}

// The open dialogs in the order they came on the screen, for the pointer: which dialog a click
// goes to and what covers the key bar.
struct OpenDialog {
    DialogHeader* dialog;
    unsigned order;
};
struct OpenDialogs {
    unsigned display = 0;  // the display they are open on (pal_display_generation)
    std::vector<OpenDialog> list;
};
OpenDialogs open_dialogs_state;

// The dialogs open on this display: a display that opens shows none of those before.
std::vector<OpenDialog>& open_dialogs() {
    OpenDialogs& open = open_dialogs_state;
    if (open.display != pal_display_generation()) {
        open.list.clear();
        open.display = pal_display_generation();
    }
    return open.list;
}

void forget_open(const DialogHeader* dialog) {
    std::vector<OpenDialog>& open = open_dialogs();
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->dialog == dialog) {
            open.erase(it);
            return;
        }
    }
}

void draw_frame(const DialogHeader* dialog) {
    const FrameBox box = frame_box(dialog, dialog->open_x, dialog->open_y, dialog->title);
    pal_clip_whole_screen();
    // Shadow, then the body over it.
    dlg_fill(box.x1 + dlg_shadow, box.top + dlg_shadow, box.x2 + dlg_shadow, box.y2 + dlg_shadow,
             pal_ink);
    dlg_fill(box.x1, box.top, box.x2, box.y2, pal_paper);
    PalSetColor(pal_ink);
    PalRect(box.x1, box.top, box.x2, box.y2, 0);
    if (box.has_title) {
        const int bar_bottom = box.title_y + dlg_title_height - 1;
        dlg_fill(box.x1, box.title_y, box.x2, bar_bottom, pal_ink);
        PalSetClip(box.x1 + 1, box.title_y, box.x2 - 1, bar_bottom);
        PalSetColor(pal_paper);
        const int width = static_cast<int>(std::strlen(dialog->title)) * dlg_advance;
        const int tx = box.x1 + std::max(2, (box.x2 - box.x1 + 1 - width) / 2);
        PalText(tx, box.title_y + 1, dialog->title);
        pal_clip_whole_screen();
        PalSetColor(pal_ink);
    }
}

void draw_all(DialogHeader* dialog) {
    DlgDrawScope scope;
    draw_frame(dialog);
    for (int i = 0; i < dialog->item_count; ++i) {
        dlg_clip_to_dialog(dialog);
        PalSetRule(pal_rule_replace);
        PalSetColor(pal_ink);
        PalSetFont(pal_font_normal);
        dlg_send(dialog, i, ItemMsg::draw);
    }
}

// Gives the focus to `item` when it takes it; the item that had it loses it. Both are redrawn.
bool move_focus_to(DialogHeader* dialog, int item) {
    if (!dlg_valid_item(dialog, item)) return false;
    const int old = dialog->focused_item;
    if (item == old) return true;
    if (dlg_send(dialog, item, ItemMsg::focus) == item_focus_refused) return false;
    dialog->focused_item = static_cast<int16_t>(item);
    if (dlg_valid_item(dialog, old)) {
        dlg_send(dialog, old, ItemMsg::unfocus);
        dlg_redraw_item(dialog, old);
    }
    dlg_redraw_item(dialog, item);
    return true;
}

// Moves the focus to the next (step +1) or previous (step -1) item that takes it, wrapping.
bool step_focus(DialogHeader* dialog, int step) {
    const int n = dialog->item_count;
    if (n <= 0) return false;
    const int from = dlg_valid_item(dialog, dialog->focused_item) ? dialog->focused_item : 0;
    for (int i = 1; i < n; ++i) {
        const int item = ((from + step * i) % n + n) % n;
        if (move_focus_to(dialog, item)) return true;
    }
    return false;
}

// The letter of an Alt+letter key, or 0.
char alt_letter(int key) {
    if ((key & 0xFF) != 0) return 0;
    for (char c = 'a'; c <= 'z'; ++c)
        if (pal_key_for_alt_letter(c) == key) return c;
    return 0;
}

bool is_function_key(int key) {
    return (key & 0xFF) == 0 && key >= key_f1 && key <= key_f10;
}

// Moves the focus to the item whose label marks `letter` with "&". A label has no focus of its
// own, so its hot key goes to the next item that takes the focus.
bool focus_hot_item(DialogHeader* dialog, char letter) {
    for (int i = 0; i < dialog->item_count; ++i) {
        const DialogItem& it = dialog->items[i];
        if (dlg_hot_letter(it.label) != letter) continue;
        if (move_focus_to(dialog, i)) return true;
        if (it.kind == IhLabel) {
            const int16_t keep = dialog->focused_item;
            dialog->focused_item = static_cast<int16_t>(i);
            const bool moved = step_focus(dialog, 1);
            if (!moved) dialog->focused_item = keep;
            return moved;
        }
    }
    return false;
}

}  // namespace

bool dlg_move_focus_to(DialogHeader* dialog, int item) {
    return move_focus_to(dialog, item);
}

DialogHeader* pal_top_dialog() {
    const std::vector<OpenDialog>& open = open_dialogs();
    return open.empty() ? nullptr : open.back().dialog;
}

bool pal_dialog_covers(int x, int y, unsigned order) {
    for (const OpenDialog& open : open_dialogs()) {
        if (open.order <= order) continue;
        const auto* saved = static_cast<const SavedScreen*>(open.dialog->saved_screen);
        if (saved != nullptr && x >= saved->x && x < saved->x + saved->w && y >= saved->y &&
            y < saved->y + saved->h)
            return true;
    }
    return false;
}

int pal_dialog_item_at(const DialogHeader* dialog, int x, int y, bool wheel) {
    if (!dlg_is_open(dialog) || dialog->items == nullptr) return -1;
    // Only what the dialog's own rectangle shows.
    if (x < dialog->open_x || x >= dialog->open_x + dialog->width || y < dialog->open_y ||
        y >= dialog->open_y + dialog->height)
        return -1;
    for (int i = 0; i < dialog->item_count; ++i) {
        if (!dlg_item_contains(dialog, i, x, y)) continue;
        const DialogItem& it = dialog->items[i];
        if (wheel && it.kind != IhList && (it.flags & item_pointer_keys) == 0) return -1;
        return i;
    }
    return -1;
}

// ---- For tests
// -----------------------------------------------------------------------------------

DlgListState* dlg_list_state(DialogHeader* dialog, int item) {
    if (!dlg_valid_item(dialog, item) || dialog->items[item].kind != IhList) return nullptr;
    return static_cast<DlgListState*>(dialog->items[item].state);
}

void pal_dialog_release(DialogHeader* dialog) {
    if (dialog == nullptr) return;
    PalDlgClose(dialog);
    for (int i = 0; i < dialog->item_count && dialog->items != nullptr; ++i) {
        if (dialog->items[i].state != nullptr) dlg_send(dialog, i, ItemMsg::release);
        dialog->items[i].state = nullptr;
    }
}

// ---- The dialog operations
// -----------------------------------------------------------------------

void PalDlgInit(DialogHeader* dialog) {
    if (dialog == nullptr) return;
    for (int i = 0; i < dialog->item_count && dialog->items != nullptr; ++i) {
        if (dialog->items[i].state != nullptr) dlg_send(dialog, i, ItemMsg::release);
        dialog->items[i].state = nullptr;
        dlg_send(dialog, i, ItemMsg::init);
    }
    const int initial = dialog->initial_focus;
    dialog->focused_item = static_cast<int16_t>(dlg_valid_item(dialog, initial) ? initial : 0);
    if (dlg_is_open(dialog)) {
        // An initial item that takes no focus (a label) keeps it all the same, shown by no
        // control, until a key moves it on.
        dlg_send(dialog, dialog->focused_item, ItemMsg::focus);
        draw_all(dialog);
    }
}

void PalDlgOpen(DialogHeader* dialog, int x, int y, const char* title) {
    if (dialog == nullptr) return;
    if (dlg_is_open(dialog)) PalDlgClose(dialog);
    // Items never initialised (no PalDlgInit yet) get their state now.
    for (int i = 0; i < dialog->item_count && dialog->items != nullptr; ++i)
        if (dialog->items[i].state == nullptr) dlg_send(dialog, i, ItemMsg::init);

    dialog->open_x = static_cast<int16_t>(x);
    dialog->open_y = static_cast<int16_t>(y);
    dialog->title = title;

    // Save everything the frame will cover, clipped to the screen.
    const FrameBox box = frame_box(dialog, x, y, title);
    const int sx1 = std::clamp(box.x1, 0, pal_screen_width);
    const int sy1 = std::clamp(box.top, 0, pal_screen_height);
    const int sx2 = std::clamp(box.x2 + dlg_shadow + 1, 0, pal_screen_width);
    const int sy2 = std::clamp(box.y2 + dlg_shadow + 1, 0, pal_screen_height);
    const int w = std::max(sx2 - sx1, 0), h = std::max(sy2 - sy1, 0);
    // A screen that cannot be saved has an exit of its own, apart from the services' other
    // memory (pal_alloc): "Out of memory" with status 1.
    void* memory = std::malloc(sizeof(SavedScreen) + static_cast<std::size_t>(w) * h + 1);
    if (memory == nullptr) PalFatal("Out of memory", 1);
    SavedScreen* saved = static_cast<SavedScreen*>(memory);
    saved->x = sx1;
    saved->y = sy1;
    saved->w = w;
    saved->h = h;
    const Framebuffer& fb = pal_screen_to_read();
    for (int row = 0; row < h; ++row)
        std::memcpy(saved->pixels() + static_cast<std::size_t>(row) * w, &fb.pixel[sy1 + row][sx1],
                    static_cast<std::size_t>(w));
    dialog->saved_screen = saved;
    open_dialogs().push_back(OpenDialog{dialog, pal_next_screen_order()});

    // The focus goes to the initial item. One that takes no focus (a label) keeps it all the same,
    // shown by no control: Tab, Enter or a hot key moves it on to an item that takes it.
    if (!dlg_valid_item(dialog, dialog->focused_item))
        dialog->focused_item = static_cast<int16_t>(
            dlg_valid_item(dialog, dialog->initial_focus) ? dialog->initial_focus : 0);
    dlg_send(dialog, dialog->focused_item, ItemMsg::focus);

    draw_all(dialog);
    pal_present();
}

int PalDlgHandler(DialogHeader* dialog, int key) {
    if (dialog == nullptr) return dlg_unused;
    const int focused = dialog->focused_item;
    ItemCall call{ItemMsg::key, key, nullptr, nullptr, 0};
    const int taken = dlg_send(dialog, focused, call);

    // Esc may have been used by the focused field (restoring its text); it still cancels.
    if (key == key_f10) return dlg_quit;
    if (key == key_f9 || key == key_esc) return dlg_cancel;
    if (taken == item_key_chosen) return focused;
    if (taken != item_key_not_taken) return dlg_used;
    if (is_function_key(key)) return dlg_unused;

    switch (key) {
        case key_tab:
        case key_right:
        case key_down:
        case key_enter:  // no item is flagged for Enter, so it moves on like Tab
            return step_focus(dialog, 1) ? dlg_used : dlg_unused;
        case key_shift_tab:
        case key_left:
        case key_up:
            return step_focus(dialog, -1) ? dlg_used : dlg_unused;
        default:
            break;
    }

    char letter = alt_letter(key);
    if (letter == 0) {
        const unsigned char c = static_cast<unsigned char>(key & 0xFF);
        if (c < 0x80 && std::isalnum(c)) letter = ascii_lower(static_cast<char>(c));
    }
    if (letter != 0 && focus_hot_item(dialog, letter)) return dlg_used;
    return dlg_unused;
}

void PalDlgFocus(DialogHeader* dialog, int item) {
    if (dialog == nullptr) return;
    move_focus_to(dialog, item);
    pal_present();
}

int PalDlgCurrentItem(DialogHeader* dialog) {
    return dialog != nullptr ? dialog->focused_item : -1;
}

void PalDlgClose(DialogHeader* dialog) {
    if (!dlg_is_open(dialog)) return;
    SavedScreen* saved = static_cast<SavedScreen*>(dialog->saved_screen);
    Framebuffer& fb = pal_framebuffer();
    for (int row = 0; row < saved->h; ++row)
        std::memcpy(&fb.pixel[saved->y + row][saved->x],
                    saved->pixels() + static_cast<std::size_t>(row) * saved->w,
                    static_cast<std::size_t>(saved->w));
    std::free(saved);
    dialog->saved_screen = nullptr;
    forget_open(dialog);
    pal_present();
}

// ---- Items and lists
// -----------------------------------------------------------------------------

void PalItemSet(DialogHeader* dialog, int item, int sub, const char* text) {
    if (sub != 0 || !dlg_valid_item(dialog, item) || dialog->items[item].state == nullptr) return;
    ItemCall call{ItemMsg::set_text, 0, text != nullptr ? text : "", nullptr, 0};
    dlg_send(dialog, item, call);
    pal_present();
}

void PalItemGet(DialogHeader* dialog, int item, int sub, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) return;
    buffer[0] = '\0';
    if (sub != 0 || !dlg_valid_item(dialog, item) || dialog->items[item].state == nullptr) return;
    ItemCall call{ItemMsg::get_text, 0, nullptr, buffer, size};
    dlg_send(dialog, item, call);
    buffer[size - 1] = '\0';
}

void PalListSetSource(DialogHeader* dialog, int item, ListSource source) {
    DlgListState* list = dlg_list_state(dialog, item);
    if (list == nullptr || list->count != 0) return;  // only while the list has no rows
    list->source = source;
}

void PalListSetFinder(DialogHeader* dialog, int item, ListFinder finder) {
    DlgListState* list = dlg_list_state(dialog, item);
    if (list == nullptr) return;
    list->finder = finder;
}

void PalListSetCount(DialogHeader* dialog, int item, int count) {
    DlgListState* list = dlg_list_state(dialog, item);
    if (list == nullptr) return;
    list->count = std::max(count, 0);
    if (list->count == 0)
        list->selected = -1;
    else
        list->selected = list->selected < 0 ? 0 : std::min(list->selected, list->count - 1);
    dlg_list_keep_in_view(*list, dlg_list_page(dialog->items[item].height));
    dlg_redraw_item(dialog, item);
    pal_present();
}

void PalListSetSel(DialogHeader* dialog, int item, int row) {
    DlgListState* list = dlg_list_state(dialog, item);
    if (list == nullptr || list->count == 0) return;
    const int old_selected = list->selected;
    const int old_top = list->top;
    list->selected = row < 0 ? -1 : std::min(row, list->count - 1);
    dlg_list_keep_in_view(*list, dlg_list_page(dialog->items[item].height));
    // The program selects the current rows again after every key; an unchanged list is left as
    // it stands on the screen.
    if (list->selected == old_selected && list->top == old_top) return;
    dlg_redraw_item(dialog, item);
    pal_present();
}

int PalListGetSel(DialogHeader* dialog, int item) {
    DlgListState* list = dlg_list_state(dialog, item);
    return list != nullptr && list->count > 0 ? list->selected : -1;
}

void PalListClear(DialogHeader* dialog, int item) {
    DlgListState* list = dlg_list_state(dialog, item);
    if (list == nullptr) return;
    list->count = 0;
    list->selected = -1;
    list->top = 0;
    dlg_redraw_item(dialog, item);
    pal_present();
}

void PalListRefill(DialogHeader* dialog, int item, int count) {
    DlgListState* list = dlg_list_state(dialog, item);
    if (list == nullptr) return;
    list->count = 0;
    list->selected = -1;
    list->top = 0;
    PalListSetCount(dialog, item, count);
}

void PalListRedraw(DialogHeader* dialog, int item) {
    dlg_redraw_item(dialog, item);
    pal_present();
}
