// Text in UTF-8 turned into the palmtop's code page 437: names that come from host files, and the
// characters the window's keyboard types.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Decodes the one UTF-8 sequence at text[i] into code_point and moves i past it. False, with i and
// code_point unchanged, when the sequence is malformed or cut short, overlong, a surrogate or
// beyond U+10FFFF.
bool utf8_decode(std::string_view text, std::size_t& i, char32_t& code_point);

// True when every byte of the text is below 0x80.
bool is_ascii(std::string_view text);

// When the text is valid UTF-8, writes its code page 437 form to out (a character the code page
// lacks becomes "?", and *missing, when given, counts them) and returns true. Otherwise returns
// false and leaves out alone.
bool utf8_to_cp437(std::string_view text, std::string& out, int* missing = nullptr);

// The code page 437 byte of a Unicode code point, or -1 when the code page has no such character.
// Code points below 0x80 are their own byte.
int cp437_byte(char32_t code_point);
