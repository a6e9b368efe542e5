// The Sun Info dialog as data: 38 labels and buttons; the labels with no text get theirs from the
// Sun Info display.
#pragma once

#include "platform/pal.h"

extern DialogHeader sun_info_dialog;  // 545 x 180, the items below

// The items of the Sun Info dialog, in the order of its data. The labels without "_label" (and
// the clock and zone lines) are the ones the display fills; the buttons' numbers are what the
// dialog returns when one is pressed.
enum SunInfoItem : int {
    sun_item_city_label,       // "City    :"
    sun_item_country_label,    // "Country :"
    sun_item_city,             // the city's name
    sun_item_country,          // its country
    sun_item_longitude_label,  // "Long    :"
    sun_item_longitude,        // east positive
    sun_item_latitude,
    sun_item_latitude_label,  // "Lat :"
    sun_item_times_heading,   // "Rise   Set  Day len"
    sun_item_sun_label,       // "Sun     :"
    // The Sun row. The sunrise label is as wide as the row: "Sun below horizon" and "Sun above
    // horizon" are written in it across the places of the other two.
    sun_item_sunrise,
    sun_item_sunset,
    sun_item_day_length,
    sun_item_civil_label,  // "Civil   :"
    // The civil twilight row, laid out like the Sun row.
    sun_item_civil_begin,
    sun_item_civil_end,
    sun_item_civil_length,
    sun_item_position_heading,  // "Azimuth  Altitude"
    sun_item_position_label,    // "Current Position :"
    sun_item_position,          // azimuth and altitude
    sun_item_clock_line,        // the shown moment
    sun_item_zone_line,         // the zone in force
    sun_item_close,             // "Close"
    // The step buttons, a pair for each step: forward, back.
    sun_item_year_forward,  // "+y"
    sun_item_year_back,     // "-y"
    sun_item_month_forward,
    sun_item_month_back,
    sun_item_week_forward,
    sun_item_week_back,
    sun_item_day_forward,
    sun_item_day_back,
    sun_item_hour_forward,
    sun_item_hour_back,
    sun_item_five_minutes_forward,  // "+m"
    sun_item_five_minutes_back,     // "-m"
    sun_item_rise_set,              // "R/S"
    sun_item_now,                   // "Now"
    sun_item_local_time_label,      // "Local Time :"
    sun_item_count,
};
