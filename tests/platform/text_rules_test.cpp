// White space and letter case as every reader of text takes them: the C library's rules in its
// own locale for ASCII, and bytes of the upper half left alone.
#include "platform/host/text_rules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string_view>

namespace {

TEST(TextRules, BlanksAreTheWhiteSpaceOfTheCLibrary) {
    // The program never changes the locale: these are the C locale's rules.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(is_blank(c), std::isspace(b) != 0) << b;
    }
}

TEST(TextRules, OnlyAsciiCapitalsAreMadeSmall) {
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const int expected = b < 0x80 ? std::tolower(b) : b;
        EXPECT_EQ(static_cast<unsigned char>(ascii_lower(c)), expected) << b;
    }
    // Code page 437 has both cases of some letters (0x80 C cedilla, 0x87 c cedilla): they stay
    // apart.
    EXPECT_FALSE(same_letter_ignoring_case('\x80', '\x87'));
}

TEST(TextRules, TextsCompareLetterByLetter) {
    struct Case {
        std::string_view a, b;
        bool same;
    };
    const Case cases[] = {
        {"Alt+", "alt+", true},   {"PgDn", "PGDN", true},    {"", "", true},
        {"key", "keys", false},   {"keys", "key", false},    {"wait", "wajt", false},
        {"Z\x81", "z\x81", true}, {"Z\x81", "Z\x9A", false}, {"a b", "A\tB", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(same_text_ignoring_case(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(same_text_ignoring_case(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

}  // namespace
