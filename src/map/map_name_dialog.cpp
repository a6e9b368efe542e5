#include "map/map_name_dialog.h"

#include <iterator>

namespace {

DialogItem map_name_items[] = {
    // Ten characters wide, so at most nine can be typed.
    {.x = 5, .y = 10, .width = -10, .height = 14, .label = "Map Name: ", .kind = IhEdit},
};

}  // namespace

DialogHeader map_name_dialog = {.width = 220,
                                .height = 40,
                                .initial_focus = 0,
                                .item_count = static_cast<int16_t>(std::size(map_name_items)),
                                .items = map_name_items,
                                .handler = PalDlgHandler};
