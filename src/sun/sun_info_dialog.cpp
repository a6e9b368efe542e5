/*
 * Builds the static description of the Sun Info dialog: the position, size, text and handler of
 * its items, and the header the dialog calls are given. The layout is written once as a table that
 * pairs each item with its SunInfoItem value, checked at compile time, then stripped to the plain
 * item array the header points to. An item's index in that array is its identity: the dialog code
 * sets texts and recognises pressed buttons by the same numbers.
 */
#include "sun/sun_info_dialog.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace {

// Labels are 10 pixels high with their text left-aligned; buttons are 16 pixels high with their
// text centred.
constexpr DialogItem label(int16_t x, int16_t y, int16_t width, const char* text) {
    return DialogItem{.x = x,
                      .y = y,
                      .width = width,
                      .height = 10,
                      .flags = item_left_aligned,
                      .label = text,
                      .kind = IhLabel};
}

// Members not named in the initializer, such as flags, keep their defaults. The named ones must
// stay in the order DialogItem declares them.
constexpr DialogItem button(int16_t x, int16_t y, int16_t width, const char* text) {
    return DialogItem{
        .x = x, .y = y, .width = width, .height = 16, .label = text, .kind = IhButton};
}

// Each item with its place in SunInfoItem, which the program and the tests name it by; the
// checks below keep the two in the same order.
struct PlacedItem {
    SunInfoItem place;
    DialogItem item;
};

// Items with an empty text are filled in while the dialog runs. In the two rows of times the first
// item spans x 120 to 320 and so lies under the second (190 to 250) and the third (260 to 320);
// changing its width affects the drawing order in show_times. Two buttons read "+m" and two "-m",
// month and five minutes, so only the item value tells them apart.
constexpr PlacedItem placed_items[] = {
    {sun_item_city_label, label(10, 5, 90, "City    :")},
    {sun_item_country_label, label(10, 19, 90, "Country :")},
    {sun_item_city, label(120, 5, 200, "")},
    {sun_item_country, label(120, 19, 200, "")},
    {sun_item_longitude_label, label(10, 33, 90, "Long    :")},
    {sun_item_longitude, label(120, 33, 80, "")},
    {sun_item_latitude, label(290, 33, 80, "")},
    {sun_item_latitude_label, label(230, 33, 50, "Lat :")},
    {sun_item_times_heading, label(130, 51, 210, "Rise   Set  Day len")},
    {sun_item_sun_label, label(10, 65, 90, "Sun     :")},
    {sun_item_sunrise, label(120, 65, 200, "")},
    {sun_item_sunset, label(190, 65, 60, "")},
    {sun_item_day_length, label(260, 65, 60, "")},
    {sun_item_civil_label, label(10, 79, 90, "Civil   :")},
    {sun_item_civil_begin, label(120, 79, 200, "")},
    {sun_item_civil_end, label(190, 79, 60, "")},
    {sun_item_civil_length, label(260, 79, 60, "")},
    {sun_item_position_heading, label(220, 97, 80, "Azimuth  Altitude")},
    {sun_item_position_label, label(10, 111, 200, "Current Position :")},
    {sun_item_position, label(210, 111, 200, "")},
    {sun_item_clock_line, label(140, 129, 300, "")},
    {sun_item_zone_line, label(10, 143, 430, "")},
    {sun_item_close, button(460, 145, 70, "Close")},
    {sun_item_year_forward, button(440, 5, 40, "+y")},
    {sun_item_year_back, button(490, 5, 40, "-y")},
    {sun_item_month_forward, button(440, 25, 40, "+m")},
    {sun_item_month_back, button(490, 25, 40, "-m")},
    {sun_item_week_forward, button(440, 45, 40, "+w")},
    {sun_item_week_back, button(490, 45, 40, "-w")},
    {sun_item_day_forward, button(440, 65, 40, "+d")},
    {sun_item_day_back, button(490, 65, 40, "-d")},
    {sun_item_hour_forward, button(440, 85, 40, "+h")},
    {sun_item_hour_back, button(490, 85, 40, "-h")},
    {sun_item_five_minutes_forward, button(440, 105, 40, "+m")},
    {sun_item_five_minutes_back, button(490, 105, 40, "-m")},
    {sun_item_rise_set, button(440, 125, 40, "R/S")},
    {sun_item_now, button(490, 125, 40, "Now")},
    {sun_item_local_time_label, label(10, 129, 300, "Local Time :")},
};

// The order check walks only the rows present, so it would not notice rows missing at the end.
static_assert(std::size(placed_items) == sun_item_count, "an item for every SunInfoItem");

// With sunrise and sunset swapped, for example, row 10 would hold place 11 and the build would
// stop.
constexpr bool in_item_order() {
    for (std::size_t i = 0; i < std::size(placed_items); ++i)
        if (placed_items[i].place != static_cast<int>(i)) return false;
    return true;
}
static_assert(in_item_order(), "the items in the order of SunInfoItem");

constexpr std::array<DialogItem, sun_item_count> item_list() {
    std::array<DialogItem, sun_item_count> items{};
    for (std::size_t i = 0; i < items.size(); ++i) items[i] = placed_items[i].item;
    return items;
}

// Static storage keeps the pointer in the header below valid for the whole run.
std::array<DialogItem, sun_item_count> sun_info_items = item_list();
}  // namespace

// The size leaves a margin around the items: the right-hand buttons end at x 530 and Close ends at
// y 161.
DialogHeader sun_info_dialog = {.width = 545,
                                .height = 180,
                                .initial_focus = 0,
                                .item_count = static_cast<int16_t>(std::size(sun_info_items)),
                                .items = sun_info_items.data(),
                                .handler = PalDlgHandler};
