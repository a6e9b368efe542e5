// The List dialog of list mode: the Cities list, the Way Points list and the way-point tolerance
// field, under the route report that shares its screen.
#pragma once

#include "platform/pal.h"

extern DialogHeader list_dialog;  // 640 x 200, the items below

// The items of the List dialog, in the order of its data.
enum ListItem : int {
    list_item_cities,     // the Cities list
    list_item_waypoints,  // the Way Points list
    list_item_delta,      // the way-point tolerance field
    list_item_count,
};
