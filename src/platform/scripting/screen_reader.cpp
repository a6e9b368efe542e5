// Reads text back from the screen pixels by matching glyph cells of a font.
//
// The box is scanned column by column. A column that is the same over all rows of the cell
// (all paper, or all ink in an inverted area) is background. At the first column that is not, a
// glyph starts whose first ink column lies there: every glyph of the font is tried with its cell
// placed accordingly, first in the polarity of the background just before it, then in the other,
// and the whole cell must match exactly (also where it reaches past the end of the box, so a
// glyph cut by a clip rectangle reads as unknown; only columns off the screen are not compared).
// Identical bitmaps are read as the byte that comes first in the order printable ASCII, code page
// 437 letters and signs 0x80..0xFE, control pictures 0x01..0x1F and 0x7F (the small font's 'a' and
// alpha look alike: 'a' wins). The gap since the end of the previous cell gives one blank per whole
// advance. A cell that matches nothing reads as '?' and is skipped. Blanks at the end are not
// written.
#include "platform/scripting/screen_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <vector>

#include "platform/pal.h"
#include "platform/screen/font.h"
#include "platform/screen/framebuffer.h"

namespace {

struct Candidate {
    unsigned char code;
    int first_column;  // first column of the cell with ink
};

std::vector<Candidate> candidates_for(const PalFont& font) {
    std::vector<int> order;
    for (int c = 0x21; c <= 0x7E; ++c) order.push_back(c);
    for (int c = 0x80; c <= 0xFE; ++c) order.push_back(c);
    for (int c = 0x01; c <= 0x1F; ++c) order.push_back(c);
    order.push_back(0x7F);
    std::vector<Candidate> result;
    for (int c : order) {
        const uint16_t* rows = font.glyph(static_cast<unsigned char>(c));
        uint16_t all = 0;
        for (int r = 0; r < font.rows; ++r) all |= rows[r];
        if (all == 0) continue;  // blank glyphs read as gaps
        bool duplicate = false;
        for (const Candidate& earlier : result) {
            const uint16_t* other = font.glyph(earlier.code);
            bool same = true;
            for (int r = 0; r < font.rows && same; ++r) same = other[r] == rows[r];
            if (same) {
                duplicate = true;
                break;
            }
        }
        if (duplicate) continue;
        int first = 0;
        while (!(all >> (15 - first) & 1)) ++first;
        result.push_back({static_cast<unsigned char>(c), first});
    }
    return result;
}

const std::vector<Candidate>& candidates(const PalFont& font) {
    static const std::vector<Candidate> normal = candidates_for(pal_font(pal_font_normal));
    static const std::vector<Candidate> small = candidates_for(pal_font(pal_font_small));
    return font.code == pal_font_small ? small : normal;
}

// The column where most letters of the font begin their ink.
int letter_start_for(const PalFont& font) {
    int count[16] = {};
    for (int c = 0; c < 256; ++c) {
        if (!std::isalpha(c)) continue;
        uint16_t all = 0;
        for (int r = 0; r < font.rows; ++r) all |= font.glyph(static_cast<unsigned char>(c))[r];
        if (all == 0) continue;
        int first = 0;
        while (!(all >> (15 - first) & 1)) ++first;
        ++count[first];
    }
    return static_cast<int>(std::max_element(std::begin(count), std::end(count)) - count);
}

int letter_start(const PalFont& font) {
    static const int normal = letter_start_for(pal_font(pal_font_normal));
    static const int small = letter_start_for(pal_font(pal_font_small));
    return font.code == pal_font_small ? small : normal;
}

}  // namespace

std::string read_screen_text(const Framebuffer& fb, int x, int y, int w, int font_code) {
    const PalFont& font = pal_font(font_code);
    auto pixel = [&](int px, int py) -> int {
        if (px < 0 || py < 0 || px >= Framebuffer::width || py >= Framebuffer::height) return 0;
        return fb.pixel[py][px] != 0 ? 1 : 0;
    };
    // The value of a column over the cell's rows, or -1 when it is not the same everywhere.
    auto uniform = [&](int cx) {
        const int first = pixel(cx, y);
        for (int r = 1; r < font.rows; ++r)
            if (pixel(cx, y + r) != first) return -1;
        return first;
    };
    const int end = x + w;
    auto matches = [&](int start, unsigned char code, int polarity) {
        for (int c = 0; c < font.advance && start + c < Framebuffer::width; ++c)
            for (int r = 0; r < font.rows; ++r)
                if (pixel(start + c, y + r) != ((font.pixel(code, c, r) ? 1 : 0) ^ polarity))
                    return false;
        return true;
    };

    std::string text;
    int cursor = x;  // end of the previous cell
    int background = 0;
    for (int cx = x; cx < end;) {
        const int value = uniform(cx);
        if (value >= 0) {
            background = value;
            ++cx;
            continue;
        }
        int found_start = -1;
        unsigned char found = 0;
        for (int polarity : {background, 1 - background}) {
            for (const Candidate& candidate : candidates(font)) {
                const int start = cx - candidate.first_column;
                if (start < cursor) continue;
                if (matches(start, candidate.code, polarity)) {
                    found_start = start;
                    found = candidate.code;
                    break;
                }
            }
            if (found_start >= 0) break;
        }
        int start = found_start;
        if (start < 0) {
            // Unknown: assume the cell starts where the letters of the font start.
            start = cx - letter_start(font);
            if (start < cursor) start = cursor;
            found = '?';
        }
        text.append(static_cast<std::size_t>((start - cursor) / font.advance), ' ');
        text.push_back(static_cast<char>(found));
        cursor = start + font.advance;
        cx = cursor;
    }
    return text;
}
