// The screen frame: the title bar text, the key bar and the one-line text box every line of text
// goes through. The labels of each screen's keys live in that screen's key table (app/mode_keys).
#pragma once

extern const char* const title_text;

// A one-line box of normal-font text: its top-left corner and its width in pixels. The screens'
// layout tables name their boxes with it.
struct TextBox {
    int x;
    int y;
    int width;
};

// The rows of a text box below its top row: a box covers (x, y)-(x + width, y + text_box_rows).
inline constexpr int text_box_rows = 10;

// Erases the box (x, y)-(x + width, y + text_box_rows) and writes text in it, clipped to the box.
// Leaves the rule at replace and the colour at ink.
void draw_text_box(int x, int y, int width, const char* text);
void draw_text_box(const TextBox& box, const char* text);

// Draws the key bar with the labels of F1 ... F10 and selects the normal font again.
void show_key_bar(const char* const labels[10]);

// Forgets what the frame keeps between calls (the last drawing of every text box), as at the
// start: for a second run in the same process and for tests.
void reset_screen_frame();
