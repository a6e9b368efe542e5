// fontconv: builds the two screen fonts of the palmtop services from BDF bitmap fonts.
//
//   fontconv PLAN BDF_DIR OUTPUT.cpp
//
// PLAN says, font by font, where each code page 437 glyph comes from (fonts.plan beside this file
// is the one the program ships; its comments explain every statement). In short, a font is made in
// its cells (advance x rows) from, in this order of precedence:
//   glyphs FILE    hand-drawn cells (and accent marks) in a text file, '#' ink, '.' paper;
//   boxes          the box-drawing, block and shade characters, drawn for the cell so that they
//                  join their neighbours;
//   compose        accented letters made from the font's own base letter and a hand-drawn mark;
//   source FILE    BDF fonts (looked for in BDF_DIR), the first that has the character wins.
// A source glyph is placed with its row TOP (counted from the top of the font's ascent) in the
// cell's first row and its column 0 in the cell's column LEFT. A glyph taller than the cell is
// fitted by taking out rows whose loss does not change its shape (a row equal to its neighbour,
// from the longest such run); lowercase letters lose them above their x-height only, so that their
// bodies stay alike. Every fit that had to take out a row that was not such a copy is reported.
//
// The output holds one 16-bit word per glyph row, bit 15 the leftmost column. The screen reader
// tells glyphs apart by their bitmaps, so the tool also reports code page 437 bytes whose glyphs
// are identical (the reader then prefers the byte that comes first in its order: printable ASCII
// first).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/cp437.h"

namespace {

// The accented letters of code page 437 as a base letter and a mark ('i' stands for the dotless i:
// the base 'i' without what it has above its x-height).
struct Composition {
    int code;
    char base;
    const char* mark;
};
constexpr Composition compositions[] = {
    {0x80, 'C', "cedilla"},    {0x81, 'u', "diaeresis"}, {0x82, 'e', "acute"},
    {0x83, 'a', "circumflex"}, {0x84, 'a', "diaeresis"}, {0x85, 'a', "grave"},
    {0x86, 'a', "ring"},       {0x87, 'c', "cedilla"},   {0x88, 'e', "circumflex"},
    {0x89, 'e', "diaeresis"},  {0x8A, 'e', "grave"},     {0x8B, 'i', "diaeresis"},
    {0x8C, 'i', "circumflex"}, {0x8D, 'i', "grave"},     {0x8E, 'A', "Diaeresis"},
    {0x8F, 'A', "Ring"},       {0x90, 'E', "Acute"},     {0x93, 'o', "circumflex"},
    {0x94, 'o', "diaeresis"},  {0x95, 'o', "grave"},     {0x96, 'u', "circumflex"},
    {0x97, 'u', "grave"},      {0x98, 'y', "diaeresis"}, {0x99, 'O', "Diaeresis"},
    {0x9A, 'U', "Diaeresis"},  {0xA0, 'a', "acute"},     {0xA1, 'i', "acute"},
    {0xA2, 'o', "acute"},      {0xA3, 'u', "acute"},     {0xA4, 'n', "tilde"},
    {0xA5, 'N', "Tilde"},
};

bool is_lowercase(uint16_t u) {
    return (u >= 'a' && u <= 'z') || (u >= 0xDF && u <= 0xFF && u != 0xF7) || u == 0x0192 ||
           (u >= 0x03B1 && u <= 0x03C9);
}

// A cell: one word per row, bit 15 the leftmost column.
using Cell = std::vector<uint16_t>;

struct Glyph {
    int width = 0, height = 0, x_offset = 0, y_offset = 0;
    std::vector<uint32_t> rows;  // bit 31 = leftmost column of the bitmap
};

struct BdfFont {
    std::string name;
    int ascent = 0;
    std::map<long, Glyph> glyphs;  // by Unicode code point
};

bool read_bdf(const std::string& path, BdfFont& font) {
    std::ifstream in(path);
    if (!in) return false;
    font.name = path;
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

struct Source {
    BdfFont font;
    int top = 0;                  // source row placed in the cell's first row
    int left = 0;                 // cell column of the source's column 0
    std::optional<int> x_height;  // source row where lowercase bodies begin
};

struct Mark {
    std::vector<std::string> rows;  // as drawn, the cell's width
};

struct FontPlan {
    std::string name;
    int advance = 0, rows = 0;
    std::vector<Source> sources;
    bool boxes = false;
    bool compose = false;
    std::map<int, Cell> drawn;          // hand-drawn cells by byte
    std::map<std::string, Mark> marks;  // hand-drawn accent marks by name
    std::vector<std::string> credits;   // lines for the generated file's header
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "fontconv: %s\n", what.c_str());
    std::exit(1);
}

uint16_t bit(int column) {
    return static_cast<uint16_t>(1u << (15 - column));
}

// The glyph file: "glyph 0xNN" or "mark NAME", then its rows of '#' and '.'; lines that begin
// with ';' are comments.
void read_glyph_file(const std::string& path, FontPlan& font) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    std::string line;
    int line_number = 0;
    int code = -1;
    std::string mark;
    Cell cell;
    std::vector<std::string> mark_rows;
    auto finish = [&] {
        if (code >= 0) {
            if (static_cast<int>(cell.size()) != font.rows)
                fail(path + ": glyph " + std::to_string(code) + " has " +
                     std::to_string(cell.size()) + " rows");
            font.drawn[code] = cell;
        } else if (!mark.empty()) {
            font.marks[mark] = Mark{mark_rows};
        }
        code = -1;
        mark.clear();
        cell.clear();
        mark_rows.clear();
    };
    while (std::getline(in, line)) {
        ++line_number;
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line.rfind("glyph ", 0) == 0) {
            finish();
            code = static_cast<int>(std::strtol(line.c_str() + 6, nullptr, 0));
            if (code <= 0 || code > 255) fail(path + ":" + std::to_string(line_number) + ": code");
            continue;
        }
        if (line.rfind("mark ", 0) == 0) {
            finish();
            mark = line.substr(5);
            continue;
        }
        if (static_cast<int>(line.size()) != font.advance ||
            line.find_first_not_of("#.") != std::string::npos)
            fail(path + ":" + std::to_string(line_number) + ": a row is " +
                 std::to_string(font.advance) + " of '#' and '.'");
        if (code >= 0) {
            uint16_t word = 0;
            for (int c = 0; c < font.advance; ++c)
                if (line[static_cast<std::size_t>(c)] == '#') word |= bit(c);
            cell.push_back(word);
        } else if (!mark.empty()) {
            mark_rows.push_back(line);
        } else {
            fail(path + ":" + std::to_string(line_number) + ": a row outside a glyph");
        }
    }
    finish();
}

std::vector<FontPlan> read_plan(const std::string& path, const std::string& bdf_dir) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    const std::string plan_dir =
        path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
    std::vector<FontPlan> fonts;
    std::string line;
    int line_number = 0;
    while (std::getline(in, line)) {
        ++line_number;
        const std::string where = path + ":" + std::to_string(line_number);
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        if (key == "font") {
            FontPlan font;
            if (!(words >> font.name >> font.advance >> font.rows) || font.advance < 1 ||
                font.advance > 16 || font.rows < 1)
                fail(where + ": font NAME ADVANCE ROWS");
            fonts.push_back(font);
            continue;
        }
        if (fonts.empty()) fail(where + ": no font yet");
        FontPlan& font = fonts.back();
        if (key == "source") {
            Source source;
            std::string file;
            if (!(words >> file >> source.top >> source.left))
                fail(where + ": source FILE TOP LEFT [X-HEIGHT]");
            int x_height = 0;
            if (words >> x_height) source.x_height = x_height;
            if (!read_bdf(bdf_dir + "/" + file, source.font))
                fail(where + ": cannot read " + bdf_dir + "/" + file);
            font.sources.push_back(std::move(source));
        } else if (key == "boxes") {
            font.boxes = true;
        } else if (key == "compose") {
            font.compose = true;
        } else if (key == "glyphs") {
            std::string file;
            if (!(words >> file)) fail(where + ": glyphs FILE");
            read_glyph_file(plan_dir + "/" + file, font);
        } else if (key == "credit") {
            std::string rest;
            std::getline(words, rest);
            font.credits.push_back(rest.substr(rest.find_first_not_of(' ')));
        } else {
            fail(where + ": unknown statement " + key);
        }
    }
    return fonts;
}

// A glyph of a source in the source's own rows: row 0 is the top of its ascent.
struct SourceRows {
    int first = 0;               // source row of rows[0]
    std::vector<uint32_t> rows;  // bit 31 = cell column 0
};

SourceRows source_rows(const Source& source, const Glyph& g) {
    SourceRows out;
    const int top = source.font.ascent - (g.y_offset + g.height);
    out.first = top;
    for (int r = 0; r < g.height && r < static_cast<int>(g.rows.size()); ++r) {
        uint32_t word = 0;
        for (int x = 0; x < g.width; ++x) {
            if (!(g.rows[static_cast<std::size_t>(r)] >> (31 - x) & 1)) continue;
            const int column = source.left + g.x_offset + x;
            if (column >= 0 && column < 32) word |= 1u << (31 - column);
        }
        out.rows.push_back(word);
    }
    // Drop blank rows at both ends.
    while (!out.rows.empty() && out.rows.front() == 0) {
        out.rows.erase(out.rows.begin());
        ++out.first;
    }
    while (!out.rows.empty() && out.rows.back() == 0) out.rows.pop_back();
    return out;
}

// The row to take out of a glyph that is too tall: the middle of the longest run of equal rows
// among the allowed ones (ties: the lower run); failing that a blank row, then the row most like a
// neighbour. `exact` tells whether the row was a copy of its neighbour.
int row_to_remove(const std::vector<uint32_t>& rows, int allowed_end, bool& exact) {
    exact = false;
    if (rows.size() < 2) return 0;
    const int n = static_cast<int>(rows.size());
    const int end = std::min(n, allowed_end);
    int best_start = -1, best_length = 1;
    for (int r = 0; r < end;) {
        int s = r;
        while (r + 1 < n &&
               rows[static_cast<std::size_t>(r + 1)] == rows[static_cast<std::size_t>(s)])
            ++r;
        const int length = r - s + 1;
        // The run may reach past the allowed rows; only its allowed part counts.
        const int allowed = std::min(r, end - 1) - s + 1;
        if (length > 1 && allowed >= 1 && rows[static_cast<std::size_t>(s)] != 0 &&
            length >= best_length) {
            best_length = length;
            best_start = s;
        }
        ++r;
    }
    if (best_start >= 0) {
        exact = true;
        return std::min(best_start + best_length / 2, end - 1);
    }
    exact = false;
    for (int r = 1; r + 1 < end; ++r)
        if (rows[static_cast<std::size_t>(r)] == 0) return r;
    int best = end > 1 ? 1 : 0, best_distance = 99;
    for (int r = 1; r < end; ++r) {
        const int d = __builtin_popcount(rows[static_cast<std::size_t>(r)] ^
                                         rows[static_cast<std::size_t>(r - 1)]);
        if (d < best_distance) {
            best_distance = d;
            best = r;
        }
    }
    return best;
}

// Places a source glyph in a cell, fitting it when it is taller than the cell.
Cell fit_source_glyph(const FontPlan& font, const Source& source, const Glyph& g, int code) {
    SourceRows s = source_rows(source, g);
    Cell cell(static_cast<std::size_t>(font.rows), 0);
    if (s.rows.empty()) return cell;
    const bool lower = is_lowercase(cp437_characters[code]);
    int last = s.first + static_cast<int>(s.rows.size()) - 1;  // source row of the bottom
    const int window_bottom = source.top + font.rows - 1;
    // A glyph wholly above the x-height (a quote, an accent, the degree sign) moves down.
    if (s.first < source.top && source.x_height && last < *source.x_height &&
        static_cast<int>(s.rows.size()) <= font.rows) {
        last += source.top - s.first;
        s.first = source.top;
    }
    // Rows above the window: taken out, the bottom stays where it is.
    while (s.first < source.top) {
        int allowed_end = static_cast<int>(s.rows.size());
        if (lower && source.x_height) allowed_end = std::max(1, *source.x_height - s.first);
        bool exact = false;
        int r = row_to_remove(s.rows, allowed_end, exact);
        if (!exact && lower && source.x_height) {
            // Nothing to spare above the x-height: the body gives a row after all.
            bool body_exact = false;
            const int body = row_to_remove(s.rows, static_cast<int>(s.rows.size()), body_exact);
            if (body_exact) {
                r = body;
                exact = true;
            }
        }
        if (!exact && static_cast<int>(s.rows.size()) <= font.rows) {
            // A short glyph with nothing to spare (an accent, a sign) moves down instead.
            last += source.top - s.first;
            s.first = source.top;
            break;
        }
        if (!exact)
            std::fprintf(stderr, "%s: 0x%02X (U+%04X) fitted by taking out a row that is no copy\n",
                         font.name.c_str(), code, cp437_characters[code]);
        s.rows.erase(s.rows.begin() + r);
        ++s.first;
    }
    // Rows below the window: the glyph moves up if there is room, else loses rows.
    while (last > window_bottom) {
        if (s.first > source.top) {
            --s.first;
            --last;
            continue;
        }
        bool exact = false;
        const int r = row_to_remove(s.rows, static_cast<int>(s.rows.size()), exact);
        if (!exact)
            std::fprintf(stderr, "%s: 0x%02X (U+%04X) fitted by taking out a row that is no copy\n",
                         font.name.c_str(), code, cp437_characters[code]);
        s.rows.erase(s.rows.begin() + r);
        --last;
    }
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const int y = s.first + static_cast<int>(i) - source.top;
        if (y < 0 || y >= font.rows) continue;
        const uint32_t word = s.rows[i];
        if (word & ((1u << (32 - font.advance)) - 1))
            std::fprintf(stderr, "%s: 0x%02X cut at the right edge of the cell\n",
                         font.name.c_str(), code);
        cell[static_cast<std::size_t>(y)] = static_cast<uint16_t>(word >> 16);
    }
    return cell;
}

// Box drawing: which arms (up, down, left, right) a character has, 1 single, 2 double.
struct Arms {
    int code, up, down, left, right;
};
constexpr Arms box_arms[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0},
    {0xB7, 0, 2, 1, 0}, {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0},
    {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0}, {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0},
    {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1}, {0xC2, 0, 1, 1, 1},
    {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
    {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2},
    {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1}, {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1},
    {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
    {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

// A double line is the outline of a band three pixels wide; a single line runs from the centre
// to the edge. Bands end at the centre, or past it where they meet a double line across them, so
// that corners are square. A single line does not enter the space between a double line's two
// strokes unless it crosses them.
Cell draw_box(const Arms& a, int width, int height) {
    const int v = (width - 1) / 2, h = (height - 1) / 2;
    const int W = width + 2, H = height + 2;  // a margin of one pixel around the cell
    std::vector<std::vector<bool>> band(static_cast<std::size_t>(H),
                                        std::vector<bool>(static_cast<std::size_t>(W), false));
    auto fill = [&](int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                band[static_cast<std::size_t>(y + 1)][static_cast<std::size_t>(x + 1)] = true;
    };
    const bool double_across_v = a.left == 2 || a.right == 2;
    const bool double_across_h = a.up == 2 || a.down == 2;
    if (a.up == 2) fill(v - 1, -1, v + 1, double_across_v ? h + 1 : h);
    if (a.down == 2) fill(v - 1, double_across_v ? h - 1 : h, v + 1, height);
    if (a.left == 2) fill(-1, h - 1, double_across_h ? v + 1 : v, h + 1);
    if (a.right == 2) fill(double_across_h ? v - 1 : v, h - 1, width, h + 1);
    auto in_band = [&](int x, int y) {
        return band[static_cast<std::size_t>(y + 1)][static_cast<std::size_t>(x + 1)];
    };
    Cell cell(static_cast<std::size_t>(height), 0);
    auto set = [&](int x, int y) { cell[static_cast<std::size_t>(y)] |= bit(x); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!in_band(x, y)) continue;
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx) edge = !in_band(x + dx, y + dy);
            if (edge) set(x, y);
        }
    const bool crosses_h = a.left == 1 && a.right == 1;
    const bool crosses_v = a.up == 1 && a.down == 1;
    auto single = [&](int x, int y, bool crossing) {
        const bool inside = in_band(x, y) && !(cell[static_cast<std::size_t>(y)] & bit(x));
        if (!inside || crossing) set(x, y);
    };
    if (a.up == 1)
        for (int y = 0; y <= h; ++y) single(v, y, crosses_v);
    if (a.down == 1)
        for (int y = h; y < height; ++y) single(v, y, crosses_v);
    if (a.left == 1)
        for (int x = 0; x <= v; ++x) single(x, h, crosses_h);
    if (a.right == 1)
        for (int x = v; x < width; ++x) single(x, h, crosses_h);
    return cell;
}

Cell draw_block(int code, int width, int height) {
    Cell cell(static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool on = false;
            switch (code) {
                case 0xB0:
                    on = (x + (y % 2) * 2) % 4 == 0;
                    break;  // light shade, 1 in 4
                case 0xB1:
                    on = (x + y) % 2 == 0;
                    break;  // medium, 1 in 2
                case 0xB2:
                    on = (x + (y % 2) * 2) % 4 != 2;
                    break;  // dark, 3 in 4
                case 0xDB:
                    on = true;
                    break;  // full block
                case 0xDC:
                    on = y >= height / 2;
                    break;  // lower half
                case 0xDD:
                    on = x < width / 2;
                    break;  // left half
                case 0xDE:
                    on = x >= width / 2;
                    break;  // right half
                case 0xDF:
                    on = y < height / 2;
                    break;  // upper half
                default:
                    break;
            }
            if (on) cell[static_cast<std::size_t>(y)] |= bit(x);
        }
    return cell;
}

int top_ink_row(const Cell& cell) {
    for (int r = 0; r < static_cast<int>(cell.size()); ++r)
        if (cell[static_cast<std::size_t>(r)]) return r;
    return -1;
}

int bottom_ink_row(const Cell& cell) {
    for (int r = static_cast<int>(cell.size()) - 1; r >= 0; --r)
        if (cell[static_cast<std::size_t>(r)]) return r;
    return -1;
}

// An accented letter: the mark above the base with a blank row between them (no blank row when
// there is no room, and when there is still none the base gives rows, as a source glyph does);
// the cedilla goes under the base's bottom row.
std::optional<Cell> compose(const FontPlan& font, const std::vector<Cell>& cells,
                            const Composition& c, int x_height_row) {
    const auto found = font.marks.find(c.mark);
    if (found == font.marks.end()) return std::nullopt;
    Cell base = cells[static_cast<unsigned char>(c.base)];
    if (top_ink_row(base) < 0) return std::nullopt;
    if (c.base == 'i')  // the dotless i
        for (int r = 0; r < x_height_row; ++r) base[static_cast<std::size_t>(r)] = 0;
    const Mark& mark = found->second;
    const int mark_rows = static_cast<int>(mark.rows.size());
    auto mark_word = [&](int r) {
        uint16_t word = 0;
        for (int x = 0; x < font.advance; ++x)
            if (mark.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)] == '#')
                word |= bit(x);
        return word;
    };
    if (std::string(c.mark) == "cedilla") {
        const int below = bottom_ink_row(base) + 1;
        if (below + mark_rows > font.rows) return std::nullopt;
        for (int r = 0; r < mark_rows; ++r)
            base[static_cast<std::size_t>(below + r)] |= mark_word(r);
        return base;
    }
    // Rows from the top ink row down to the bottom one.
    int top = top_ink_row(base);
    const int bottom = bottom_ink_row(base);
    std::vector<uint32_t> body;
    for (int r = top; r <= bottom; ++r)
        body.push_back(static_cast<uint32_t>(base[static_cast<std::size_t>(r)]) << 16);
    int gap = 1;
    if (top - mark_rows - gap < 0) gap = 0;
    while (top - mark_rows - gap < 0) {
        if (body.size() < 2) return std::nullopt;
        const bool lower = is_lowercase(static_cast<unsigned char>(c.base));
        int allowed_end = static_cast<int>(body.size());
        if (lower) allowed_end = std::max(1, x_height_row - top);
        bool exact = false;
        int r = row_to_remove(body, allowed_end, exact);
        if (!exact) {
            bool body_exact = false;
            const int any = row_to_remove(body, static_cast<int>(body.size()), body_exact);
            if (body_exact) r = any, exact = true;
        }
        if (!exact)
            std::fprintf(stderr, "%s: 0x%02X composed by taking out a row that is no copy\n",
                         font.name.c_str(), c.code);
        body.erase(body.begin() + r);
        ++top;
        gap = top - mark_rows >= 1 ? 1 : 0;
    }
    Cell cell(static_cast<std::size_t>(font.rows), 0);
    for (std::size_t i = 0; i < body.size(); ++i)
        cell[static_cast<std::size_t>(top) + i] = static_cast<uint16_t>(body[i] >> 16);
    const int mark_top = top - gap - mark_rows;
    for (int r = 0; r < mark_rows; ++r)
        cell[static_cast<std::size_t>(mark_top + r)] |= mark_word(r);
    return cell;
}

std::vector<Cell> build(const FontPlan& font) {
    std::vector<Cell> cells(256, Cell(static_cast<std::size_t>(font.rows), 0));
    std::vector<bool> done(256, false);
    // Byte 0 ends a text and is never drawn; the space and the no-break space stay blank.
    done[0] = done[0x20] = done[0xFF] = true;
    for (const auto& [code, cell] : font.drawn) {
        cells[static_cast<std::size_t>(code)] = cell;
        done[static_cast<std::size_t>(code)] = true;
    }
    if (font.boxes) {
        for (const Arms& a : box_arms)
            if (!done[static_cast<std::size_t>(a.code)]) {
                cells[static_cast<std::size_t>(a.code)] = draw_box(a, font.advance, font.rows);
                done[static_cast<std::size_t>(a.code)] = true;
            }
        for (int code : {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF})
            if (!done[static_cast<std::size_t>(code)]) {
                cells[static_cast<std::size_t>(code)] = draw_block(code, font.advance, font.rows);
                done[static_cast<std::size_t>(code)] = true;
            }
    }
    // The accented letters are composed after the base letters are in place.
    std::vector<bool> composed(256, false);
    if (font.compose)
        for (const Composition& c : compositions)
            if (!done[static_cast<std::size_t>(c.code)])
                composed[static_cast<std::size_t>(c.code)] = true;
    for (int code = 1; code < 256; ++code) {
        if (done[static_cast<std::size_t>(code)] || composed[static_cast<std::size_t>(code)])
            continue;
        for (const Source& source : font.sources) {
            const auto found = source.font.glyphs.find(cp437_characters[code]);
            if (found == source.font.glyphs.end()) continue;
            cells[static_cast<std::size_t>(code)] =
                fit_source_glyph(font, source, found->second, code);
            done[static_cast<std::size_t>(code)] = true;
            break;
        }
    }
    if (font.compose) {
        // The x-height as the cells show it: the top of the 'x'.
        const int x_height_row = std::max(0, top_ink_row(cells['x']));
        for (const Composition& c : compositions) {
            if (!composed[static_cast<std::size_t>(c.code)]) continue;
            if (auto cell = compose(font, cells, c, x_height_row)) {
                cells[static_cast<std::size_t>(c.code)] = *cell;
                done[static_cast<std::size_t>(c.code)] = true;
            } else {
                // No mark drawn: the sources may still have the letter.
                for (const Source& source : font.sources) {
                    const auto found = source.font.glyphs.find(cp437_characters[c.code]);
                    if (found == source.font.glyphs.end()) continue;
                    cells[static_cast<std::size_t>(c.code)] =
                        fit_source_glyph(font, source, found->second, c.code);
                    done[static_cast<std::size_t>(c.code)] = true;
                    break;
                }
            }
        }
    }
    for (int code = 1; code < 256; ++code)
        if (!done[static_cast<std::size_t>(code)])
            std::fprintf(stderr, "%s: no glyph for 0x%02X (U+%04X)\n", font.name.c_str(), code,
                         cp437_characters[code]);
    // Identical glyphs cannot be told apart on the screen.
    const Cell blank(static_cast<std::size_t>(font.rows), 0);
    for (int a = 1; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b)
            if (cells[static_cast<std::size_t>(a)] == cells[static_cast<std::size_t>(b)] &&
                cells[static_cast<std::size_t>(a)] != blank)
                std::fprintf(stderr, "%s: 0x%02X and 0x%02X look the same\n", font.name.c_str(), a,
                             b);
    return cells;
}

void write_table(std::FILE* out, const FontPlan& font, const std::vector<Cell>& cells) {
    std::fprintf(out, "const uint16_t font_%s_rows[256][%d] = {\n", font.name.c_str(), font.rows);
    for (int c = 0; c < 256; ++c) {
        std::fprintf(out, "    {");
        for (std::size_t r = 0; r < cells[static_cast<std::size_t>(c)].size(); ++r)
            std::fprintf(out, "%s0x%04X", r ? ", " : "", cells[static_cast<std::size_t>(c)][r]);
        std::fprintf(out, "},  // 0x%02X U+%04X\n", c, cp437_characters[c]);
    }
    std::fprintf(out, "};\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fontconv PLAN BDF_DIR OUTPUT.cpp\n");
        return 2;
    }
    const std::vector<FontPlan> fonts = read_plan(argv[1], argv[2]);
    std::vector<std::vector<Cell>> tables;
    for (const FontPlan& font : fonts) tables.push_back(build(font));

    const std::string temp = std::string(argv[3]) + ".new";
    std::FILE* out = std::fopen(temp.c_str(), "w");
    if (out == nullptr) return 1;
    std::fprintf(
        out, "// Generated by tools/fontconv from tools/fontconv/fonts.plan (see data/NOTICE).\n");
    for (const FontPlan& font : fonts)
        for (const std::string& credit : font.credits)
            std::fprintf(out, "// %s: %s\n", font.name.c_str(), credit.c_str());
    std::fprintf(out,
                 "// Do not edit: rebuild with the target regenerate_fonts.\n"
                 "// One word per glyph row, bit 15 the leftmost column; code page 437 order.\n"
                 "// clang-format off\n"
                 "#include \"platform/screen/font.h\"\n");
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        std::fprintf(out, "\n");
        write_table(out, fonts[i], tables[i]);
    }
    std::fprintf(out, "// clang-format on\n");
    if (std::fclose(out) != 0 || std::rename(temp.c_str(), argv[3]) != 0) return 1;
    return 0;
}
