#include "map/map_name_dialog.h"

#include <iterator>

namespace {

DialogItem map_name_items[] = {
    // Ten characters wide, so at most nine can be typed. Tab walks through the maps: the
    // pointer's wheel does the same, and a double click loads the map named, as Enter does.
    {.x = 5,
     .y = 10,
     .width = -10,
     .height = 14,
     .flags = item_pointer_keys,
     .label = "Map Name: ",
     .kind = IhEdit},
};

}  // namespace

DialogHeader map_name_dialog = {.width = 220,
                                .height = 40,
                                .initial_focus = 0,
                                .item_count = static_cast<int16_t>(std::size(map_name_items)),
                                .items = map_name_items,
                                .handler = PalDlgHandler};
