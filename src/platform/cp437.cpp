/*
 * Converts text one character at a time: utf8_decode reads a code point and advances the index,
 * cp437_byte finds its byte, and utf8_to_cp437 repeats the two until the text ends. The only
 * shared data is a constant table for the upper 128 bytes.
 */
#include "platform/cp437.h"

#include <cstdint>
#include <utility>

namespace {

// The characters of the bytes 0x80 to 0xFF.
constexpr char16_t upper_half[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

bool utf8_decode(std::string_view text, std::size_t& i, char32_t& code_point) {
    if (i >= text.size()) return false;
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    // extra is the number of bytes after the lead, and minimum the smallest value that needs that
    // length. Leads 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 only
    // values past 0x10FFFF, so no branch takes them.
    int extra;
    char32_t value;
    char32_t minimum;
    if (lead < 0x80) {
        code_point = lead;
        ++i;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    // The lead counts among the bytes left, so there must be more than extra: a three-byte
    // sequence with two bytes left fails here.
    if (text.size() - i <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
        const std::uint8_t next = byte(i + k);
        if ((next & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits. For C3 A9 the lead gives 3, and (3 << 6) | 0x29 is
        // 0xE9.
        value = (value << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0, below its minimum of 0x800, and is refused as overlong.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    code_point = value;
    i += extra + 1;
    return true;
}

bool is_ascii(std::string_view text) {
    // Empty text passes, as no byte fails the test.
    for (char c : text) {
        if (static_cast<std::uint8_t>(c) >= 0x80) return false;
    }
    return true;
}

int cp437_byte(char32_t code_point) {
    if (code_point < 0x80) return static_cast<int>(code_point);
    // The position in the table gives the byte: 0xE9 stands at index 2, so the answer is 0x82.
    for (int k = 0; k < 128; ++k) {
        if (upper_half[k] == code_point) return 0x80 + k;
    }
    return -1;
}

bool utf8_to_cp437(std::string_view text, std::string& out, int* missing) {
    // The result is built apart and moved to out only at the end, so a malformed sequence late in
    // the text changes neither out nor *missing, and text may be a view of out itself.
    std::string converted;
    // Each sequence becomes one byte, so the result is never longer than the input.
    converted.reserve(text.size());
    int lacking = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t code_point;
        // A failed decode leaves i where it was, so the loop has to end here or it would never
        // advance.
        if (!utf8_decode(text, i, code_point)) return false;
        const int b = cp437_byte(code_point);
        if (b < 0) ++lacking;
        converted.push_back(static_cast<char>(b < 0 ? '?' : b));
    }
    out = std::move(converted);
    if (missing != nullptr) *missing = lacking;
    return true;
}
