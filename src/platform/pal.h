// The palmtop services: a 640 x 200 one-bit screen with drawing, fonts, the title and key bars,
// dialogs with labels, push buttons, list boxes and edit fields, keys, delays, PCX pictures and the
// fatal exit. Program code reaches the platform only through this header, dos.h, clock.h and
// memory.h.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Screen -----------------------------------------------------------------------------------

inline constexpr int pal_screen_width = 640;
inline constexpr int pal_screen_height = 200;

inline constexpr int pal_paper = 0;  // colour 0
inline constexpr int pal_ink = 1;    // colour 1

// Write rules: how a pixel drawn in a colour combines with the pixel on the screen.
inline constexpr int pal_rule_replace = 0;  // the colour
inline constexpr int pal_rule_or = 1;       // ink stays ink
inline constexpr int pal_rule_and = 2;      // paper stays paper
inline constexpr int pal_rule_xor = 3;      // ink turns the pixel over; drawing twice restores

inline constexpr int pal_font_normal = 0x0A0B;  // 10-pixel advance, cells 11 rows high
inline constexpr int pal_font_small = 0x0808;   // 8 x 8

// ---- Key codes: scan code * 256 + character -----------------------------------------------------

inline constexpr int key_f1 = 0x3B00;
inline constexpr int key_f2 = 0x3C00;
inline constexpr int key_f3 = 0x3D00;
inline constexpr int key_f4 = 0x3E00;
inline constexpr int key_f5 = 0x3F00;
inline constexpr int key_f6 = 0x4000;
inline constexpr int key_f7 = 0x4100;
inline constexpr int key_f8 = 0x4200;
inline constexpr int key_f9 = 0x4300;
inline constexpr int key_f10 = 0x4400;
inline constexpr int key_home = 0x4700;
inline constexpr int key_up = 0x4800;
inline constexpr int key_pgup = 0x4900;
inline constexpr int key_left = 0x4B00;
inline constexpr int key_right = 0x4D00;
inline constexpr int key_end = 0x4F00;
inline constexpr int key_down = 0x5000;
inline constexpr int key_pgdn = 0x5100;
inline constexpr int key_ins = 0x5200;
inline constexpr int key_del = 0x5300;
inline constexpr int key_shift_tab = 0x0F00;
inline constexpr int key_tab = 0x0F09;
inline constexpr int key_enter = 0x1C0D;
inline constexpr int key_esc = 0x011B;
inline constexpr int key_backspace = 0x0E08;
inline constexpr int key_space = 0x3920;

// Not a key of the keyboard: a click or tap of the pointer on the screen where neither a key-bar
// slot nor an open dialog lies (the map in map mode). PalPointer gives its pixel. PalGetKey gives
// it; PalDlgRun gives it in *key for a pointer action it handled itself.
inline constexpr int key_point = 0x10000;

// ---- Graphics
// -------------------------------------------------------------------------------------

// check != 0: test that the graphics services are present first; returns 0 when they are not.
// On success: graphics on, colour 1, rule 0, font 0x0A0B, clip = whole screen.
int PalGraphicsInit(int check);
void PalGraphicsExit();

void PalSetFont(int code);
void PalSetColor(int colour);
void PalSetRule(int rule);
// Corners are inclusive; (0, 0, 640, 200) means the whole screen.
void PalSetClip(int x1, int y1, int x2, int y2);
// Drawing clipped to the whole screen again, as a display opens.
inline void pal_clip_whole_screen() {
    PalSetClip(0, 0, pal_screen_width, pal_screen_height);
}

void PalLine(int x1, int y1, int x2, int y2);            // both ends drawn
void PalRect(int x1, int y1, int x2, int y2, int fill);  // corners inclusive; fill 0 = outline
void PalText(int x, int y, const char* text);            // top-left corner of the first cell

// A one-bit picture: rows of bytes_per_line bytes, most significant bit leftmost, 1 = ink.
struct PalImage {
    int width;
    int height;
    int bytes_per_line;
    uint8_t* bits;
};

// Reads a one-plane, one-bit, run-length encoded ZSoft PCX file. Null when the file is missing,
// short or malformed. The caller releases the picture with PalFreeImage.
PalImage* PalLoadPcx(const char* path, int mode);
void PalFreeImage(PalImage* image);
// Copies the picture with its top-left corner at (x, y) by the write rule; clipped to the screen.
void PalPutImage(int x, int y, int rule, const PalImage* image);

// Rows 190-199, ten labels for F1-F10 in the small font.
void PalKeyBar(const char* const labels[10]);
// Rows 0-9, the title at the left and the date and time at the right in the small font. Without
// force nothing is drawn while the clock's second is unchanged since the last drawing.
void PalTitleBar(const char* title, int force);

// Text mode again, "Fatal error: %s\n" on standard error, exit with the status.
[[noreturn]] void PalFatal(const char* message, int status);

// The palmtop services' memory failure as an exit for memory running out (host/memory.h):
// "PalMemFail: Out of memory !" through PalFatal, status 99.
struct MemoryExit;
extern const MemoryExit pal_memory_exit;

// ---- Keys and delays
// ------------------------------------------------------------------------------

// The pointer (where the display has one) is turned into what lies under it: a click on a slot of
// the key bar, wherever the bar is shown and no dialog opened after it covers the slot, is that
// slot's function key; a click or a wheel step on an item of the dialog opened last is for
// PalDlgRun; a click where no dialog is open is key_point; anything else is nothing.
int PalKeyWaiting();  // 1 when a key (or a pointer action of the kinds above) is waiting
int PalGetKey();      // waits for a key and returns its code (or key_point)
// The screen pixel of the last key_point.
void PalPointer(int* x, int* y);
void PalDelay(int ms);  // waits in whole 55 ms clock ticks
// Up to polls times PalKeyWaiting, each that finds no key followed by PalDelay(ms): 1 at the first
// that finds a key, 0 when none did. A window or a page sleeps through it and wakes at a key.
int PalPollKey(int polls, int ms);
// PalKeyWaiting until one finds a key (1) or, after one that finds none, the clock (pal_clock_ms)
// has reached clock_ms (0). A window or a page sleeps until then or until a key.
int PalKeyWaitingUntil(int64_t clock_ms);
// Ends a running PalPollKey or PalKeyWaitingUntil at once, as if its time were up: for a change
// the host makes between keys (a control of the page), so that it is drawn at once.
void PalWakeUp();

// ---- Dialogs
// --------------------------------------------------------------------------------------

struct DialogHeader;
struct DialogItem;

// Messages the dialog machinery sends to a control routine.
enum class ItemMsg : int {
    init,      // allocate and reset the item's state
    draw,      // draw the whole item (dialog open)
    focus,     // the item gets the focus; returns item_focus_taken or item_focus_refused
    unfocus,   // the item loses the focus
    key,       // a key for the focused item; returns one of the item_key_ results
    set_text,  // text = new text
    get_text,  // copy the text into buffer (size bytes)
    release,   // free the item's state
    point      // the pointer acts on the focused item at screen pixel x, y: a click (rows 0, a
               // double click when double_click) or a wheel step of rows; returns one of the
               // item_key_ results
};

// Answers to ItemMsg::focus.
inline constexpr int item_focus_refused = 0;
inline constexpr int item_focus_taken = 1;

// Answers to ItemMsg::key.
inline constexpr int item_key_not_taken = 0;  // the dialog handler routes the key on
inline constexpr int item_key_used = 1;       // the item used it (PalDlgRun gives dlg_used)
inline constexpr int item_key_chosen = 2;     // used and chosen: PalDlgRun gives the item

struct ItemCall {
    ItemMsg msg;
    int key;
    const char* text;
    char* buffer;
    std::size_t size;
    int x = 0;  // point: the screen pixel, the wheel's rows and whether it is a double click
    int y = 0;
    int rows = 0;
    bool double_click = false;
};

// A control: IhLabel, IhButton, IhList, IhEdit.
using ItemKind = int (*)(DialogHeader* dialog, int item, ItemCall& call);
// The dialog handler: PalDlgHandler routes one key (see PalDlgRun).
using DialogHandler = int (*)(DialogHeader* dialog, int key);

int IhLabel(DialogHeader* dialog, int item, ItemCall& call);
int IhButton(DialogHeader* dialog, int item, ItemCall& call);
int IhList(DialogHeader* dialog, int item, ItemCall& call);
int IhEdit(DialogHeader* dialog, int item, ItemCall& call);
int PalDlgHandler(DialogHeader* dialog, int key);

inline constexpr uint32_t item_left_aligned = 8;  // flag bit 3
// An edit field whose dialog walks through texts by Tab: a wheel step over it is Tab, a double
// click on it Enter (flag bit 4).
inline constexpr uint32_t item_pointer_keys = 16;
inline constexpr uint32_t dialog_no_wait = 1;  // flag bit 0

// One item of a dialog, its position relative to the dialog's. The data gives the fields up to
// kind (with designated initialisers); the state is the control's own, made by ItemMsg::init.
struct DialogItem {
    int16_t x;
    int16_t y;
    int16_t width;  // edit field: <= 0 means minus the number of visible characters
    int16_t height;
    uint32_t flags = 0;  // item_left_aligned, or 0: centred
    const char* label;
    ItemKind kind;
    void* state = nullptr;  // run time
};

struct DialogHeader {
    int16_t width;
    int16_t height;
    uint32_t flags = 0;  // dialog_no_wait, or 0
    int16_t initial_focus = 0;
    int16_t item_count;
    DialogItem* items;
    DialogHandler handler;
    void* saved_screen = nullptr;  // run time: the screen under the open dialog; null while closed
    int16_t focused_item = 0;      // run time
    // Run time, kept by the platform: where the dialog is open and its title.
    int16_t open_x = 0;
    int16_t open_y = 0;
    const char* title = nullptr;
};

// Results of PalDlgRun besides an item number.
inline constexpr int dlg_quit = -1;    // F10
inline constexpr int dlg_cancel = -2;  // F9, Esc
inline constexpr int dlg_used = -3;    // a key that was used
inline constexpr int dlg_unused = -4;  // a key that nothing took

void PalDlgInit(DialogHeader* dialog);
void PalDlgOpen(DialogHeader* dialog, int x, int y, const char* title);
// key != null: one key is read, routed and stored in *key; the result is returned.
// key == null: keys are read until a result of -2 or more.
int PalDlgRun(DialogHeader* dialog, int* key);
void PalDlgFocus(DialogHeader* dialog, int item);
int PalDlgCurrentItem(DialogHeader* dialog);
void PalDlgClose(DialogHeader* dialog);

void PalItemSet(DialogHeader* dialog, int item, int sub, const char* text);
// Copies an edit field's (or label's) text into buffer, at most size - 1 characters and a NUL.
void PalItemGet(DialogHeader* dialog, int item, int sub, char* buffer, std::size_t size);

using ListSource = const char* (*)(int row);
void PalListSetSource(DialogHeader* dialog, int item, ListSource source);
// What spares a list reading its rows' texts for a typed letter or digit: the first row of
// 0 .. count - 1, from `from` on and then from 0, whose text begins with the character (`lowered`,
// ASCII letters in lower case; the text's first character compared the same way), or -1 when none
// does. A list without one reads its rows.
using ListFinder = int (*)(char lowered, int from, int count);
void PalListSetFinder(DialogHeader* dialog, int item, ListFinder finder);
void PalListSetCount(DialogHeader* dialog, int item, int count);
void PalListSetSel(DialogHeader* dialog, int item, int row);
int PalListGetSel(DialogHeader* dialog, int item);
void PalListClear(DialogHeader* dialog, int item);
// Empties the list and gives it count rows, the first selected: what PalListClear and then
// PalListSetCount show, drawn once.
void PalListRefill(DialogHeader* dialog, int item, int count);
void PalListRedraw(DialogHeader* dialog, int item);
