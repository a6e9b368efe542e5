// The Sun Info dialog and its time stepping; format_deg_min. What the dialog shows is computed
// apart from the dialog (the functions below draw nothing), so that it can be checked without a
// screen; show_sun_info shows it through the dialog's items (src/sun/sun_info_layout.h).
#pragma once

#include <cstdint>

#include "sun/calendar.h"

struct WayPointTable;

// The texts of the display are composed in buffers of this size (the caller's text buffer too).
inline constexpr int sun_info_text_size = 80;

// Whole units, the unit character, two-digit minutes, the end character (minutes truncated).
// The text lives in a buffer of its own that the next call overwrites.
const char* format_deg_min(double value, char unit, char end);

// The place the dialog shows, written once when it opens.
struct SunInfoPlace {
    const char* city;     // the name, as the city table holds it
    const char* country;  // city_country
    char longitude[32];   // degrees and minutes, east positive
    char latitude[32];
};

// A row of times: the first, the second and the length between them as "hh:mm " each, or, for a
// day on which the event does not happen (status nonzero), the message first and the other two
// empty.
struct SunTimesTexts {
    int16_t status;  // as sun_rise_set: 0 the event happens, -1 below all day, +1 above all day
    char first[sun_info_text_size];
    char second[sun_info_text_size];
    char length[sun_info_text_size];
};

// The figures for the shown moment.
struct SunInfoFigures {
    SunTimesTexts sun;                    // sunrise, sunset, day length
    SunTimesTexts civil;                  // civil twilight begins, ends, its length
    char position[sun_info_text_size];    // azimuth and altitude
    char clock_line[sun_info_text_size];  // the shown moment
    char zone_line[sun_info_text_size];   // the zone in force
    // What R/S goes by: the shown moment as a date and time, and the local hours of sunrise and
    // sunset (not folded below zero, folded once past 24).
    CalendarTime shown;
    double rise;
    double set;
    // The other figures behind the texts: hours of the day length, of civil twilight's beginning
    // and end (local) and of its length; the Sun's azimuth and altitude in degrees; the zone in
    // force in hours ahead of GMT and whether daylight saving was applied.
    double day_length;
    double civil_begin;
    double civil_end;
    double civil_length;
    double azimuth;
    double altitude;
    double zone;
    bool dst_applied;
};

// The city the dialog is about: the selected way point's when the Way Points list has the focus
// and the way point exists, else the selected city.
int16_t sun_info_city(int16_t selected_city, int16_t current_waypoint, int16_t focus_item,
                      const WayPointTable& table);
// The place of a city of the table (a valid index with a name).
SunInfoPlace sun_info_place(int16_t city);
// The figures for a city of the table at a clock value, read as local time at the city.
SunInfoFigures sun_info_figures(int16_t city, int32_t shown_time);
// Seconds a step button moves the shown moment (negative for the buttons that step back); 0 for
// any other item.
int64_t sun_info_step_seconds(int item);
// Where R/S moves the shown moment: from before sunrise to the midpoint of the day, from before
// sunset to sunset, and from sunset back to that day's sunrise; moments within five minutes of
// sunrise or sunset count as that event. Times that are not numbers or lie far outside the
// clock's range, and targets beyond the 32-bit clock, leave the shown moment where it is.
int32_t sun_info_rise_set_target(const SunInfoFigures& figures, int32_t shown_time);

// Opens the dialog for sun_info_city and runs it until Close, Esc, F9 or F10. The clock line and
// the position are composed in text_buffer (sun_info_text_size characters; null: a buffer of the
// display's own). Nothing happens without a selected city.
void show_sun_info(int16_t selected_city, int16_t current_waypoint, int16_t focus_item,
                   char* text_buffer);
