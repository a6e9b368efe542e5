// The two screen fonts: 0x0A0B (10-pixel advance, 11 rows) and 0x0808 (8 x 8), code page 437.
#pragma once

#include <cstdint>

// One word per glyph row, bit 15 the leftmost column of the cell (generated in font_data.cpp).
extern const uint16_t font_normal_rows[256][11];
extern const uint16_t font_small_rows[256][8];

struct PalFont {
    int code;              // 0x0A0B or 0x0808
    int advance;           // cell width in pixels
    int rows;              // cell height in pixels
    const uint16_t* bits;  // 256 glyphs of `rows` words each

    const uint16_t* glyph(unsigned char c) const { return bits + static_cast<int>(c) * rows; }
    bool pixel(unsigned char c, int column, int row) const {
        return (glyph(c)[row] >> (15 - column) & 1) != 0;
    }
};

// The font of a code; an unknown code gives the normal font.
const PalFont& pal_font(int code);
