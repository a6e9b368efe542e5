// The drawing primitives draw spans of a row and eight pixels of a glyph or picture at once. Each
// one is compared here with a plain reference drawing that sets one pixel at a time by the write
// rule inside the clip rectangle: a table of fills, outlines, lines, texts and pictures, drawn by
// every rule in both colours under several clip rectangles over a patterned screen, must leave
// the very same pixels.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/screen/font.h"
#include "platform/screen/framebuffer.h"
#include "platform_fixture.h"

namespace {

// ---- The reference: one pixel at a time ---------------------------------------------------------

struct Reference {
    Framebuffer fb;
    PalDrawState d;

    void plot(int x, int y) {
        if (x < d.clip_x1 || x > d.clip_x2 || y < d.clip_y1 || y > d.clip_y2) return;
        plot_colour(x, y, d.colour);
    }
    void plot_colour(int x, int y, int colour) {
        uint8_t& p = fb.pixel[y][x];
        const uint8_t c = colour != 0 ? 1 : 0;
        switch (d.rule) {
            case 3:
                p ^= c;
                break;
            case 1:
                p |= c;
                break;
            case 2:
                p &= c;
                break;
            default:
                p = c;
                break;
        }
    }
    void line(int x1, int y1, int x2, int y2) {
        const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
        const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            plot(x1, y1);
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
    void rect(int x1, int y1, int x2, int y2, bool fill) {
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        if (fill) {
            for (int y = y1; y <= y2; ++y)
                for (int x = x1; x <= x2; ++x) plot(x, y);
            return;
        }
        for (int x = x1; x <= x2; ++x) {
            plot(x, y1);
            if (y2 != y1) plot(x, y2);
        }
        for (int y = y1 + 1; y <= y2 - 1; ++y) {
            plot(x1, y);
            if (x2 != x1) plot(x2, y);
        }
    }
    void text(int x, int y, const std::string& s) {
        const PalFont& font = pal_font(d.font);
        for (const char byte : s) {
            const auto ch = static_cast<unsigned char>(byte);
            for (int r = 0; r < font.rows; ++r)
                for (int c = 0; c < font.advance; ++c)
                    if (font.pixel(ch, c, r)) plot(x + c, y + r);
            x += font.advance;
        }
    }
    void image(int x, int y, int rule, const PalImage& picture) {
        const int keep = d.rule;
        d.rule = rule;
        for (int r = 0; r < picture.height; ++r)
            for (int c = 0; c < picture.width; ++c) {
                const int bit = picture.bits[r * picture.bytes_per_line + c / 8] >> (7 - c % 8) & 1;
                if (bit == 0 && (rule == 3 || rule == 1)) continue;
                const int px = x + c, py = y + r;
                if (px < d.clip_x1 || px > d.clip_x2 || py < d.clip_y1 || py > d.clip_y2) continue;
                plot_colour(px, py, bit);
            }
        d.rule = keep;
    }
};

// ---- The table
// ------------------------------------------------------------------------------------

enum class Kind { fill, outline, line, text_normal, text_small, text_on_ground, picture };

struct Shape {
    const char* name;
    Kind kind;
    int x1, y1, x2, y2;
    const char* text;
};

// The characters from..to-1 as a text (runs of the characters 1 to 255 that fit on a row).
std::string glyph_run(int from, int to) {
    std::string text;
    for (int c = from; c < to; ++c) text.push_back(static_cast<char>(c));
    return text;
}
const std::string glyphs_1 = glyph_run(1, 64), glyphs_64 = glyph_run(64, 128),
                  glyphs_128 = glyph_run(128, 192), glyphs_192 = glyph_run(192, 256),
                  small_glyphs_1 = glyph_run(1, 80), small_glyphs_80 = glyph_run(80, 159),
                  small_glyphs_159 = glyph_run(159, 238), small_glyphs_238 = glyph_run(238, 256);

// Coordinates at the screen's edges and past them, in both orders, short and long.
const Shape shapes[] = {
    {"fill inside", Kind::fill, 100, 50, 300, 120, nullptr},
    {"fill corners swapped", Kind::fill, 300, 120, 100, 50, nullptr},
    {"fill one pixel", Kind::fill, 7, 9, 7, 9, nullptr},
    {"fill one row", Kind::fill, 3, 190, 636, 190, nullptr},
    {"fill past every edge", Kind::fill, -30, -40, 700, 260, nullptr},
    {"fill off the screen", Kind::fill, 650, 10, 700, 20, nullptr},
    {"fill odd widths", Kind::fill, 1, 1, 14, 6, nullptr},
    {"outline inside", Kind::outline, 90, 40, 310, 130, nullptr},
    {"outline flat", Kind::outline, 10, 20, 200, 20, nullptr},
    {"outline thin", Kind::outline, 50, 20, 50, 120, nullptr},
    {"outline two rows", Kind::outline, 60, 20, 80, 21, nullptr},
    {"outline past the edges", Kind::outline, -5, -5, 644, 204, nullptr},
    {"outline half off", Kind::outline, 600, 150, 700, 250, nullptr},
    {"line across", Kind::line, 0, 0, 639, 199, nullptr},
    {"line steep", Kind::line, 10, 199, 30, 0, nullptr},
    {"line off the screen", Kind::line, -50, 100, 700, 80, nullptr},
    {"line across the top and bottom", Kind::line, 320, -20, 330, 220, nullptr},
    {"line row", Kind::line, 639, 55, -10, 55, nullptr},
    {"line column", Kind::line, 0, 210, 0, -3, nullptr},
    {"line point", Kind::line, 639, 199, 639, 199, nullptr},
    {"text", Kind::text_normal, 5, 40, 0, 0, "Heading: 123.4\xF8 Z\xDB\xB1|W"},
    {"text at the right edge", Kind::text_normal, 603, 100, 0, 0, "WMW\xDB\xDB"},
    {"text past the left and top", Kind::text_normal, -17, -4, 0, 0, "\xDB\xDBWw\xF8"},
    {"text at the bottom", Kind::text_normal, 200, 193, 0, 0, "gjpqy\xDB"},
    {"text at the last columns", Kind::text_normal, 631, 20, 0, 0, "\xDB"},
    {"text from the last column of a clip", Kind::text_normal, 296, 60, 0, 0, "\xDBW"},
    {"text on a clip of one column", Kind::text_normal, 606, 60, 0, 0, "\xDB"},
    // Every glyph of both fonts, at each column of a byte.
    {"glyphs 1 to 63", Kind::text_normal, 1, 150, 0, 0, glyphs_1.c_str()},
    {"glyphs 64 to 127", Kind::text_normal, 3, 12, 0, 0, glyphs_64.c_str()},
    {"glyphs 128 to 191", Kind::text_normal, 14, 170, 0, 0, glyphs_128.c_str()},
    {"glyphs 192 to 255", Kind::text_normal, 20, 70, 0, 0, glyphs_192.c_str()},
    {"small glyphs 1 to 79", Kind::text_small, 5, 30, 0, 0, small_glyphs_1.c_str()},
    {"small glyphs 80 to 158", Kind::text_small, 2, 90, 0, 0, small_glyphs_80.c_str()},
    {"small glyphs 159 to 237", Kind::text_small, 0, 110, 0, 0, small_glyphs_159.c_str()},
    {"small glyphs 238 to 255", Kind::text_small, 7, 192, 0, 0, small_glyphs_238.c_str()},
    {"small text", Kind::text_small, 480, 1, 0, 0, "2026-06-21 12:00:00\xDB"},
    // A text on a ground (x1, y1 the text's corner, x2, y2 the ground's far corner from 4, 2).
    {"text on a ground", Kind::text_on_ground, 7, 40, 300, 52, "Ground \xDBW\xF8"},
    {"text on a ground past its end", Kind::text_on_ground, 250, 100, 280, 108, "Longer than it"},
    {"text on a ground at the edges", Kind::text_on_ground, 610, 193, 700, 230, "\xDBWM"},
    {"small text at the edges", Kind::text_small, 633, 195, 0, 0, "\xDB\xDB"},
    {"small text past the left", Kind::text_small, -3, 100, 0, 0, "AB\xDB"},
    {"picture", Kind::picture, 37, 61, 0, 0, nullptr},
    {"picture on a byte boundary", Kind::picture, 64, 8, 0, 0, nullptr},
    {"picture at the right edge", Kind::picture, 611, 190, 0, 0, nullptr},
    {"picture past the left and top", Kind::picture, -13, -3, 0, 0, nullptr},
    // Cut by a clip rectangle seven columns into a byte of the picture.
    {"picture cut inside a byte", Kind::picture, 274, 100, 0, 0, nullptr},
    {"picture cut near the right edge", Kind::picture, 620, 50, 0, 0, nullptr},
};

struct Clip {
    const char* name;
    int x1, y1, x2, y2;
};

const Clip clips[] = {
    {"whole screen", 0, 0, 640, 200},
    {"inside", 103, 43, 296, 117},
    {"odd edges", 5, 3, 634, 196},
    {"one column", 606, 0, 606, 199},
    {"past the screen", -100, -100, 9000, 9000},
    {"empty", 700, 10, 9000, 20},
};

// Rules 0 to 3 and a number that is none of them (which replaces).
const int rules[] = {0, 1, 2, 3, 6};

// A picture 29 pixels wide (4 bytes a row, the last one padded) and 12 rows high.
std::vector<uint8_t> picture_bits() {
    std::vector<uint8_t> bits(4 * 12);
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<uint8_t>((i * 73 + 41) ^ (i << 3));
    bits[0] = 0xFF;
    bits[5] = 0x00;
    return bits;
}

// A screen with both colours in every region: diagonal stripes and a few blocks.
void draw_pattern(Framebuffer& fb) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x)
            fb.pixel[y][x] = static_cast<uint8_t>(((x + 2 * y) / 3 + (x * y) % 7) % 2);
}

class SpanDrawingTest : public ScreenTest {};

}  // namespace

TEST_F(SpanDrawingTest, EveryPrimitiveDrawsThePixelsOfTheReferenceDrawing) {
    std::vector<uint8_t> bits = picture_bits();
    PalImage picture{29, 12, 4, bits.data()};
    int compared = 0, changed = 0;
    for (const Shape& shape : shapes) {
        for (const Clip& clip : clips) {
            for (const int rule : rules) {
                for (const int colour : {pal_paper, pal_ink}) {
                    SCOPED_TRACE(std::string(shape.name) + ", clip " + clip.name + ", rule " +
                                 std::to_string(rule) + ", colour " + std::to_string(colour));
                    draw_pattern(fb());
                    PalSetClip(clip.x1, clip.y1, clip.x2, clip.y2);
                    PalSetRule(rule);
                    PalSetColor(colour);
                    PalSetFont(shape.kind == Kind::text_small ? pal_font_small : pal_font_normal);

                    Reference ref;
                    std::memcpy(&ref.fb, &fb(), sizeof ref.fb);
                    ref.d = pal_draw_state();
                    switch (shape.kind) {
                        case Kind::fill:
                        case Kind::outline: {
                            const bool fill = shape.kind == Kind::fill;
                            PalRect(shape.x1, shape.y1, shape.x2, shape.y2, fill ? 1 : 0);
                            ref.rect(shape.x1, shape.y1, shape.x2, shape.y2, fill);
                            break;
                        }
                        case Kind::line:
                            PalLine(shape.x1, shape.y1, shape.x2, shape.y2);
                            ref.line(shape.x1, shape.y1, shape.x2, shape.y2);
                            break;
                        case Kind::text_normal:
                        case Kind::text_small:
                            PalText(shape.x1, shape.y1, shape.text);
                            ref.text(shape.x1, shape.y1, shape.text);
                            break;
                        case Kind::text_on_ground: {
                            // The ground in the colour not drawn in, then the text.
                            const int ground = colour == pal_ink ? pal_paper : pal_ink;
                            pal_text_on_ground(4, 2, shape.x2, shape.y2, ground, shape.x1, shape.y1,
                                               shape.text);
                            ref.d.rule = 0;
                            ref.d.colour = ground;
                            ref.rect(4, 2, shape.x2, shape.y2, true);
                            ref.d = pal_draw_state();
                            ref.text(shape.x1, shape.y1, shape.text);
                            break;
                        }
                        case Kind::picture:
                            PalPutImage(shape.x1, shape.y1, rule, &picture);
                            ref.image(shape.x1, shape.y1, rule, picture);
                            break;
                    }
                    ++compared;
                    Framebuffer before;
                    draw_pattern(before);
                    if (!same(before, ref.fb)) ++changed;
                    // The first pixel that differs, for the message.
                    for (int y = 0; y < 200; ++y)
                        for (int x = 0; x < 640; ++x)
                            if (fb().pixel[y][x] != ref.fb.pixel[y][x])
                                FAIL() << "first difference at (" << x << ", " << y
                                       << "): " << int(fb().pixel[y][x]) << " instead of "
                                       << int(ref.fb.pixel[y][x]);
                    // The drawing state is what the caller set.
                    const PalDrawState after = pal_draw_state();
                    EXPECT_EQ(after.rule, rule);
                    EXPECT_EQ(after.colour, colour);
                }
            }
        }
    }
    EXPECT_EQ(compared,
              static_cast<int>(std::size(shapes) * std::size(clips) * std::size(rules) * 2));
    // The table draws something in most of its cases (not in the empty clip, not in paper by
    // exclusive-or, ...), so the comparison is no comparison of untouched screens.
    EXPECT_GT(changed, compared / 3);
}
