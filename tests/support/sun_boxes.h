// The boxes of the open Sun Info dialog, found from its items (src/sun/sun_info_dialog.h) and its
// place (src/sun/sun_info_layout.h), for reading them as support/screen_boxes.h reads any box.
#pragma once

#include "sun/sun_info_dialog.h"
#include "sun/sun_info_layout.h"
#include "support/screen_boxes.h"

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
