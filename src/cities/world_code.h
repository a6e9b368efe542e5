// The layout of world.dat, shared by its reader (world_reader.cpp) and its encoder (worldenc):
// the widths of the record fields, the prefix code of the letters and the digit alphabet.
//
// The file is one stream of bits, most significant bit of each byte first: a 16-bit entry count,
// then the records. A record is a 9-bit country reference (world_new_country: the record starts a
// country and carries its name and digit string next), the city name, the city's digit string,
// the standard GMT offset in minutes (12 bits), one unused bit, the longitude and the latitude in
// thirds of a degree (12 and 11 bits) and the daylight-saving rule as one letter of the code.
// Numbers of fewer than 16 bits are two's complement.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr int world_count_bits = 16;
inline constexpr int world_reference_bits = 9;
inline constexpr int world_new_country = 511;  // the reference of a record that starts a country
inline constexpr int world_gmt_minutes_bits = 12;
inline constexpr int world_unused_bits = 1;
inline constexpr int world_longitude_bits = 12;
inline constexpr int world_latitude_bits = 11;

// A text or digit string holds at most this many characters before its end code.
inline constexpr int world_max_text = 99;

// Digit strings: 4-bit codes into this alphabet; the code 15 ends the string.
inline constexpr int world_digit_bits = 4;
inline constexpr std::string_view world_digit_alphabet = "0123456789#*/ ,";
inline constexpr unsigned world_digit_end = 15;

// The prefix code of the texts: the bits of each character, first bit first. The letters are
// lower case; a text makes a letter a capital after a character of 0x40 or less. The escape code
// (under '!') is followed by 8 bits of the byte itself; the code under 0 ends a text. The code is
// complete: every sequence of bits begins with exactly one of these codes.
struct WorldLetterCode {
    char letter;
    const char* bits;
};

// A letter of the code after a character of 0x40 or less (the start of the text, a blank,
// punctuation, a digit) stands for its capital.
constexpr bool world_letter_capitalised(unsigned char previous) {
    return previous <= 0x40;
}

inline constexpr char world_escape_letter = '!';
inline constexpr int world_escaped_byte_bits = 8;
inline constexpr char world_end_letter = '\0';

inline constexpr WorldLetterCode world_letter_codes[] = {
    {'!', "00000"},      {'(', "000010000000"}, {')', "000010000001"}, {'\'', "00001000001"},
    {'-', "0000100001"}, {'q', "000010001"},    {'.', "000010010"},    {'x', "000010011"},
    {'y', "0000101"},    {'k', "000011"},       {'i', "0001"},         {'a', "001"},
    {'s', "01000"},      {'l', "01001"},        {'v', "0101000"},      {'j', "01010010"},
    {'z', "01010011"},   {'p', "010101"},       {'g', "010110"},       {'h', "010111"},
    {'n', "0110"},       {' ', "01110"},        {'t', "01111"},        {'m', "10000"},
    {'u', "10001"},      {'o', "1001"},         {'e', "1010"},         {'w', "1011000"},
    {'f', "1011001"},    {',', "101101"},       {'d', "10111"},        {'\0', "110"},
    {'r', "1110"},       {'b', "11110"},        {'c', "11111"},
};

// The code as a binary tree for decoding one bit at a time. Node 0 is the root; child[node][bit]
// is the next node, or, when negative, a leaf: the letter world_code_leaf_letter gives.
struct WorldCodeTree {
    static constexpr std::size_t letters = std::size(world_letter_codes);
    // A complete prefix code of n letters has n - 1 inner nodes.
    std::array<std::array<int16_t, 2>, letters - 1> child{};
    bool complete = false;  // every code fits and every branch ends in a letter
};

constexpr char world_code_leaf_letter(int16_t leaf) {
    return static_cast<char>(static_cast<unsigned char>(-leaf - 1));
}

constexpr WorldCodeTree make_world_code_tree() {
    constexpr int16_t open = INT16_MIN;  // a branch no code has reached yet
    WorldCodeTree tree;
    for (auto& node : tree.child) node = {open, open};
    std::size_t nodes = 1;
    for (const WorldLetterCode& code : world_letter_codes) {
        const std::string_view bits = code.bits;
        std::size_t node = 0;
        for (std::size_t k = 0; k < bits.size(); ++k) {
            if (bits[k] != '0' && bits[k] != '1') return tree;
            int16_t& next = tree.child[node][bits[k] == '1' ? 1 : 0];
            if (k + 1 == bits.size()) {
                if (next != open) return tree;  // a code that another code begins with
                next = static_cast<int16_t>(-1 - static_cast<unsigned char>(code.letter));
            } else {
                if (next == open) {
                    if (nodes == tree.child.size()) return tree;
                    next = static_cast<int16_t>(nodes++);
                }
                if (next < 0) return tree;  // runs through another code
                node = static_cast<std::size_t>(next);
            }
        }
    }
    for (std::size_t node = 0; node < nodes; ++node) {
        if (tree.child[node][0] == open || tree.child[node][1] == open) return tree;
    }
    tree.complete = nodes == tree.child.size();
    return tree;
}

inline constexpr WorldCodeTree world_code_tree = make_world_code_tree();
static_assert(world_code_tree.complete,
              "the letter code of world.dat must be a complete prefix code");

// One letter of the code, taking bits from next_bit (a callable giving 0 or 1) until a leaf.
template <typename NextBit>
char decode_world_letter(NextBit&& next_bit) {
    int16_t node = 0;
    for (;;) {
        node = world_code_tree.child[static_cast<std::size_t>(node)][next_bit() != 0 ? 1 : 0];
        if (node < 0) return world_code_leaf_letter(node);
    }
}

// The bits of a character's own code, or null when it has none.
constexpr const char* world_letter_bits(char c) {
    for (const WorldLetterCode& code : world_letter_codes) {
        if (code.letter == c) return code.bits;
    }
    return nullptr;
}
