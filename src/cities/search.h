// The incremental city search: typed letters select the first city (or country) that begins with
// the text; Tab / Shift-Tab ("+" / "-") step between matches.
#pragma once

#include <cstdint>

inline constexpr int search_text_max = 80;  // characters, plus the terminating NUL

// Where the search last matched; Tab and Shift-Tab continue from here.
extern int16_t last_match;

void incremental_search(int16_t& selected_city, char* search_text, int key, int16_t city_count,
                        int16_t search_by_city);
int edit_search_text(char* search_text, int key);
// True when table entry index matches the text as the search compares them: its name (or with
// search_by_city zero its country's name) begins with the text, letter case folded.
bool search_entry_matches(int index, const char* text, int16_t search_by_city);
void reset_search();  // last_match = 0 (tests)
