// What counts as white space and what as the same letter, for every reader of text: the key
// scripts, the file search, the key names, the dialogs' hot letters and the program's own files.
// Only ASCII letters have a case; bytes of 0x80 and above are letters of code page 437 and are
// left as they are.
#pragma once

#include <cstddef>
#include <string_view>

// White space as the C library's number and word readers skip it: blank, tab, line feed, carriage
// return, vertical tab and form feed.
constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// An ASCII capital made small; every other byte as it is.
constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal once ASCII capitals are made small.
constexpr bool same_letter_ignoring_case(char a, char b) {
    return ascii_lower(a) == ascii_lower(b);
}

constexpr bool same_text_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_letter_ignoring_case(a[i], b[i])) return false;
    }
    return true;
}
