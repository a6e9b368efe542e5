// The Sun Info dialog: sun rise, set, twilight and position for one city at a shown moment that
// follows the clock or is stepped by the buttons.
#include "sun/sun_info.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "nav/list_dialog.h"
#include "sun/sun_info_dialog.h"
#include "cities/city_table.h"
#include "nav/route_state.h"
#include "platform/clock.h"
#include "platform/pal.h"
#include "sun/calendar.h"
#include "sun/sun.h"

namespace {

constexpr char degree_sign = '\xF8';  // code page 437
constexpr int text_size = 80;         // the caller's text buffer and the zone line

// Items of the Sun Info dialog.
constexpr int item_city = 2;
constexpr int item_country = 3;
constexpr int item_longitude = 5;
constexpr int item_latitude = 6;
constexpr int item_sun_first = 10;    // rise, set, day length: 10, 11, 12
constexpr int item_civil_first = 14;  // begin, end, length: 14, 15, 16
constexpr int item_position = 19;
constexpr int item_clock_line = 20;
constexpr int item_zone_line = 21;

constexpr int button_close = 22;
constexpr int button_rise_set = 35;
constexpr int button_now = 36;

// The shown moment waits this many seconds after a key before it follows the clock again.
constexpr int32_t idle_seconds = 2;
// "R/S" treats moments within five minutes of sunrise or sunset as that event.
constexpr int64_t rise_set_window = 300;

// Seconds each pair of step buttons moves the shown moment, indexed from item 23.
constexpr int64_t step_seconds[] = {31536000, 2592000, 604800, 86400, 3600, 300};

struct SunInfo {
    int16_t city = -1;
    int32_t shown_time = 0;
    int following_clock = 1;
    int32_t last_key_time = 0;
    CalendarTime shown{};
    double zone = 0.0;
    char zone_line[text_size] = "";
    double rise = 0.0;
    double set = 0.0;
    double civil_begin = 0.0;
    double civil_end = 0.0;
    int16_t rise_status = 0;
    int16_t civil_status = 0;
};

void set_item(int item, const char* text) {
    PalItemSet(&sun_info_dialog, item, 0, text);
}

// A time of day as "hh:mm ": the degree-and-minute text without its first two places.
const char* time_text(double hours) {
    return format_deg_min(hours, ':', ' ') + 2;
}

// One row of times. The first item is wide enough to cover the other two, so for the polar
// cases those are emptied first and the message drawn over them; for a normal day the first is
// drawn first and the other two on top of it.
void show_times(int first, int16_t status, double begin, double end, double length) {
    if (status == 0) {
        set_item(first, time_text(begin));
        set_item(first + 1, time_text(end));
        set_item(first + 2, time_text(length));
    } else {
        set_item(first + 1, "");
        set_item(first + 2, "");
        set_item(first, status < 0 ? "Sun below horizon" : "Sun above horizon");
    }
}

double local_hours(double ut_hours, double zone) {
    double local = ut_hours + zone;
    if (local >= 24.0) local -= 24.0;
    return local;
}

void refresh(SunInfo& s, char* text_buffer) {
    const City& city = CityTable[s.city];

    clock_to_calendar(s.shown_time, s.shown);
    s.shown.dst = in_dst_period(s.shown);

    int16_t applied = 0;
    s.zone = city_zone_offset(city, s.shown.dst, applied);
    std::snprintf(s.zone_line, sizeof s.zone_line, "Local Time = GMT %+3.1lf +%s", s.zone - applied,
                  applied != 0 ? "1.0 (DST)" : "0.0 (ST)");

    format_clock_line(text_buffer, s.shown);
    set_item(item_clock_line, text_buffer);

    const int16_t Y = static_cast<int16_t>(s.shown.year + 1900);
    const int16_t M = static_cast<int16_t>(s.shown.month + 1);
    const int16_t D = s.shown.day;
    const double lambda = -static_cast<double>(city.longitude);  // east positive
    const double phi = city.latitude;

    const double day_length = sun_day_length(Y, M, D, lambda, phi, sun_rise_set_altitude, 1);
    const double civil_length = sun_day_length(Y, M, D, lambda, phi, civil_twilight_altitude, 0);
    s.rise_status = sun_rise_set(Y, M, D, lambda, phi, sun_rise_set_altitude, 1, s.rise, s.set);
    s.civil_status =
        sun_rise_set(Y, M, D, lambda, phi, civil_twilight_altitude, 0, s.civil_begin, s.civil_end);

    s.rise = local_hours(s.rise, s.zone);
    s.set = local_hours(s.set, s.zone);
    s.civil_begin = local_hours(s.civil_begin, s.zone);
    s.civil_end = local_hours(s.civil_end, s.zone);

    show_times(item_sun_first, s.rise_status, s.rise, s.set, day_length);
    show_times(item_civil_first, s.civil_status, s.civil_begin, s.civil_end, civil_length);

    // The shown moment is local time at the city; the position needs Universal Time.
    const double d = calendar_day_number(s.shown) - s.zone / 24.0;
    double alpha;
    double delta;
    double distance;
    sun_ra_dec(d, alpha, delta, distance);
    double altitude;
    double azimuth;
    sun_alt_az(alpha, delta, lambda, phi, d, altitude, azimuth);

    std::snprintf(text_buffer, text_size, "%s  ", format_deg_min(azimuth, degree_sign, '\''));
    const std::size_t used = std::strlen(text_buffer);
    std::snprintf(text_buffer + used, text_size - used, "%s",
                  format_deg_min(altitude, degree_sign, '\''));
    set_item(item_position, text_buffer);
}

// Moves the shown moment to a new value; a value beyond the range of the 32-bit clock leaves it
// where it is, so stepping never wraps round to the other end of the calendar.
void move_to(SunInfo& s, int64_t target) {
    if (target < INT32_MIN || target > INT32_MAX) return;
    s.shown_time = static_cast<int32_t>(target);
}

// "R/S": from before sunrise to the midpoint of the day, from before sunset to sunset, and from
// sunset back to that day's sunrise.
// Times that are not numbers or lie far outside the clock's range (a custom city with a latitude,
// longitude or zone of nan or 1e30) leave the shown moment where it is, as a step past the end of
// the clock does.
void jump_rise_set(SunInfo& s) {
    const double since_midnight =
        s.shown.hour * 3600.0 + s.shown.minute * 60.0 + static_cast<double>(s.shown.second);
    const double midnight_seconds = s.shown_time - since_midnight;
    const double rise_seconds = s.rise * 3600.0;
    const double set_seconds = s.set * 3600.0;
    // Within this bound every sum below stays exact in 64 bits; the clock spans far less.
    constexpr double bound = 1e15;
    if (!(std::fabs(midnight_seconds) < bound && std::fabs(rise_seconds) < bound &&
          std::fabs(set_seconds) < bound))
        return;
    const int64_t midnight = static_cast<int64_t>(midnight_seconds);
    const int64_t rise = midnight + static_cast<int64_t>(rise_seconds);
    const int64_t set = midnight + static_cast<int64_t>(set_seconds);
    const int64_t middle = (rise + set) / 2;
    if (s.shown_time < rise + rise_set_window) {
        move_to(s, middle);
    } else if (s.shown_time <= set - rise_set_window) {
        move_to(s, set);
    } else {
        move_to(s, rise);
    }
}

bool valid_city(int16_t city) {
    return city >= 0 && city < city_table_size && CityTable[city].name != nullptr;
}

}  // namespace

void show_sun_info(int16_t selected_city, int16_t current_waypoint, int16_t focus_item,
                   char* text_buffer) {
    if (selected_city < 0) return;

    SunInfo s;
    s.city = selected_city;
    // With the Way Points list focused the selected way point's city is shown; an empty list
    // (or a stale way-point index) leaves the selected city.
    if (current_waypoint >= 0 && focus_item == list_item_waypoints &&
        current_waypoint < route.waypoint_count) {
        s.city = route.waypoints[current_waypoint].city;
    }
    if (!valid_city(s.city)) return;

    char own_buffer[text_size];
    if (text_buffer == nullptr) text_buffer = own_buffer;

    const City& city = CityTable[s.city];

    PalDlgInit(&sun_info_dialog);
    PalDlgOpen(&sun_info_dialog, (640 - 545) / 2, 15, "Sun Info");

    set_item(item_city, city.name);
    set_item(item_country, city_country(s.city));
    char place[32];
    std::snprintf(place, sizeof place, "%s",
                  format_deg_min(-static_cast<double>(city.longitude), degree_sign, '\''));
    set_item(item_longitude, place);
    std::snprintf(place, sizeof place, "%s",
                  format_deg_min(static_cast<double>(city.latitude), degree_sign, '\''));
    set_item(item_latitude, place);

    s.shown_time = pal_clock_now();
    s.last_key_time = s.shown_time;
    s.following_clock = 1;

    // What item 21 shows: it is empty at opening and set to the zone line after a key or once
    // the dialog has been idle for a while.
    char shown_zone_line[sizeof s.zone_line] = "";
    auto show_zone_line = [&s, &shown_zone_line]() {
        if (std::strcmp(shown_zone_line, s.zone_line) == 0) return;
        set_item(item_zone_line, s.zone_line);
        std::memcpy(shown_zone_line, s.zone_line, sizeof shown_zone_line);
    };

    for (;;) {
        refresh(s, text_buffer);

        // Poll the keyboard and the clock without pause (the platform's key test yields the
        // processor briefly). For the first seconds after a key the display stands still; after
        // that the zone line is shown and, while following the clock, the display is brought up
        // to the present. The clock counts whole seconds and the figures depend on nothing else,
        // so a pass within the same second as the last refresh would draw the very same pixels:
        // such passes draw nothing, which keeps an open dialog from costing a core.
        bool refreshed = false;
        while (PalKeyWaiting() == 0) {
            const int32_t now = pal_clock_now();
            if (static_cast<int64_t>(now) - s.last_key_time > idle_seconds) {
                show_zone_line();
                if (s.following_clock == 1 && now != s.shown_time) {
                    s.shown_time = now;
                    refreshed = true;
                    break;
                }
            }
        }
        if (refreshed) continue;

        show_zone_line();
        const int result = PalDlgRun(&sun_info_dialog, nullptr);
        s.last_key_time = pal_clock_now();

        if (result == dlg_cancel || result == dlg_quit || result == button_close) break;
        if (result >= 23 && result <= 34) {
            s.following_clock = 0;
            const int64_t step = step_seconds[(result - 23) / 2];
            const bool forward = (result - 23) % 2 == 0;
            move_to(s, static_cast<int64_t>(s.shown_time) + (forward ? step : -step));
        } else if (result == button_rise_set) {
            s.following_clock = 0;
            jump_rise_set(s);
        } else if (result == button_now) {
            s.following_clock = 1;
            s.shown_time = pal_clock_now();
        }
    }

    PalDlgClose(&sun_info_dialog);
}
