// Figures written as printf writes "%W.Df", without printf: the route report and the answers write
// a handful of figures for every way point, and printf's exact decimal expansion costs far more
// than the figures themselves. The text is the same, byte for byte.
#pragma once

#include <cstddef>

// Writes value as std::snprintf(out, size, "%*.*f", width, decimals, value) writes it (decimals 0
// to 3, width 0 or more): the same digits, rounded the same way (to nearest, a tie to the even
// digit, from the exact binary value), the same sign ("-0" for a negative value that rounds to
// zero), the same padding; cut to size - 1 characters and ended by a zero byte when size > 0.
// Returns the length of the whole text, as snprintf does.
int fixed_text(char* out, std::size_t size, double value, int decimals, int width = 0);
