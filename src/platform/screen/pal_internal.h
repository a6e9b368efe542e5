// What the parts of the palmtop services share among themselves (drawing state, the backend,
// memory): not for program code, which uses pal.h only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/screen/font.h"

class Backend;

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
