// The letter code of world.dat as the reader decodes it: every letter's bits give the letter back,
// and every run of bits begins with exactly one code.
#include "cities/world_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bit_writer.h"
#include "world_encoder.h"

namespace {

// Bits handed out one at a time, counting how many were taken.
struct BitSource {
    std::string_view bits;
    std::size_t taken = 0;
    int operator()() {
        // Past the end the source gives zeros; the decoder must never get there.
        const char c = taken < bits.size() ? bits[taken] : '0';
        ++taken;
        return c == '1' ? 1 : 0;
    }
};

std::string shown(char letter) {
    return letter == '\0' ? std::string("end") : std::string(1, letter);
}

TEST(WorldCode, EveryLetterComesBackFromItsOwnBits) {
    std::set<char> letters;
    for (const WorldLetterCode& code : world_letter_codes) {
        SCOPED_TRACE(shown(code.letter));
        EXPECT_TRUE(letters.insert(code.letter).second) << "listed twice";
        BitSource source{code.bits};
        EXPECT_EQ(decode_world_letter(source), code.letter);
        EXPECT_EQ(source.taken, std::string_view(code.bits).size());
        EXPECT_STREQ(world_letter_bits(code.letter), code.bits);
    }
    // The 26 letters, blank, the six punctuation marks, the escape and the end.
    EXPECT_EQ(letters.size(), 35u);
    for (char c = 'a'; c <= 'z'; ++c) EXPECT_EQ(letters.count(c), 1u) << c;
}

TEST(WorldCode, EveryRunOfBitsBeginsWithExactlyOneCode) {
    std::size_t longest = 0;
    for (const WorldLetterCode& code : world_letter_codes)
        longest = std::max(longest, std::string_view(code.bits).size());
    ASSERT_EQ(longest, 12u);
    // Each of the 4096 runs of 12 bits: the decoder stops after the bits of the letter it gives,
    // and no other code is a beginning of the run.
    for (unsigned run = 0; run < (1u << longest); ++run) {
        std::string bits;
        for (std::size_t k = 0; k < longest; ++k)
            bits += (run >> (longest - 1 - k) & 1) ? '1' : '0';
        SCOPED_TRACE(bits);
        BitSource source{bits};
        const char letter = decode_world_letter(source);
        const char* own = world_letter_bits(letter);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(bits.substr(0, source.taken), own);
        int beginnings = 0;
        for (const WorldLetterCode& code : world_letter_codes)
            beginnings += bits.starts_with(code.bits) ? 1 : 0;
        EXPECT_EQ(beginnings, 1);
    }
}

TEST(WorldCode, TheEncoderWritesTheCodeTheReaderWalks) {
    for (const WorldLetterCode& code : world_letter_codes) {
        SCOPED_TRACE(shown(code.letter));
        BitWriter out;
        put_letter(out, code.letter);
        ASSERT_EQ(out.bit_count(), std::string_view(code.bits).size());
        std::string written;
        const std::vector<std::uint8_t> bytes = out.bytes();
        for (std::size_t k = 0; k < out.bit_count(); ++k)
            written += (bytes[k / 8] >> (7 - k % 8) & 1) ? '1' : '0';
        BitSource source{written};
        EXPECT_EQ(decode_world_letter(source), code.letter);
    }
    // A character with no code of its own goes in only through the escape.
    BitWriter out;
    EXPECT_THROW(put_letter(out, 'A'), std::runtime_error);
    EXPECT_THROW(put_letter(out, '7'), std::runtime_error);
}

TEST(WorldCode, CapitalsFollowCharactersUpToTheAtSign) {
    const std::pair<unsigned char, bool> cases[] = {
        {0, true},    {' ', true},  {'-', true},  {'9', true},   {'@', true},
        {'A', false}, {'a', false}, {'z', false}, {0x81, false}, {0xFF, false},
    };
    for (const auto& [previous, capital] : cases)
        EXPECT_EQ(world_letter_capitalised(previous), capital) << int{previous};
}

}  // namespace
