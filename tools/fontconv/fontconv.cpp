// fontconv: builds the two screen fonts of the palmtop services from BDF bitmap fonts.
//
//   fontconv NORMAL.bdf SMALL.bdf OUTPUT.cpp
//
// NORMAL.bdf (misc-fixed 6x10, ISO 10646) becomes font 0x0A0B: cells 10 pixels wide and 11 rows
// high, the glyph two columns in from the left and at the top. SMALL.bdf (misc-fixed 5x8) becomes
// font 0x0808: 8 x 8 cells, the glyph one column in. Every byte of code page 437 is looked up by
// its Unicode character; a character the font lacks is drawn blank and reported on stderr.
// The output holds one 16-bit word per glyph row, bit 15 the leftmost column.
//
// The screen reader tells glyphs apart by their bitmaps, so the tool also reports code page 437
// bytes whose glyphs are identical (the reader then prefers the lower-priority-number byte:
// printable ASCII first).
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

struct Glyph {
    int width = 0, height = 0, x_offset = 0, y_offset = 0;
    std::vector<uint32_t> rows;  // bit 31 = leftmost column of the bitmap
};

struct BdfFont {
    int ascent = 0;
    std::map<long, Glyph> glyphs;  // by Unicode code point
};

bool read_bdf(const char* path, BdfFont& font) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    long encoding = -1;
    Glyph glyph;
    bool in_bitmap = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (in_bitmap) {
            if (key == "ENDCHAR") {
                in_bitmap = false;
                if (encoding >= 0) font.glyphs[encoding] = glyph;
                continue;
            }
            // One hex row, padded to whole bytes, most significant bit leftmost.
            uint32_t bits = 0;
            int digits = 0;
            for (char c : key) {
                if (digits == 8) break;
                const int v = std::isdigit(static_cast<unsigned char>(c))
                                  ? c - '0'
                                  : (std::tolower(c) - 'a' + 10);
                bits = bits << 4 | static_cast<uint32_t>(v & 15);
                ++digits;
            }
            bits <<= 4 * (8 - digits);
            glyph.rows.push_back(bits);
        } else if (key == "FONT_ASCENT") {
            words >> font.ascent;
        } else if (key == "STARTCHAR") {
            glyph = Glyph{};
            encoding = -1;
        } else if (key == "ENCODING") {
            words >> encoding;
        } else if (key == "BBX") {
            words >> glyph.width >> glyph.height >> glyph.x_offset >> glyph.y_offset;
        } else if (key == "BITMAP") {
            in_bitmap = true;
        }
    }
    return font.ascent > 0 && !font.glyphs.empty();
}

// Renders every code page 437 byte into cells of the given size.
std::vector<std::vector<uint16_t>> render(const BdfFont& font, int cell_width, int cell_rows,
                                          int column, const char* name) {
    std::vector<std::vector<uint16_t>> cells(256, std::vector<uint16_t>(cell_rows, 0));
    // Byte 0 ends a text and is never drawn; it stays blank.
    for (int c = 1; c < 256; ++c) {
        const auto found = font.glyphs.find(cp437_characters[c]);
        if (found == font.glyphs.end()) {
            std::fprintf(stderr, "%s: no glyph for 0x%02X (U+%04X)\n", name, c,
                         cp437_characters[c]);
            continue;
        }
        const Glyph& g = found->second;
        // Row 0 of the cell is the top of the font's ascent.
        const int top = font.ascent - (g.y_offset + g.height);
        for (int r = 0; r < g.height && r < static_cast<int>(g.rows.size()); ++r) {
            const int y = top + r;
            for (int x = 0; x < g.width; ++x) {
                if (!(g.rows[r] >> (31 - x) & 1)) continue;
                const int cx = column + g.x_offset + x;
                if (y < 0 || y >= cell_rows || cx < 0 || cx >= cell_width) {
                    std::fprintf(stderr, "%s: glyph 0x%02X cut at the cell edge\n", name, c);
                    continue;
                }
                cells[c][y] |= static_cast<uint16_t>(1u << (15 - cx));
            }
        }
    }
    // Identical glyphs cannot be told apart on the screen.
    for (int a = 1; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b)
            if (cells[a] == cells[b] && cells[a] != std::vector<uint16_t>(cell_rows, 0))
                std::fprintf(stderr, "%s: 0x%02X and 0x%02X look the same\n", name, a, b);
    return cells;
}

void write_table(std::FILE* out, const char* name,
                 const std::vector<std::vector<uint16_t>>& cells) {
    std::fprintf(out, "const uint16_t %s[256][%zu] = {\n", name, cells[0].size());
    for (int c = 0; c < 256; ++c) {
        std::fprintf(out, "    {");
        for (std::size_t r = 0; r < cells[c].size(); ++r)
            std::fprintf(out, "%s0x%04X", r ? ", " : "", cells[c][r]);
        std::fprintf(out, "},  // 0x%02X U+%04X\n", c, cp437_characters[c]);
    }
    std::fprintf(out, "};\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fontconv NORMAL.bdf SMALL.bdf OUTPUT.cpp\n");
        return 2;
    }
    BdfFont normal, small;
    if (!read_bdf(argv[1], normal) || !read_bdf(argv[2], small)) {
        std::fprintf(stderr, "fontconv: cannot read the fonts\n");
        return 1;
    }
    const auto normal_cells = render(normal, 10, 11, 2, "normal");
    const auto small_cells = render(small, 8, 8, 1, "small");

    const std::string temp = std::string(argv[3]) + ".new";
    std::FILE* out = std::fopen(temp.c_str(), "w");
    if (out == nullptr) return 1;
    std::fprintf(
        out,
        "// Generated by tools/fontconv from the misc-fixed fonts 6x10 and 5x8 of the X.Org\n"
        "// font collection (Debian package xfonts-base; public domain, see data/NOTICE).\n"
        "// Do not edit: rebuild with the target regenerate_fonts.\n"
        "// One word per glyph row, bit 15 the leftmost column; code page 437 order.\n"
        "// clang-format off\n"
        "#include \"platform/font.h\"\n\n");
    write_table(out, "font_normal_rows", normal_cells);
    std::fprintf(out, "\n");
    write_table(out, "font_small_rows", small_cells);
    std::fprintf(out, "// clang-format on\n");
    if (std::fclose(out) != 0 || std::rename(temp.c_str(), argv[3]) != 0) return 1;
    return 0;
}
