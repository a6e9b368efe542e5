// The text the screen shows, for a reader that cannot see its pixels (the browser page's region
// for screen readers). Every text drawn with PalText is noted with its place and font; the text
// of the screen is then the noted texts that the screen still shows there (read back from the
// pixels with the screen reader, so that whatever has been drawn over since drops out), in
// reading order: the lines from top to bottom, each from left to right.
#pragma once

#include <string>
#include <string_view>

struct Framebuffer;

// Notes a text drawn at (x, y) in the font (code page 437). A later text at the same place and in
// the same font takes the place of the earlier one.
void pal_note_text(int x, int y, int font, std::string_view text);

// Forgets every noted text (the screen was cleared).
void pal_forget_texts();

// The noted texts still on the screen fb, in code page 437, the lines separated by '\n': one line
// per row of texts, or per column where texts of one row stand far apart; texts closer than a
// cell are one word, a few cells apart words with a blank between; blank texts are left out. A
// text of the normal font shown in paper on ink (a list's selected row) is followed by
// " (selected)".
std::string pal_screen_text(const Framebuffer& fb);
