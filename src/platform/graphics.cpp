// The screen of the palmtop services: framebuffer, drawing state and the drawing primitives,
// graphics on and off, keys and delays through the backend, memory and the fatal exit.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backends/backend.h"
#include "platform/fatal.h"
#include "platform/framebuffer.h"
#include "platform/memory.h"
#include "platform/pal.h"
#include "platform/pal_internal.h"
#include "platform/screen_reader.h"

namespace {

struct GraphicsState {
    Framebuffer screen{};
    std::unique_ptr<Backend> backend;
    PalDrawState draw{pal_font_normal, pal_ink, pal_rule_replace, 0, 0, 639, 199};
};

GraphicsState& graphics() {
    static GraphicsState state;
    return state;
}

void reset_drawing() {
    GraphicsState& g = graphics();
    g.draw = PalDrawState{pal_font_normal, pal_ink, pal_rule_replace, 0, 0, 639, 199};
    std::memset(g.screen.pixel, pal_paper, sizeof g.screen.pixel);
}

// The key functions may be used before the graphics are on; they open the backend then.
Backend* key_backend() {
    GraphicsState& g = graphics();
    if (!g.backend) {
        std::unique_ptr<Backend> backend = make_backend();
        if (!backend || !backend->open(g.screen))
            PalFatal("no keyboard: the display cannot be opened", 1);
        g.backend = std::move(backend);
    }
    return g.backend.get();
}

}  // namespace

Framebuffer& pal_framebuffer() {
    return graphics().screen;
}

std::string pal_read_text(int x, int y, int w, int font) {
    return read_screen_text(graphics().screen, x, y, w, font);
}

void* pal_alloc(std::size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) out_of_memory(pal_memory_exit);
    return memory;
}

PalDrawState pal_draw_state() {
    return graphics().draw;
}

void pal_set_draw_state(const PalDrawState& state) {
    graphics().draw = state;
}

const PalFont& pal_current_font() {
    return pal_font(graphics().draw.font);
}

Backend* pal_backend() {
    return graphics().backend.get();
}

void pal_present() {
    GraphicsState& g = graphics();
    if (g.backend) g.backend->present(g.screen);
}

bool pal_graphics_init_with(std::unique_ptr<Backend> backend) {
    GraphicsState& g = graphics();
    if (g.backend) {
        g.backend->close();
        g.backend.reset();
    }
    if (!backend || !backend->open(g.screen)) return false;
    g.backend = std::move(backend);
    reset_drawing();
    pal_reset_title_bar();
    pal_present();
    return true;
}

// ORBISTO_VIDEO=none stands for a machine without the graphics services: there is nothing to
// switch to whether or not the caller asked for the check, so both forms return 0.
int PalGraphicsInit(int check) {
    (void)check;
    return pal_graphics_init_with(make_backend()) ? 1 : 0;
}

void PalGraphicsExit() {
    GraphicsState& g = graphics();
    if (g.backend) {
        g.backend->close();
        g.backend.reset();
    }
}

void PalSetFont(int code) {
    graphics().draw.font = code == pal_font_small ? pal_font_small : pal_font_normal;
}

void PalSetColor(int colour) {
    graphics().draw.colour = colour != 0 ? pal_ink : pal_paper;
}

void PalSetRule(int rule) {
    graphics().draw.rule = rule;
}

void PalSetClip(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    PalDrawState& d = graphics().draw;
    d.clip_x1 = std::max(x1, 0);
    d.clip_y1 = std::max(y1, 0);
    d.clip_x2 = std::min(x2, pal_screen_width - 1);
    d.clip_y2 = std::min(y2, pal_screen_height - 1);
}

namespace {

// One pixel by the write rule.
inline void apply_rule(uint8_t& pixel, uint8_t colour, int rule) {
    switch (rule) {
        case pal_rule_xor:
            pixel ^= colour;
            break;
        case pal_rule_or:
            pixel |= colour;
            break;
        case pal_rule_and:
            pixel &= colour;
            break;
        default:  // replace, and any other rule
            pixel = colour;
            break;
    }
}

}  // namespace

void pal_plot(int x, int y) {
    GraphicsState& g = graphics();
    const PalDrawState& d = g.draw;
    if (x < d.clip_x1 || x > d.clip_x2 || y < d.clip_y1 || y > d.clip_y2) return;
    apply_rule(g.screen.pixel[y][x], static_cast<uint8_t>(d.colour), d.rule);
}

void PalLine(int x1, int y1, int x2, int y2) {
    // Bresenham: every pixel once, both ends included, so exclusive-or drawing undoes itself.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        pal_plot(x1, y1);
        if (x1 == x2 && y1 == y2) break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
    pal_present();
}

void PalRect(int x1, int y1, int x2, int y2, int fill) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Limit the loops to the screen (and a little beyond) so huge rectangles cost nothing extra.
    const int left = std::max(x1, -1), right = std::min(x2, pal_screen_width);
    const int top = std::max(y1, -1), bottom = std::min(y2, pal_screen_height);
    if (fill != 0) {
        // Row by row inside the clip rectangle: boxes are erased on every key, so this is hot.
        GraphicsState& g = graphics();
        const PalDrawState& d = g.draw;
        const int x_from = std::max(left, d.clip_x1), x_to = std::min(right, d.clip_x2);
        const int y_from = std::max(top, d.clip_y1), y_to = std::min(bottom, d.clip_y2);
        const uint8_t colour = static_cast<uint8_t>(d.colour);
        for (int y = y_from; y <= y_to; ++y) {
            uint8_t* row = g.screen.pixel[y];
            for (int x = x_from; x <= x_to; ++x) apply_rule(row[x], colour, d.rule);
        }
    } else {
        // Each pixel of the outline once, corners included.
        for (int x = left; x <= right; ++x) {
            pal_plot(x, y1);
            if (y2 != y1) pal_plot(x, y2);
        }
        for (int y = std::max(y1 + 1, -1); y <= std::min(y2 - 1, pal_screen_height); ++y) {
            pal_plot(x1, y);
            if (x2 != x1) pal_plot(x2, y);
        }
    }
    pal_present();
}

void PalText(int x, int y, const char* text) {
    if (text == nullptr) return;
    const PalFont& font = pal_current_font();
    for (const char* p = text; *p != '\0'; ++p, x += font.advance) {
        if (x >= pal_screen_width) break;
        if (x + font.advance <= 0) continue;
        const uint16_t* rows = font.glyph(static_cast<unsigned char>(*p));
        for (int r = 0; r < font.rows; ++r) {
            if (rows[r] == 0) continue;
            for (int c = 0; c < font.advance; ++c)
                if (rows[r] >> (15 - c) & 1) pal_plot(x + c, y + r);
        }
    }
    pal_present();
}

[[noreturn]] void PalFatal(const char* message, int status) {
    PalGraphicsExit();
    exit_with_message(status, "Fatal error: %s\n", message != nullptr ? message : "");
}

int PalKeyWaiting() {
    return key_backend()->key_waiting() ? 1 : 0;
}

int PalGetKey() {
    return key_backend()->get_key();
}

// The palmtop's delay counts whole ticks of the 18.2 Hz clock: ms / 55 ticks, truncated (so the
// program's 120 ms poll waits two ticks, 110 ms), but at least one tick for any positive wait.
void PalDelay(int ms) {
    if (ms <= 0) return;
    const int ticks = std::max(ms / 55, 1);
    key_backend()->delay(ticks * 55);
}
