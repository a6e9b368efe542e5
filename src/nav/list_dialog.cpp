#include "nav/list_dialog.h"

#include <cstddef>

namespace {

// Per-item state sizes of the controls.
constexpr int16_t list_state = 40;
constexpr int16_t edit_state = 26;

DialogItem list_items[] = {
    {3, 60, 180, 114, 0, "&Cities", nullptr, IhList, list_state, nullptr},
    {190, 60, 180, 114, 0, "&Way Points", nullptr, IhList, list_state, nullptr},
    // Five characters wide, so at most four can be typed.
    {390, 112, -5, 14, 0, "Way &Pt Delta: ", nullptr, IhEdit, edit_state, nullptr},
};

template <std::size_t N>
constexpr int16_t count_of(const DialogItem (&)[N]) {
    return static_cast<int16_t>(N);
}

}  // namespace

DialogHeader list_dialog = {
    640, 200, 0, 0, count_of(list_items), list_items, PalDlgHandler, nullptr, 0, 0, 0, nullptr};
