// What the dialog machinery (dialog.cpp) and the dialog controls (dialog_controls.cpp) share: the
// layout of a dialog and its controls, the per-item state records and small drawing helpers
// (dialog_parts.cpp). Not
// for program code, which uses pal.h only; tests use the layout numbers to find what a dialog
// shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pal.h"
#include "platform/screen/pal_internal.h"

// ---- Layout
// --------------------------------------------------------------------------------------
//
// The frame: the dialog's rectangle is cleared and outlined; a shadow two pixels wide falls to its
// right and below it where the screen has room. The title sits in a bar of dlg_title_height rows
// (ink, the title in paper, centred) on top of the rectangle when there are that many rows above
// it, otherwise in the rectangle's own top rows (a dialog at y 0 such as the full-screen List
// dialog). Everything the frame draws is saved first and put back by PalDlgClose.
inline constexpr int dlg_title_height = 13;
inline constexpr int dlg_shadow = 2;

// Text of the normal font: 10-pixel advance, 11-row cells whose last row is blank.
inline constexpr int dlg_advance = 10;
inline constexpr int dlg_cell_rows = 11;

// A list box: outline; caption (the label, inverted while the list has the focus) at x + 3,
// y + 1; a rule at y + 12; rows of dlg_cell_rows from y + 13, their text at x + 3. The selected
// row is inverted. A scroll bar of 3 columns runs at the right edge when the rows do not fit.
inline constexpr int dlg_list_caption_dy = 1;
inline constexpr int dlg_list_rule_dy = 12;
inline constexpr int dlg_list_rows_dy = 13;
inline constexpr int dlg_list_text_dx = 3;
inline constexpr int dlg_list_row_height = dlg_cell_rows;
// Rows a list of this height shows at once (its page).
int dlg_list_page(int height);

// An edit field: its label at the item's position, then its box (outline, text at 2 pixels in,
// one cell per visible character plus 4 pixels). The cursor, while the field has the focus, is a
// line under its cell in insert mode and an inverted cell in overwrite mode.
inline constexpr int dlg_edit_text_dx = 2;
// Row offset of the text in a label, button or field of this height.
int dlg_edit_text_dy(int height);
int dlg_button_text_dy(int height);

// ---- Per-item state
// ------------------------------------------------------------------------------

struct DlgLabelState {
    char* text;  // owned (pal_alloc), never null
};

struct DlgListMemo;

struct DlgListState {
    ListSource source;
    int count;
    int selected;       // -1: none
    int top;            // first row shown
    DlgListMemo* memo;  // the last drawing of the box, so that unchanged rows are not redrawn
    ListFinder finder;  // null: a typed character reads the rows
};

struct DlgEditMemo;

struct DlgEditState {
    int visible;  // cells of the box
    int longest;  // visible - 1
    int length;
    int cursor;  // 0 .. length
    bool overwrite;
    char* text;         // longest + 1 bytes
    char* saved;        // the text when the field took the focus, for Esc
    DlgEditMemo* memo;  // the last drawing of the field, so that an unchanged one is not redrawn
};

// Scrolls so that the selected row is among the `page` rows shown, and no row is shown past the
// last one.
void dlg_list_keep_in_view(DlgListState& list, int page);

// The list state of an item, or null when it is not an initialised list box.
DlgListState* dlg_list_state(DialogHeader* dialog, int item);

// ---- Helpers for the controls
// --------------------------------------------------------------------

// Keeps the program's drawing state across the dialog's own drawing, which always starts from
// replace, ink and the normal font.
class DlgDrawScope {
  public:
    DlgDrawScope();
    ~DlgDrawScope();
    DlgDrawScope(const DlgDrawScope&) = delete;
    DlgDrawScope& operator=(const DlgDrawScope&) = delete;

  private:
    PalDrawState saved_;
};

bool dlg_valid_item(const DialogHeader* dialog, int item);
// Hands the call to the item's control; 0 when there is no such item or it has no control.
int dlg_send(DialogHeader* dialog, int item, ItemCall& call);
int dlg_send(DialogHeader* dialog, int item, ItemMsg msg);

// Gives the focus to the item when it takes it (the item that had it loses it; both are redrawn).
// False when the item takes no focus.
bool dlg_move_focus_to(DialogHeader* dialog, int item);

bool dlg_is_open(const DialogHeader* dialog);
bool dlg_has_focus(const DialogHeader* dialog, int item);
// Screen position of an item of the open dialog.
int dlg_item_x(const DialogHeader* dialog, int item);
int dlg_item_y(const DialogHeader* dialog, int item);

// Asks the item to draw itself when the dialog is open, with the drawing state saved around it and
// the drawing clipped to the dialog's rectangle.
void dlg_redraw_item(DialogHeader* dialog, int item);
// Clips drawing to the open dialog's rectangle.
void dlg_clip_to_dialog(const DialogHeader* dialog);

// The hot letter of a label (the character after "&", lower case), or 0.
char dlg_hot_letter(const char* label);
// Width in pixels of a label drawn without its "&" marks.
int dlg_hot_text_width(const char* label);
// Draws a label without its "&" marks in the current colour, the hot letter underlined in the row
// below the cell when underline is set.
void dlg_draw_hot_text(int x, int y, const char* label, bool underline);
// A filled rectangle, corners inclusive, in the colour given (replace rule).
void dlg_fill(int x1, int y1, int x2, int y2, int colour);

// True when the pixel lies on the item as the pointer finds it: a list box's rectangle, an edit
// field's label and box, a push button's rectangle. Labels are never found.
bool dlg_item_contains(const DialogHeader* dialog, int item, int x, int y);

// ---- For tests
// -----------------------------------------------------------------------------------

// Releases the state of every item (closing the dialog first when it is open), so a dialog built
// on the stack leaves nothing behind. The program's dialogs keep their state until the next
// PalDlgInit.
void pal_dialog_release(DialogHeader* dialog);

// How many times a list box has been drawn whole (rather than only its changed rows).
int pal_list_full_drawings();
// For tests: forgets the pictures of the list rows drawn so far, so that the next rows are drawn
// glyph by glyph.
void pal_list_forget_row_pictures();
