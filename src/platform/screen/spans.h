// Drawing on the framebuffer a run of pixels at a time: what a write rule does with a colour,
// chosen once per primitive, applied to spans of a row, to columns, and to eight pixels at once
// from the bits of a glyph row or a picture byte. The framebuffer holds one byte a pixel, each 0
// or 1, so one 64-bit word covers eight pixels and a rule becomes one or, and-not or
// exclusive-or on it.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/pal.h"
#include "platform/screen/framebuffer.h"

// The four write rules and two colours come down to four things a rule can do to a pixel.
enum class PixelOp : uint8_t { ink, paper, invert, keep };

// What a rule does with a colour; any rule other than or, and and exclusive-or replaces.
constexpr PixelOp pixel_op(int rule, int colour) {
    const bool ink = colour != pal_paper;
    switch (rule) {
        case pal_rule_xor:
            return ink ? PixelOp::invert : PixelOp::keep;
        case pal_rule_or:
            return ink ? PixelOp::ink : PixelOp::keep;
        case pal_rule_and:
            return ink ? PixelOp::keep : PixelOp::paper;
        default:  // replace, and any other rule
            return ink ? PixelOp::ink : PixelOp::paper;
    }
}

// n bytes of `value` from p on; the short runs of a few pixels (a scroll bar's, a line's end)
// as stores of their own size rather than a call.
inline void set_bytes(uint8_t* p, uint8_t value, std::size_t n) {
    switch (n) {
        case 1:
            std::memset(p, value, 1);
            return;
        case 2:
            std::memset(p, value, 2);
            return;
        case 3:
            std::memset(p, value, 3);
            return;
        case 4:
            std::memset(p, value, 4);
            return;
        case 5:
            std::memset(p, value, 5);
            return;
        case 6:
            std::memset(p, value, 6);
            return;
        case 7:
            std::memset(p, value, 7);
            return;
        case 8:
            std::memset(p, value, 8);
            return;
        default:
            std::memset(p, value, n);
    }
}

// Pixels x_from..x_to (inclusive, already clipped) of one row.
inline void apply_span(uint8_t* row, int x_from, int x_to, PixelOp op) {
    if (x_to < x_from) return;
    const int count = x_to - x_from + 1;
    const std::size_t n = static_cast<std::size_t>(count);
    switch (op) {
        case PixelOp::ink:
            set_bytes(row + x_from, 1, n);
            break;
        case PixelOp::paper:
            set_bytes(row + x_from, 0, n);
            break;
        case PixelOp::invert:
            for (std::size_t i = 0; i < n; ++i) row[x_from + i] ^= 1;
            break;
        case PixelOp::keep:
            break;
    }
}

// Rows y_from..y_to (inclusive, already clipped) of column x.
inline void apply_column(Framebuffer& fb, int x, int y_from, int y_to, PixelOp op) {
    switch (op) {
        case PixelOp::ink:
        case PixelOp::paper: {
            const uint8_t value = op == PixelOp::ink ? 1 : 0;
            for (int y = y_from; y <= y_to; ++y) fb.pixel[y][x] = value;
            break;
        }
        case PixelOp::invert:
            for (int y = y_from; y <= y_to; ++y) fb.pixel[y][x] ^= 1;
            break;
        case PixelOp::keep:
            break;
    }
}

// Eight bits, the most significant one leftmost, as eight pixel bytes in memory order: byte i of
// the word (at the lowest address first) is 1 where bit 7 - i is set.
inline constexpr std::array<uint64_t, 256> pixel_bytes = [] {
    std::array<uint64_t, 256> table{};
    for (int bits = 0; bits < 256; ++bits) {
        uint64_t word = 0;
        for (int i = 0; i < 8; ++i) {
            if ((bits >> (7 - i) & 1) == 0) continue;
            const int shift = std::endian::native == std::endian::little ? 8 * i : 56 - 8 * i;
            word |= uint64_t{1} << shift;
        }
        table[static_cast<std::size_t>(bits)] = word;
    }
    return table;
}();

// Applies Op to the eight pixels from p on where `mask` (a pixel_bytes word) has a 1; the
// operation chosen when the code is made, for loops that choose it once.
template <PixelOp Op>
inline void apply_eight(uint8_t* p, uint64_t mask) {
    if constexpr (Op == PixelOp::keep) return;
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (Op == PixelOp::ink) word |= mask;
    if constexpr (Op == PixelOp::paper) word &= ~mask;
    if constexpr (Op == PixelOp::invert) word ^= mask;
    std::memcpy(p, &word, sizeof word);
}

// The same with the operation chosen at run time.
inline void apply_eight(uint8_t* p, uint64_t mask, PixelOp op) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    switch (op) {
        case PixelOp::ink:
            word |= mask;
            break;
        case PixelOp::paper:
            word &= ~mask;
            break;
        case PixelOp::invert:
            word ^= mask;
            break;
        case PixelOp::keep:
            return;
    }
    std::memcpy(p, &word, sizeof word);
}

// Applies Op to the pixels of a row from x on whose bits are set in `bits`: bit 15 stands for x,
// bit 0 for x + 15. The caller has cleared the bits of pixels outside the clip rectangle (so none
// lies past the end of the row); x is on the screen.
template <PixelOp Op>
inline void apply_bits16(uint8_t* row, int x, uint32_t bits) {
    const uint32_t high = bits >> 8 & 0xFF, low = bits & 0xFF;
    if (x + 16 <= Framebuffer::width) {
        if (high != 0) apply_eight<Op>(row + x, pixel_bytes[high]);
        if (low != 0) apply_eight<Op>(row + x + 8, pixel_bytes[low]);
        return;
    }
    const PixelOp op = Op;
    // Near the right edge of the screen a word would reach past the row: pixel by pixel.
    for (int c = 0; c < 16 && bits != 0; ++c) {
        if ((bits >> (15 - c) & 1) == 0) continue;
        bits &= ~(1u << (15 - c));
        uint8_t& p = row[x + c];
        p = op == PixelOp::ink ? 1 : op == PixelOp::paper ? 0 : op == PixelOp::invert ? p ^ 1 : p;
    }
}
