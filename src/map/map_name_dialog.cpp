#include "map/map_name_dialog.h"

#include <cstddef>

namespace {

// Per-item state size of the edit field.
constexpr int16_t edit_state = 26;

DialogItem map_name_items[] = {
    // Ten characters wide, so at most nine can be typed.
    {5, 10, -10, 14, 0, "Map Name: ", nullptr, IhEdit, edit_state, nullptr},
};

template <std::size_t N>
constexpr int16_t count_of(const DialogItem (&)[N]) {
    return static_cast<int16_t>(N);
}

}  // namespace

DialogHeader map_name_dialog = {
    220, 40, 0, 0,      count_of(map_name_items), map_name_items, PalDlgHandler, nullptr,
    0,   0,  0, nullptr};
