/*
 * Pairs each glyph table with its cell size and picks one by code.
 */
#include "platform/screen/font.h"

#include "platform/pal.h"

namespace {

// Constant initialisation: the start-up tables in graphics.cpp already read both fonts through
// pal_font.
const PalFont normal_font{pal_font_normal, 10, 11, &font_normal_rows[0][0]};
const PalFont small_font{pal_font_small, 8, 8, &font_small_rows[0][0]};

}  // namespace

const PalFont& pal_font(int code) {
    return code == pal_font_small ? small_font : normal_font;
}
