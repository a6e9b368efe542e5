/*
 * Converts text between code page 437 bytes and UTF-8, with cp437_characters, indexed by byte,
 * serving both directions. Going to UTF-8 cannot be refused; coming back, utf8_decode takes one
 * character at a time and cp437_byte searches the table for it. Bytes below 0x80 bypass the table
 * both ways.
 */
#include "platform/host/cp437.h"

#include <cstdint>
#include <utility>

// On success i moves past the whole character; on failure i and code_point keep their values.
bool utf8_decode(std::string_view text, std::size_t& i, char32_t& code_point) {
    if (i >= text.size()) return false;
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    int extra;
    char32_t value;
    char32_t minimum;
    if (lead < 0x80) {
        code_point = lead;
        ++i;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // 0xC0 and 0xC1 are left out because they could only spell values below 0x80.
        extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    // The subtraction cannot wrap, since i < size was checked above; the lead and all its
    // continuation bytes must fit.
    if (text.size() - i <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
        const std::uint8_t next = byte(i + k);
        if ((next & 0xC0) != 0x80) return false;
        value = (value << 6) | (next & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below 0x800), surrogates and values past the
    // Unicode range (F4 90 80 80 gives 0x110000).
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    code_point = value;
    i += extra + 1;
    return true;
}

bool is_ascii(std::string_view text) {
    for (char c : text) {
        if (static_cast<std::uint8_t>(c) >= 0x80) return false;
    }
    return true;
}

std::string cp437_to_utf8(std::string_view text) {
    // The bytes below 0x80 are the same in UTF-8: each run of them is copied whole.
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    if (i == text.size()) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t run = 0;
    for (; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        const char32_t u = cp437_characters[b];
        // Two or three bytes only, so table entries must stay below 0x10000. For 0xE9 this writes
        // C3, then A9 below.
        if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        }
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
    out.append(text.data() + run, text.size() - run);
    return out;
}

int cp437_byte(char32_t code_point) {
    if (code_point < 0x80) return static_cast<int>(code_point);
    for (int byte = 0x80; byte < 0x100; ++byte) {
        if (cp437_characters[byte] == code_point) return byte;
    }
    return -1;
}

// Malformed input leaves out and missing untouched, as the result is built aside; an unmapped
// character becomes '?' and is counted.
bool utf8_to_cp437(std::string_view text, std::string& out, int* missing) {
    std::string converted;
    converted.reserve(text.size());
    int lacking = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t code_point;
        if (!utf8_decode(text, i, code_point)) return false;
        const int b = cp437_byte(code_point);
        if (b < 0) ++lacking;
        converted.push_back(static_cast<char>(b < 0 ? '?' : b));
    }
    out = std::move(converted);
    if (missing != nullptr) *missing = lacking;
    return true;
}
