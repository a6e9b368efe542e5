// Where the Sun Info dialog opens over the list screen and which of its items make up each row of
// times, named once for the display and the tests. The items' own places are in the dialog's data
// (src/sun/sun_info_dialog.cpp), their numbers in src/sun/sun_info_dialog.h.
#pragma once

#include "platform/pal.h"
#include "sun/sun_info_dialog.h"

// A row of times: the first time, the second and the length between them. The first item is as
// wide as the row, so that a message for a day without the event can stand across all three.
struct SunTimesItems {
    SunInfoItem first;
    SunInfoItem second;
    SunInfoItem length;
};

struct SunInfoLayout {
    // The dialog's top edge, just under the title bar; across the screen it is centred
    // (sun_info_left).
    int top;
    const char* title;
    SunTimesItems sun_row;    // sunrise, sunset, day length
    SunTimesItems civil_row;  // civil twilight begins, ends, its length
};

inline constexpr SunInfoLayout sun_info_layout{
    .top = 15,
    .title = "Sun Info",
    .sun_row = {sun_item_sunrise, sun_item_sunset, sun_item_day_length},
    .civil_row = {sun_item_civil_begin, sun_item_civil_end, sun_item_civil_length},
};

// The dialog's left edge: centred across the screen.
inline int sun_info_left() {
    return (pal_screen_width - sun_info_dialog.width) / 2;
}
