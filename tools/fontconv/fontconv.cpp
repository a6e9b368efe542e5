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

namespace {

// Code page 437 to Unicode.
constexpr uint16_t cp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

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
        const auto found = font.glyphs.find(cp437[c]);
        if (found == font.glyphs.end()) {
            std::fprintf(stderr, "%s: no glyph for 0x%02X (U+%04X)\n", name, c, cp437[c]);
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
        std::fprintf(out, "},  // 0x%02X U+%04X\n", c, cp437[c]);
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
