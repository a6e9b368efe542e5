// Reading the screens' boxes by the names of their layout tables (src/nav/route_report_layout.h,
// src/map/map_mode_layout.h, src/sun/sun_info_layout.h): in-process from the screen, or as a
// "read" step of a key script for the program.
#pragma once

#include <string>

#include "platform/pal.h"
#include "platform/scripting/screen_reader.h"
#include "shell/screen_frame.h"
#include "sun/sun_info_dialog.h"
#include "sun/sun_info_layout.h"

// The text the screen shows in the box (trailing blanks dropped).
inline std::string read_box(const TextBox& box) {
    return pal_read_text(box.x, box.y, box.width, pal_font_normal);
}

// The key-script step that reads the box, with a blank either side.
inline std::string read_step(const TextBox& box) {
    return " read " + std::to_string(box.x) + " " + std::to_string(box.y) + " " +
           std::to_string(box.width) + " ";
}

// Where an item of the open Sun Info dialog stands on the screen: the item's own rectangle from
// the dialog's data, at the dialog's place.
inline TextBox sun_item_box(SunInfoItem item) {
    const DialogItem& it = sun_info_dialog.items[item];
    return TextBox{sun_info_left() + it.x, sun_info_layout.top + it.y, it.width};
}

// The first item of a row of times covers the other two; its own time ends where the second
// begins.
inline TextBox sun_first_time_box(const SunTimesItems& row) {
    TextBox box = sun_item_box(row.first);
    box.width = sun_info_dialog.items[row.second].x - sun_info_dialog.items[row.first].x;
    return box;
}
