// Reading the screens' boxes by the names of their layout tables (src/nav/route_report_layout.h,
// src/map/map_mode_layout.h; the Sun Info dialog's in support/sun_boxes.h): in-process from the
// screen, or as a "read" step of a key script for the program.
#pragma once

#include <string>

#include "platform/pal.h"
#include "platform/scripting/screen_reader.h"
#include "shell/screen_frame.h"

// The text the screen shows in the box (trailing blanks dropped).
inline std::string read_box(const TextBox& box) {
    return pal_read_text(box.x, box.y, box.width, pal_font_normal);
}

// The key-script step that reads the box, with a blank either side.
inline std::string read_step(const TextBox& box) {
    return " read " + std::to_string(box.x) + " " + std::to_string(box.y) + " " +
           std::to_string(box.width) + " ";
}
