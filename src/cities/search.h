// The incremental city search: typed letters select the first city (or country) that begins with
// the text; Tab / Shift-Tab ("+" / "-") step between matches.
#pragma once

#include <cstdint>

inline constexpr int search_text_max = 80;  // characters, plus the terminating NUL

// The search's memory, kept by whoever runs a search (the main loop): the text typed so far and
// the entry it last matched, where Tab and Shift-Tab continue.
struct CitySearch {
    char text[search_text_max + 1] = {};
    int16_t last_match = 0;
};

void incremental_search(int16_t& selected_city, CitySearch& search, int key, int16_t city_count,
                        int16_t search_by_city);
int edit_search_text(char* search_text, int key);
// True when table entry index matches the text as the search compares them: its name (or with
// search_by_city zero its country's name) begins with the text, letter case folded.
bool search_entry_matches(int index, const char* text, int16_t search_by_city);
// An empty text and last_match 0, as a search starts.
void reset_search(CitySearch& search);
