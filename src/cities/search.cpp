#include "cities/search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cities/city_table.h"
#include "shell/helpers.h"

namespace {

constexpr int char_tab = 0x09;
constexpr int char_backspace = 0x08;
constexpr int char_esc = 0x1B;
constexpr int code_shift_tab = 0x0F00;

bool is_search_key(int key) {
    return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || key == ' ' || key == '.' ||
           key == char_backspace || key == char_tab || key == char_esc || key == code_shift_tab;
}

// Both characters are folded with AND 0x5F: lower case equals upper case and a blank equals the
// terminator. The name's terminator takes part in the comparison like a character, but nothing
// after it is read, so a name shorter than the text minus one position cannot match.
bool name_matches(const char* name, const char* text, int n) {
    if (name == nullptr) name = "";
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const unsigned char t = static_cast<unsigned char>(text[i]);
        if ((c & 0x5F) != (t & 0x5F)) return false;
        if (c == 0 && i < n - 1) return false;
    }
    return true;
}

bool entry_matches(int index, const char* text, int n, int16_t search_by_city) {
    const char* name = search_by_city != 0 ? CityTable[index].name : city_country(index);
    return name_matches(name, text, n);
}

// False when the entry's city name cannot match a text of n characters beginning with first
// (folded with AND 0x5F): its first character differs. A quick look before the whole comparison,
// for the scans of the city names; the names of countries are left to the comparison.
bool may_match(int index, unsigned char first, int n, int16_t search_by_city) {
    if (n == 0 || search_by_city == 0) return true;
    const char* name = CityTable[index].name;
    const unsigned char c = name != nullptr ? static_cast<unsigned char>(name[0]) : 0;
    return (c & 0x5F) == first;
}

}  // namespace

bool search_entry_matches(int index, const char* text, int16_t search_by_city) {
    return entry_matches(index, text, static_cast<int>(std::strlen(text)), search_by_city);
}

int edit_search_text(char* search_text, int key) {
    int length = static_cast<int>(std::strlen(search_text));
    if (key == char_backspace) {
        if (length > 0) search_text[--length] = '\0';
    } else if (key == char_esc) {
        length = 0;
        search_text[0] = '\0';
    } else if (key == char_tab || key == code_shift_tab) {
        // Stepping between matches leaves the text alone.
    } else if (length < search_text_max) {
        search_text[length++] = static_cast<char>(key);
        search_text[length] = '\0';
    } else {
        ring_bell();
    }
    return length;
}

void incremental_search(int16_t& selected_city, CitySearch& search, int key, int16_t city_count,
                        int16_t search_by_city) {
    char* search_text = search.text;
    int16_t& last_match = search.last_match;
    // In list mode Tab and Shift-Tab move the dialog's focus, so "+" and "-" step instead.
    if (key == '+') key = char_tab;
    if (key == '-') key = code_shift_tab;
    if (!is_search_key(key)) return;

    int start = 0;
    if (key == char_tab) {
        ++last_match;
        start = last_match;
    } else if (key == code_shift_tab) {
        --last_match;
        start = last_match;
    }

    const int n = edit_search_text(search_text, key);
    // Never scan past the table, whatever count the caller holds.
    const int count = city_count < city_table_size ? city_count : city_table_size;
    const unsigned char first = static_cast<unsigned char>(search_text[0]) & 0x5F;

    if (key == code_shift_tab) {
        for (int i = start < count ? start : count - 1; i >= 0; --i) {
            if (may_match(i, first, n, search_by_city) &&
                entry_matches(i, search_text, n, search_by_city)) {
                selected_city = static_cast<int16_t>(i);
                last_match = static_cast<int16_t>(i);
                return;
            }
        }
        ++last_match;
        ring_bell();
        return;
    }

    int from = start < 0 ? 0 : start;
    // No city name before the first with the text's initial can match it.
    if (n > 0 && search_by_city != 0) from = std::max(from, first_row_with_initial(first));
    for (int i = from; i < count; ++i) {
        if (may_match(i, first, n, search_by_city) &&
            entry_matches(i, search_text, n, search_by_city)) {
            selected_city = static_cast<int16_t>(i);
            last_match = static_cast<int16_t>(i);
            return;
        }
    }
    if (key == char_tab) {
        --last_match;
    } else {
        const std::size_t length = std::strlen(search_text);
        if (length > 0) search_text[length - 1] = '\0';
    }
    ring_bell();
}

void reset_search(CitySearch& search) {
    search = CitySearch{};
}
