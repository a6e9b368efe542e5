#include "sun/sun_info_dialog.h"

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

constexpr DialogItem button(int16_t x, int16_t y, int16_t width, const char* text) {
    return DialogItem{
        .x = x, .y = y, .width = width, .height = 16, .label = text, .kind = IhButton};
}

DialogItem sun_info_items[] = {
    label(10, 5, 90, "City    :"),               // 0
    label(10, 19, 90, "Country :"),              // 1
    label(120, 5, 200, ""),                      // 2 city name
    label(120, 19, 200, ""),                     // 3 country name
    label(10, 33, 90, "Long    :"),              // 4
    label(120, 33, 80, ""),                      // 5 longitude
    label(290, 33, 80, ""),                      // 6 latitude
    label(230, 33, 50, "Lat :"),                 // 7
    label(130, 51, 210, "Rise   Set  Day len"),  // 8
    label(10, 65, 90, "Sun     :"),              // 9
    label(120, 65, 200, ""),                     // 10 sunrise, or above / below horizon
    label(190, 65, 60, ""),                      // 11 sunset
    label(260, 65, 60, ""),                      // 12 day length
    label(10, 79, 90, "Civil   :"),              // 13
    label(120, 79, 200, ""),                     // 14 civil twilight begins
    label(190, 79, 60, ""),                      // 15 civil twilight ends
    label(260, 79, 60, ""),                      // 16 civil day length
    label(220, 97, 80, "Azimuth  Altitude"),     // 17
    label(10, 111, 200, "Current Position :"),   // 18
    label(210, 111, 200, ""),                    // 19 azimuth and altitude
    label(140, 129, 300, ""),                    // 20 clock line
    label(10, 143, 430, ""),                     // 21 zone line
    button(460, 145, 70, "Close"),               // 22
    button(440, 5, 40, "+y"),                    // 23
    button(490, 5, 40, "-y"),                    // 24
    button(440, 25, 40, "+m"),                   // 25
    button(490, 25, 40, "-m"),                   // 26
    button(440, 45, 40, "+w"),                   // 27
    button(490, 45, 40, "-w"),                   // 28
    button(440, 65, 40, "+d"),                   // 29
    button(490, 65, 40, "-d"),                   // 30
    button(440, 85, 40, "+h"),                   // 31
    button(490, 85, 40, "-h"),                   // 32
    button(440, 105, 40, "+m"),                  // 33
    button(490, 105, 40, "-m"),                  // 34
    button(440, 125, 40, "R/S"),                 // 35
    button(490, 125, 40, "Now"),                 // 36
    label(10, 129, 300, "Local Time :"),         // 37
};

}  // namespace

DialogHeader sun_info_dialog = {.width = 545,
                                .height = 180,
                                .initial_focus = 0,
                                .item_count = static_cast<int16_t>(std::size(sun_info_items)),
                                .items = sun_info_items,
                                .handler = PalDlgHandler};
