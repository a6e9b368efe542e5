// The screen of the palmtop services: framebuffer, drawing state and the drawing primitives,
// graphics on and off, delays through the backend, memory and the fatal exit.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/host/fatal.h"
#include "platform/host/memory.h"
#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/pal_internal.h"
#include "platform/screen/screen_text.h"
#include "platform/screen/spans.h"
#include "platform/scripting/screen_reader.h"

namespace {

// The screen is divided into tiles of tile_rows x tile_columns pixels for the touches. The columns
// of tiles start tile_shift pixels left of the screen, so that the boxes of the List dialog
// (Cities at columns 3-182, Way Points at 190-369, the report's panel from 382 on) each lie in
// tiles of their own: a drawing in one of them is no reason to compare another's pixels.
constexpr int tile_rows = 8, tile_columns = 64, tile_shift = 3;
constexpr int tile_column_count = (Framebuffer::width - 1 + tile_shift) / tile_columns + 1;
constexpr int tile_column(int x) {
    return (x + tile_shift) / tile_columns;
}

struct GraphicsState {
    Framebuffer screen{};
    std::unique_ptr<Backend> backend;
    PalDrawState draw{pal_font_normal, pal_ink, pal_rule_replace, 0, 0, 639, 199};
    // The second of the clock when the title bar was last drawn; a value no clock gives at first.
    int64_t title_second = INT64_MIN;
    // The displays opened so far, and the order of what came on this one's screen (the key bar,
    // the dialogs) for the pointer.
    unsigned display_generation = 0;
    unsigned screen_order = 0;
    unsigned key_bar_order = 0;
    // The touches of the screen: their count, the last that may have changed each tile of
    // tile_rows x tile_columns pixels, and the last that may have changed any of it.
    uint64_t touches = 0;
    uint64_t tile_touch[Framebuffer::height / tile_rows][tile_column_count] = {};
    uint64_t band_touch[Framebuffer::height / tile_rows] = {};  // the last of each row of tiles
    uint64_t whole_touch = 0;
    // A drawing put off until its pixels are needed (pal_put_off), and the rectangle it may
    // change; null when none is.
    void (*put_off)() = nullptr;
    int put_off_x1 = 0, put_off_y1 = 0, put_off_x2 = -1, put_off_y2 = -1;
};

// Made before anything runs (no first-use check on every drawing).
constinit GraphicsState graphics_state;

GraphicsState& graphics() {
    return graphics_state;
}

// The drawing put off is done before anything that may reach the rectangle (corners inclusive)
// reads or draws there, so that it comes in its turn.
void settle_over(int x1, int y1, int x2, int y2) {
    const GraphicsState& g = graphics();
    if (g.put_off != nullptr && x1 <= g.put_off_x2 && x2 >= g.put_off_x1 && y1 <= g.put_off_y2 &&
        y2 >= g.put_off_y1)
        pal_settle();
}

// One touch of the rectangle, clipped to the clip rectangle and the screen.
void touch(int x1, int y1, int x2, int y2) {
    settle_over(x1, y1, x2, y2);
    GraphicsState& g = graphics();
    const PalDrawState& d = g.draw;
    x1 = std::max(std::max(x1, d.clip_x1), 0);
    y1 = std::max(std::max(y1, d.clip_y1), 0);
    x2 = std::min(std::min(x2, d.clip_x2), Framebuffer::width - 1);
    y2 = std::min(std::min(y2, d.clip_y2), Framebuffer::height - 1);
    if (x1 > x2 || y1 > y2) return;
    const uint64_t now = ++g.touches;
    const int c1 = tile_column(x1), c2 = tile_column(x2);
    for (int r = y1 / tile_rows; r <= y2 / tile_rows; ++r) {
        uint64_t* row = g.tile_touch[r];
        for (int c = c1; c <= c2; ++c) row[c] = now;
        g.band_touch[r] = now;
    }
}

void touch_all() {
    pal_settle();
    GraphicsState& g = graphics();
    g.whole_touch = ++g.touches;
}

void reset_drawing() {
    touch_all();
    GraphicsState& g = graphics();
    g.draw = PalDrawState{pal_font_normal, pal_ink, pal_rule_replace, 0, 0, 639, 199};
    std::memset(g.screen.pixel, pal_paper, sizeof g.screen.pixel);
    pal_forget_texts();
}

}  // namespace

void pal_put_off(void (*draw)(), int x1, int y1, int x2, int y2) {
    GraphicsState& g = graphics();
    if (g.put_off != nullptr && g.put_off != draw) pal_settle();
    if (g.put_off == nullptr) {
        g.put_off = draw;
        g.put_off_x1 = x1;
        g.put_off_y1 = y1;
        g.put_off_x2 = x2;
        g.put_off_y2 = y2;
        return;
    }
    g.put_off_x1 = std::min(g.put_off_x1, x1);
    g.put_off_y1 = std::min(g.put_off_y1, y1);
    g.put_off_x2 = std::max(g.put_off_x2, x2);
    g.put_off_y2 = std::max(g.put_off_y2, y2);
}

void pal_settle() {
    GraphicsState& g = graphics();
    if (g.put_off == nullptr) return;
    void (*draw)() = g.put_off;
    g.put_off = nullptr;
    draw();
}

// The key functions may be used before the graphics are on; they open the backend then. The
// backend shows the screen and reads it (shots, read-outs) while it waits for keys: whatever
// was put off is drawn first.
Backend* pal_key_backend() {
    pal_settle();
    GraphicsState& g = graphics();
    if (!g.backend) {
        std::unique_ptr<Backend> backend = make_backend();
        if (!backend || !backend->open(g.screen))
            PalFatal("no keyboard: the display cannot be opened", 1);
        g.backend = std::move(backend);
    }
    return g.backend.get();
}

unsigned pal_display_generation() {
    return graphics().display_generation;
}

unsigned pal_next_screen_order() {
    return ++graphics().screen_order;
}

unsigned pal_key_bar_order() {
    return graphics().key_bar_order;
}

void pal_note_key_bar() {
    graphics().key_bar_order = pal_next_screen_order();
}

Framebuffer& pal_framebuffer() {
    touch_all();
    return graphics().screen;
}

uint64_t pal_screen_touches() {
    return graphics().touches;
}

bool pal_screen_untouched_since(uint64_t touches, int x1, int y1, int x2, int y2) {
    settle_over(x1, y1, x2, y2);
    const GraphicsState& g = graphics();
    if (g.whole_touch > touches) return false;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, Framebuffer::width - 1);
    y2 = std::min(y2, Framebuffer::height - 1);
    for (int r = y1 / tile_rows; r <= y2 / tile_rows; ++r)
        for (int c = tile_column(x1); c <= tile_column(x2); ++c)
            if (g.tile_touch[r][c] > touches) return false;
    return true;
}

uint32_t pal_screen_touched_bands(uint64_t touches, int x1, int y1, int x2, int y2) {
    static_assert(tile_rows == pal_band_rows && Framebuffer::height <= 32 * tile_rows);
    settle_over(x1, y1, x2, y2);
    const GraphicsState& g = graphics();
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, Framebuffer::width - 1);
    y2 = std::min(y2, Framebuffer::height - 1);
    const int r1 = y1 / tile_rows, r2 = y2 / tile_rows;
    if (g.whole_touch > touches)  // every row of tiles that holds some of the rectangle
        return r2 < r1 || tile_column(x2) < tile_column(x1)
                   ? 0
                   : static_cast<uint32_t>((uint64_t{2} << r2) - (uint64_t{1} << r1));
    uint32_t bands = 0;
    for (int r = r1; r <= r2; ++r) {
        if (g.band_touch[r] <= touches) continue;  // no tile of the row touched since
        for (int c = tile_column(x1); c <= tile_column(x2); ++c)
            if (g.tile_touch[r][c] > touches) {
                bands |= uint32_t{1} << r;
                break;
            }
    }
    return bands;
}

const Framebuffer& pal_screen_to_read() {
    pal_settle();
    return graphics().screen;
}

const Framebuffer& pal_screen_to_read(int x1, int y1, int x2, int y2) {
    settle_over(x1, y1, x2, y2);
    return graphics().screen;
}

Framebuffer& pal_screen_to_change(int x1, int y1, int x2, int y2) {
    // Whatever the clip rectangle: the caller writes the pixels itself.
    GraphicsState& g = graphics();
    const PalDrawState kept = g.draw;
    g.draw.clip_x1 = 0;
    g.draw.clip_y1 = 0;
    g.draw.clip_x2 = Framebuffer::width - 1;
    g.draw.clip_y2 = Framebuffer::height - 1;
    touch(x1, y1, x2, y2);
    g.draw = kept;
    return g.screen;
}

std::string pal_read_text(int x, int y, int w, int font) {
    pal_settle();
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

int64_t& pal_title_bar_second() {
    return graphics().title_second;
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
    g.put_off = nullptr;  // of the display before
    if (g.backend) {
        g.backend->close();
        g.backend.reset();
    }
    if (!backend || !backend->open(g.screen)) return false;
    g.backend = std::move(backend);
    reset_drawing();
    g.title_second = INT64_MIN;
    ++g.display_generation;
    g.screen_order = 0;
    g.key_bar_order = 0;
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
    g.put_off = nullptr;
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

// One pixel by a rule's operation, honouring the clip rectangle.
inline void plot(Framebuffer& fb, const PalDrawState& d, PixelOp op, int x, int y) {
    if (x < d.clip_x1 || x > d.clip_x2 || y < d.clip_y1 || y > d.clip_y2) return;
    apply_span(fb.pixel[y], x, x, op);
}

// Row y from x1 to x2 (inclusive, either order) inside the clip rectangle.
void clipped_row(Framebuffer& fb, const PalDrawState& d, PixelOp op, int y, int x1, int x2) {
    if (y < d.clip_y1 || y > d.clip_y2) return;
    if (x1 > x2) std::swap(x1, x2);
    apply_span(fb.pixel[y], std::max(x1, d.clip_x1), std::min(x2, d.clip_x2), op);
}

// Column x from y1 to y2 (inclusive, either order) inside the clip rectangle.
void clipped_column(Framebuffer& fb, const PalDrawState& d, PixelOp op, int x, int y1, int y2) {
    if (x < d.clip_x1 || x > d.clip_x2) return;
    if (y1 > y2) std::swap(y1, y2);
    apply_column(fb, x, std::max(y1, d.clip_y1), std::min(y2, d.clip_y2), op);
}

}  // namespace

void pal_plot(int x, int y) {
    touch(x, y, x, y);
    GraphicsState& g = graphics();
    plot(g.screen, g.draw, pixel_op(g.draw.rule, g.draw.colour), x, y);
}

void PalLine(int x1, int y1, int x2, int y2) {
    touch(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    GraphicsState& g = graphics();
    const PalDrawState& d = g.draw;
    const PixelOp op = pixel_op(d.rule, d.colour);
    if (y1 == y2) {
        clipped_row(g.screen, d, op, y1, x1, x2);
    } else if (x1 == x2) {
        clipped_column(g.screen, d, op, x1, y1, y2);
    } else {
        // Bresenham: every pixel once, both ends included, so exclusive-or drawing undoes itself.
        const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
        const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            plot(g.screen, d, op, x1, y1);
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
    }
    pal_present();
}

void PalRect(int x1, int y1, int x2, int y2, int fill) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    touch(x1, y1, x2, y2);
    GraphicsState& g = graphics();
    const PalDrawState& d = g.draw;
    const PixelOp op = pixel_op(d.rule, d.colour);
    if (fill != 0) {
        // Row by row inside the clip rectangle, each row one span.
        const int x_from = std::max(x1, d.clip_x1), x_to = std::min(x2, d.clip_x2);
        const int y_from = std::max(y1, d.clip_y1), y_to = std::min(y2, d.clip_y2);
        if (x_from <= x_to && op != PixelOp::keep)
            for (int y = y_from; y <= y_to; ++y) apply_span(g.screen.pixel[y], x_from, x_to, op);
    } else {
        // Each pixel of the outline once, corners included.
        clipped_row(g.screen, d, op, y1, x1, x2);
        if (y2 != y1) clipped_row(g.screen, d, op, y2, x1, x2);
        if (y2 - y1 >= 2) {
            clipped_column(g.screen, d, op, x1, y1 + 1, y2 - 1);
            if (x2 != x1) clipped_column(g.screen, d, op, x2, y1 + 1, y2 - 1);
        }
    }
    pal_present();
}

namespace {

// The first and last row of each glyph with ink in its cell (first > last for a blank glyph).
struct InkRows {
    uint8_t first[256];
    uint8_t last[256];
};

InkRows ink_rows_of(const PalFont& font) {
    InkRows ink{};
    const uint32_t cell_columns = (0xFFFFu << (16 - font.advance)) & 0xFFFFu;
    for (int c = 0; c < 256; ++c) {
        const uint16_t* rows = font.glyph(static_cast<unsigned char>(c));
        int first = -1, last = -1;
        for (int r = 0; r < font.rows; ++r)
            if ((rows[r] & cell_columns) != 0) {
                if (first < 0) first = r;
                last = r;
            }
        if (first < 0) {
            first = 1;  // a blank glyph: first > last, nothing to draw
            last = 0;
        }
        ink.first[c] = static_cast<uint8_t>(first);
        ink.last[c] = static_cast<uint8_t>(last);
    }
    return ink;
}

// The pixels of every glyph row of a font whose cell is 8 or 10 columns wide, as pixel_bytes
// words: the cell's first eight columns, and its last two (a 10-column cell) in the first bytes
// of a second, narrower word. A glyph row is then one or two word operations at any column,
// none of them reaching past the cell.
struct GlyphPixels {
    std::vector<uint64_t> left;   // glyph * rows + row
    std::vector<uint16_t> right;  // the same, columns 8 and 9
};

GlyphPixels glyph_pixels_of(const PalFont& font) {
    GlyphPixels g;
    if (font.advance != 8 && font.advance != 10) return g;  // no word drawing for this font
    const uint32_t cell_columns = (0xFFFFu << (16 - font.advance)) & 0xFFFFu;
    const std::size_t n = std::size_t{256} * static_cast<std::size_t>(font.rows);
    g.left.resize(n);
    g.right.resize(n);
    for (int c = 0; c < 256; ++c)
        for (int r = 0; r < font.rows; ++r) {
            const uint32_t bits = font.glyph(static_cast<unsigned char>(c))[r] & cell_columns;
            const std::size_t i =
                static_cast<std::size_t>(c) * static_cast<std::size_t>(font.rows) +
                static_cast<std::size_t>(r);
            g.left[i] = pixel_bytes[bits >> 8 & 0xFF];
            const uint64_t right = pixel_bytes[bits & 0xFF];  // columns 8 and 9 in its first bytes
            std::memcpy(&g.right[i], &right, sizeof g.right[i]);
        }
    return g;
}

// What drawing a font's text needs, worked out once at start-up for both fonts (from the font
// tables, which are constants).
struct FontDrawing {
    InkRows ink;
    GlyphPixels pixels;
};
const FontDrawing normal_drawing{ink_rows_of(pal_font(pal_font_normal)),
                                 glyph_pixels_of(pal_font(pal_font_normal))};
const FontDrawing small_drawing{ink_rows_of(pal_font(pal_font_small)),
                                glyph_pixels_of(pal_font(pal_font_small))};

const FontDrawing& font_drawing(const PalFont& font) {
    return font.code == pal_font_small ? small_drawing : normal_drawing;
}

// Applies Op to the two pixels from p on where `mask` (two pixel bytes) has a 1.
template <PixelOp Op>
inline void apply_two(uint8_t* p, uint16_t mask) {
    uint16_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (Op == PixelOp::ink) word = static_cast<uint16_t>(word | mask);
    if constexpr (Op == PixelOp::paper) word = static_cast<uint16_t>(word & ~mask);
    if constexpr (Op == PixelOp::invert) word = static_cast<uint16_t>(word ^ mask);
    std::memcpy(p, &word, sizeof word);
}

// The glyphs of a text by one operation, the cell rows r_from..r_to of each (those inside the
// clip rectangle).
template <PixelOp Op>
void draw_glyphs(Framebuffer& fb, const PalDrawState& d, const PalFont& font, int x, int y,
                 const char* text, int r_from, int r_to) {
    // The columns of a cell: bit 15 - c of a glyph row stands for column c.
    const uint32_t cell_columns = (0xFFFFu << (16 - font.advance)) & 0xFFFFu;
    const FontDrawing& drawing = font_drawing(font);
    const InkRows& ink = drawing.ink;
    const GlyphPixels& pixels = drawing.pixels;
    const bool by_words = !pixels.left.empty();
    for (const char* p = text; *p != '\0'; ++p, x += font.advance) {
        if (x >= pal_screen_width || x > d.clip_x2) break;
        if (x + font.advance <= d.clip_x1) continue;
        const unsigned char c = static_cast<unsigned char>(*p);
        const uint16_t* rows = font.glyph(c);
        if (x >= d.clip_x1 && x + font.advance - 1 <= d.clip_x2) {
            // The whole width of the cell is inside the clip rectangle: only its rows with ink.
            const int from = std::max<int>(r_from, ink.first[c]);
            const int to = std::min<int>(r_to, ink.last[c]);
            if (by_words) {
                const std::size_t at = std::size_t{c} * static_cast<std::size_t>(font.rows);
                const uint64_t* left = pixels.left.data() + at;
                if (font.advance == 10) {
                    const uint16_t* right = pixels.right.data() + at;
                    for (int r = from; r <= to; ++r) {
                        uint8_t* row = fb.pixel[y + r] + x;
                        apply_eight<Op>(row, left[r]);
                        apply_two<Op>(row + 8, right[r]);
                    }
                } else {
                    for (int r = from; r <= to; ++r) apply_eight<Op>(fb.pixel[y + r] + x, left[r]);
                }
                continue;
            }
            for (int r = from; r <= to; ++r) {
                const uint32_t bits = rows[r] & cell_columns;
                if (bits != 0) apply_bits16<Op>(fb.pixel[y + r], x, bits);
            }
            continue;
        }
        // The columns of this cell inside the clip rectangle; the word then starts at the first
        // of them, which lies on the screen.
        const int c_from = std::max(0, d.clip_x1 - x);
        const int c_to = std::min(font.advance - 1, d.clip_x2 - x);
        const uint32_t visible =
            cell_columns & (0xFFFFu >> c_from) & (0xFFFFu << (15 - c_to)) & 0xFFFFu;
        for (int r = r_from; r <= r_to; ++r) {
            const uint32_t bits = rows[r] & visible;
            if (bits != 0)
                apply_bits16<Op>(fb.pixel[y + r], x + c_from, (bits << c_from) & 0xFFFFu);
        }
    }
}

}  // namespace

void PalText(int x, int y, const char* text) {
    pal_text(x, y, text, true);
}

namespace {

// PalText after the rectangle x1..x2, y1..y2 (inclusive, ordered) is filled in `ground` by the
// replace rule (nothing filled for ground < 0), as one drawing.
void text_over(int x, int y, const char* text, bool noted, int x1, int y1, int x2, int y2,
               int ground) {
    if (text == nullptr) {
        if (ground < 0) return;
        noted = false;  // a ground alone, as PalRect and PalText(nullptr) give it
        text = "";
    }
    GraphicsState& g = graphics();
    const PalDrawState& d = g.draw;
    const PalFont& font = pal_font(d.font);
    // The rows of the cell inside the clip rectangle, the same for every character.
    const int r_from = std::max(0, d.clip_y1 - y), r_to = std::min(font.rows - 1, d.clip_y2 - y);
    // A glyph's bits may reach past its cell, up to one cell of 16 columns. (The touch first:
    // a drawing put off there comes before this text, its notes too.)
    const std::size_t length = std::strlen(text);
    const int text_x2 = x + static_cast<int>(length) * font.advance + 16;
    if (ground < 0)
        touch(x, y, text_x2, y + font.rows - 1);
    else
        touch(std::min(x, x1), std::min(y, y1), std::max(text_x2, x2),
              std::max(y + font.rows - 1, y2));
    if (noted) pal_note_text(x, y, d.font, std::string_view(text, length));
    if (ground >= 0) {
        const int x_from = std::max(x1, d.clip_x1), x_to = std::min(x2, d.clip_x2);
        const int y_from = std::max(y1, d.clip_y1), y_to = std::min(y2, d.clip_y2);
        const PixelOp fill = ground != pal_paper ? PixelOp::ink : PixelOp::paper;
        if (x_from <= x_to)
            for (int row = y_from; row <= y_to; ++row)
                apply_span(g.screen.pixel[row], x_from, x_to, fill);
    }
    if (r_from <= r_to) {
        switch (pixel_op(d.rule, d.colour)) {
            case PixelOp::ink:
                draw_glyphs<PixelOp::ink>(g.screen, d, font, x, y, text, r_from, r_to);
                break;
            case PixelOp::paper:
                draw_glyphs<PixelOp::paper>(g.screen, d, font, x, y, text, r_from, r_to);
                break;
            case PixelOp::invert:
                draw_glyphs<PixelOp::invert>(g.screen, d, font, x, y, text, r_from, r_to);
                break;
            case PixelOp::keep:
                break;
        }
    }
    pal_present();
}

}  // namespace

void pal_text(int x, int y, const char* text, bool noted) {
    text_over(x, y, text, noted, 0, 0, -1, -1, -1);
}

void pal_text_on_ground(int x1, int y1, int x2, int y2, int ground, int x, int y,
                        const char* text) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    text_over(x, y, text, true, x1, y1, x2, y2, ground != pal_paper ? pal_ink : pal_paper);
}

[[noreturn]] void PalFatal(const char* message, int status) {
    PalGraphicsExit();
    exit_with_message(status, "Fatal error: %s\n", message != nullptr ? message : "");
}

namespace {

[[noreturn]] void pal_memory_fail() {
    PalFatal("PalMemFail: Out of memory !", 99);
}

}  // namespace

const MemoryExit pal_memory_exit{pal_memory_fail, 99};

// The palmtop's delay counts whole ticks of the 18.2 Hz clock: ms / 55 ticks, truncated (so the
// program's 120 ms poll waits two ticks, 110 ms), but at least one tick for any positive wait.
void PalDelay(int ms) {
    if (ms <= 0) return;
    const int ticks = std::max(ms / 55, 1);
    pal_key_backend()->delay(ticks * 55);
}

void PalWakeUp() {
    if (Backend* backend = graphics().backend.get(); backend != nullptr) backend->wake_up();
}
