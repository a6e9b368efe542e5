// UTF-8 into code page 437: the characters the code page has, "?" for the others, and refusal of
// anything that is not UTF-8.
#include "platform/host/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(Cp437, MapsEveryCharacterOfTheUpperHalfBack) {
    // Each byte 0x80-0xFF has one character; its UTF-8 form converts back to that byte.
    const std::string utf8_upper_half =
        "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘"
        "┌█▄▌▐▀"
        "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
    std::string converted;
    int missing = -1;
    ASSERT_TRUE(utf8_to_cp437(utf8_upper_half, converted, &missing));
    EXPECT_EQ(missing, 0);
    ASSERT_EQ(converted.size(), 128u);
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ(static_cast<unsigned char>(converted[k]), 0x80 + k) << k;
}

TEST(Cp437, WritesTextOfBothHalvesAsUtf8) {
    // Runs of the lower half before, between and after characters of the upper half.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"\x81", "ü"},
        {"Z\x81rich", "Zürich"},
        {"\x81\x82", "üé"},
        {"45\xF8", "45°"},
        {"\xDB"
         "ab",
         "█ab"},
        {"a\xF8"
         "b\xFF"
         "c",
         "a°b\u00A0c"},
    };
    for (const auto& [cp437, utf8] : cases) EXPECT_EQ(cp437_to_utf8(cp437), utf8) << utf8;
    // Any text of printable bytes converts back to itself.
    std::string every;
    for (int round = 0; round < 3; ++round)
        for (int b = 0x20; b < 0x100; b += 1 + round) every.push_back(static_cast<char>(b));
    std::string back;
    ASSERT_TRUE(utf8_to_cp437(cp437_to_utf8(every), back));
    EXPECT_EQ(back, every);
}

TEST(Cp437, ConvertsOrRefuses) {
    struct Case {
        std::string in;
        bool valid;
        std::string out;
        int missing;
    };
    const Case cases[] = {
        {"Zürich", true, "Z\x81rich", 0},
        {"Łódź", true,
         "?\xA2"
         "d?",
         2},
        {"東京", true, "??", 2},
        {"😀!", true, "?!", 1},
        {"plain", true, "plain", 0},
        {"", true, "", 0},
        {"\xFF", false, "", 0},
        {"\xC3", false, "", 0},
        {"\xE2\x82", false, "", 0},
        {"\xC0\x80", false, "", 0},          // overlong NUL
        {"\xF4\x90\x80\x80", false, "", 0},  // beyond U+10FFFF
        {"\xED\xB0\x80", false, "", 0},      // surrogate
        {"a\x80", false, "", 0},             // continuation byte alone
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        int missing = -1;
        EXPECT_EQ(utf8_to_cp437(c.in, out, &missing), c.valid) << c.in;
        if (c.valid) {
            EXPECT_EQ(out, c.out) << c.in;
            EXPECT_EQ(missing, c.missing) << c.in;
        } else {
            EXPECT_EQ(out, "untouched") << c.in;
        }
    }
    EXPECT_TRUE(is_ascii("abc /\t"));
    EXPECT_FALSE(is_ascii("Z\x81rich"));
    EXPECT_EQ(cp437_byte(U'°'), 0xF8);
    EXPECT_EQ(cp437_byte(U'A'), 'A');
    EXPECT_EQ(cp437_byte(U'ã'), -1);
}

TEST(Cp437, DecodesOneSequenceAtATime) {
    struct Case {
        std::string text;
        std::size_t start;
        bool valid;
        char32_t code_point;
        std::size_t next;
    };
    const Case cases[] = {
        {"A", 0, true, U'A', 1},
        {"x\xC3\xA9y", 1, true, U'\u00E9', 3},
        {"\xE2\x82\xA7", 0, true, U'\u20A7', 3},
        {"\xF0\x9F\x98\x80", 0, true, U'\U0001F600', 4},
        {"\xF4\x8F\xBF\xBF", 0, true, U'\U0010FFFF', 4},
        {"ab", 2, false, 0, 2},                // nothing left
        {"\xC3", 0, false, 0, 0},              // cut short
        {"\xC3(", 0, false, 0, 0},             // no continuation byte
        {"\x80", 0, false, 0, 0},              // continuation byte alone
        {"\xC1\xBF", 0, false, 0, 0},          // overlong
        {"\xE0\x9F\xBF", 0, false, 0, 0},      // overlong
        {"\xED\xA0\x80", 0, false, 0, 0},      // surrogate
        {"\xF4\x90\x80\x80", 0, false, 0, 0},  // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::size_t i = c.start;
        char32_t code_point = 0;
        EXPECT_EQ(utf8_decode(c.text, i, code_point), c.valid) << c.text;
        EXPECT_EQ(code_point, c.code_point) << c.text;
        EXPECT_EQ(i, c.next) << c.text;
    }
}

}  // namespace
