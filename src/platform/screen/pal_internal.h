// What the parts of the palmtop services share among themselves (drawing state, the backend,
// memory): not for program code, which uses pal.h only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/screen/font.h"

class Backend;
struct DialogHeader;

// Memory for the palmtop services themselves: ends the program through pal_memory_exit
// ("PalMemFail: Out of memory !" through PalFatal, status 99) when none is left, whatever exit the
// operation in progress has set. Release with std::free.
void* pal_alloc(std::size_t size);

// The drawing state that PalSetFont, PalSetColor, PalSetRule and PalSetClip change. The clip
// corners are inclusive and already clamped to the screen (x2 < x1 means nothing is drawn).
struct PalDrawState {
    int font;
    int colour;
    int rule;
    int clip_x1, clip_y1, clip_x2, clip_y2;
};
PalDrawState pal_draw_state();
void pal_set_draw_state(const PalDrawState& state);
const PalFont& pal_current_font();

// One pixel in the current colour by the current rule, honouring the clip rectangle.
void pal_plot(int x, int y);
// PalText, the text noted for the screen's text (pal_note_text) only when `noted` is set: a
// caller that draws a text in pieces notes it as it reads.
void pal_text(int x, int y, const char* text, bool noted);
// A text on a ground of its own, as one drawing: the rectangle x1..x2, y1..y2 (inclusive) filled
// in the colour `ground` by the replace rule, then PalText(x, y, text) in the present colour and
// rule; both inside the clip rectangle. The pixels and the note of PalRect and PalText.
void pal_text_on_ground(int x1, int y1, int x2, int y2, int ground, int x, int y, const char* text);

// Where the screen may have changed, and when: every drawing counts as one touch of the part of
// the screen it may have changed (its bounds within the clip rectangle, not just its pixels);
// handing out the screen to change (pal_framebuffer) touches all of it.
struct Framebuffer;
uint64_t pal_screen_touches();  // the touches so far
// True when no touch since the first `touches` may have changed x1..x2 of rows y1..y2.
bool pal_screen_untouched_since(uint64_t touches, int x1, int y1, int x2, int y2);
// The bands of eight screen rows (bit y / 8) of which a touch since the first `touches` may have
// changed some of x1..x2 of rows y1..y2: no bit set when none did.
uint32_t pal_screen_touched_bands(uint64_t touches, int x1, int y1, int x2, int y2);
constexpr int pal_band_rows = 8;
// The screen to read, touching nothing (the second form to read a rectangle only); the screen to
// change within a rectangle only.
const Framebuffer& pal_screen_to_read();
const Framebuffer& pal_screen_to_read(int x1, int y1, int x2, int y2);
Framebuffer& pal_screen_to_change(int x1, int y1, int x2, int y2);

// A drawing put off until its pixels are needed: `draw` is called (once, for all the calls
// since) before anything reads the screen, draws where the rectangle lies (corners inclusive,
// the union of those given), hands out the screen to change, or waits for a key; a display that
// opens or closes forgets it. A second kind of drawing put off has the first one done.
void pal_put_off(void (*draw)(), int x1, int y1, int x2, int y2);
// Does the drawing put off now, if any.
void pal_settle();

// Tells the backend that the framebuffer changed (cheap: the window backend defers the showing).
void pal_present();

// The open backend, or null before PalGraphicsInit / after PalGraphicsExit.
Backend* pal_backend();

// For tests: makes `backend` the open display as PalGraphicsInit would (opening it) and resets
// the drawing state and the screen. Returns false when the backend cannot be opened.
bool pal_graphics_init_with(std::unique_ptr<Backend> backend);

// The second of the clock when the title bar was last drawn (PalTitleBar draws again only when
// the second changed); forgotten whenever a display opens.
int64_t& pal_title_bar_second();

// ---- The pointer (dialogs/pointer.cpp) ------------------------------------------------------

// The open backend, opened first when the graphics are not on yet (the key functions may be used
// before PalGraphicsInit).
Backend* pal_key_backend();

// What an input means once the pointer's presses and releases are made into clicks and the
// click is found a place: a key (a key-bar slot gives its function key), a click or a wheel step
// at a screen pixel (on an item of the dialog opened last, or anywhere while no dialog is open).
struct PalAction {
    enum class Kind { key, click, wheel };
    Kind kind = Kind::key;
    int key = 0;
    int x = 0;
    int y = 0;
    int rows = 0;
    bool double_click = false;
};
// True when an action is waiting (pointer events that mean nothing are dropped); never blocks.
bool pal_action_waiting();
// Waits for the next action.
PalAction pal_next_action();
// Grows by one each time a display opens (PalGraphicsInit): what is kept of the screen before
// (the open dialogs, the pointer) is of another display then.
unsigned pal_display_generation();
// A number that grows with every call: the order in which the key bar and the dialogs came on
// the screen.
unsigned pal_next_screen_order();
// The order (pal_next_screen_order) of the key bar's last drawing on this display; 0: not drawn.
unsigned pal_key_bar_order();
// The key bar was drawn (PalKeyBar).
void pal_note_key_bar();

// ---- The dialogs under the pointer (dialogs/) ------------------------------------------------

// The dialog opened last that is still open, or null.
DialogHeader* pal_top_dialog();
// True when a dialog opened after `order` covers the pixel (its frame, title or shadow).
bool pal_dialog_covers(int x, int y, unsigned order);
// The item of the open dialog under the pixel that a click acts on (a list box, an edit field
// with its label, a push button) or, for a wheel step, that the wheel acts on (a list box, an
// item flagged item_pointer_keys); -1 where there is none.
int pal_dialog_item_at(const DialogHeader* dialog, int x, int y, bool wheel);
