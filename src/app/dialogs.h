// The three dialogs of the program as data: the List dialog of list mode, the Map Name dialog and
// the Sun Info dialog.
#pragma once

#include "platform/pal.h"

extern DialogHeader list_dialog;      // 640 x 200, items: 0 Cities, 1 Way Points, 2 tolerance
extern DialogHeader map_name_dialog;  // 220 x 40, item 0 the "Map Name: " field
extern DialogHeader sun_info_dialog;  // 545 x 180, 38 items

inline constexpr int list_item_cities = 0;
inline constexpr int list_item_waypoints = 1;
inline constexpr int list_item_delta = 2;
