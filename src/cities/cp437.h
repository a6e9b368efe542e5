// Text in UTF-8 turned into the palmtop's code page 437, for names that come from host files.
#pragma once

#include <string>
#include <string_view>

// True when every byte of the text is below 0x80.
bool is_ascii(std::string_view text);

// When the text is valid UTF-8, writes its code page 437 form to out (a character the code page
// lacks becomes "?", and *missing, when given, counts them) and returns true. Otherwise returns
// false and leaves out alone.
bool utf8_to_cp437(std::string_view text, std::string& out, int* missing = nullptr);

// The code page 437 byte of a Unicode code point, or -1 when the code page has no such character.
// Code points below 0x80 are their own byte.
int cp437_byte(char32_t code_point);
