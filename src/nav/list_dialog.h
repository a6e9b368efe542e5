// The List dialog of list mode: the Cities list, the Way Points list and the way-point tolerance
// field, under the route report that shares its screen.
#pragma once

#include "platform/pal.h"

extern DialogHeader list_dialog;  // 640 x 200, items: 0 Cities, 1 Way Points, 2 tolerance

inline constexpr int list_item_cities = 0;
inline constexpr int list_item_waypoints = 1;
inline constexpr int list_item_delta = 2;
