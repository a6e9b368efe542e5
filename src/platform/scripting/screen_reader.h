// Reads the text of a one-line box back from the screen pixels: the same reader serves the
// headless `read` token and the tests.
#pragma once

#include <string>

struct Framebuffer;

// The text of the box at (x, y) of width w in the given font (0x0A0B or 0x0808). Glyphs are found
// wherever they start in the box, ink on paper or inverted; a gap of one advance reads as a blank;
// unknown cells read as '?'; trailing blanks are dropped. Bytes are code page 437.
std::string read_screen_text(const Framebuffer& fb, int x, int y, int w, int font);

// The same on the palmtop services' screen.
std::string pal_read_text(int x, int y, int w, int font);
