/*
 * Static data for a 640 by 200 dialog of two lists and an edit field, which the route report fills
 * and selects by item index.
 */
#include "nav/list_dialog.h"

#include <iterator>

namespace {

// The order must match ListItem, whose values the report passes as item indexes.
DialogItem list_items[] = {
    {.x = 3, .y = 60, .width = 180, .height = 114, .label = "&Cities", .kind = IhList},
    {.x = 190, .y = 60, .width = 180, .height = 114, .label = "&Way Points", .kind = IhList},
    // Five characters wide, so at most four can be typed.
    {.x = 390, .y = 112, .width = -5, .height = 14, .label = "Way &Pt Delta: ", .kind = IhEdit},
};

}  // namespace

// The item count follows the array's size; ListItem must be extended by hand.
DialogHeader list_dialog = {.width = 640,
                            .height = 200,
                            .initial_focus = 0,
                            .item_count = static_cast<int16_t>(std::size(list_items)),
                            .items = list_items,
                            .handler = PalDlgHandler};
