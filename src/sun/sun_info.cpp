// The Sun Info dialog: sun rise, set, twilight and position for one city at a shown moment that
// follows the clock or is stepped by the buttons.
#include "sun/sun_info.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "cities/city_table.h"
#include "nav/list_dialog.h"
#include "nav/route_state.h"
#include "platform/host/clock.h"
#include "platform/pal.h"
#include "sun/calendar.h"
#include "sun/sun.h"
#include "sun/sun_info_dialog.h"
#include "sun/sun_info_layout.h"

namespace {

constexpr char degree_sign = '\xF8';  // code page 437

// The shown moment waits this many seconds after a key before it follows the clock again.
constexpr int32_t idle_seconds = 2;
// "R/S" treats moments within five minutes of sunrise or sunset as that event.
constexpr int64_t rise_set_window = 300;

// What each step button does.
struct StepButton {
    SunInfoItem item;
    int64_t seconds;
};

constexpr int64_t minute = 60;
constexpr int64_t hour = 60 * minute;
constexpr int64_t day = 24 * hour;

// A year is 365 days and a month 30, whatever the calendar says.
constexpr StepButton step_buttons[] = {
    {sun_item_year_forward, 365 * day},
    {sun_item_year_back, -365 * day},
    {sun_item_month_forward, 30 * day},
    {sun_item_month_back, -30 * day},
    {sun_item_week_forward, 7 * day},
    {sun_item_week_back, -7 * day},
    {sun_item_day_forward, day},
    {sun_item_day_back, -day},
    {sun_item_hour_forward, hour},
    {sun_item_hour_back, -hour},
    {sun_item_five_minutes_forward, 5 * minute},
    {sun_item_five_minutes_back, -5 * minute},
};

// The first clock moment (milliseconds) at which a pass of the dialog's wait for a key may draw
// something: nothing moves until idle_seconds have passed since the key; then the zone line when it
// is not shown yet, and while following the clock the next second.
int64_t next_change_ms(int32_t last_key_time, int32_t shown_time, bool following_clock,
                       bool zone_line_pending) {
    const int64_t idle_end_ms = (static_cast<int64_t>(last_key_time) + idle_seconds + 1) * 1000;
    int64_t next = std::numeric_limits<int64_t>::max();
    if (zone_line_pending) next = idle_end_ms;
    if (following_clock) {
        const int32_t now = pal_clock_now();
        next = std::min(
            next, now != shown_time ? idle_end_ms : (static_cast<int64_t>(shown_time) + 1) * 1000);
    }
    return std::max(next, idle_end_ms);
}

// Copies text into out of size bytes, cut to size - 1 characters.
void copy_text(char* out, std::size_t size, const char* text) {
    std::size_t length = std::strlen(text);
    if (length >= size) length = size - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

template <std::size_t N>
void copy_text(char (&out)[N], const char* text) {
    copy_text(out, N, text);
}

// A time of day as "hh:mm ": the degree-and-minute text without its first two places.
const char* time_text(double hours) {
    return format_deg_min(hours, ':', ' ') + 2;
}

double local_hours(double ut_hours, double zone) {
    double local = ut_hours + zone;
    if (local >= 24.0) local -= 24.0;
    return local;
}

void compose_times(SunTimesTexts& row, int16_t status, double begin, double end, double length) {
    row.status = status;
    if (status == 0) {
        copy_text(row.first, time_text(begin));
        copy_text(row.second, time_text(end));
        copy_text(row.length, time_text(length));
    } else {
        copy_text(row.first, status < 0 ? "Sun below horizon" : "Sun above horizon");
        copy_text(row.second, "");
        copy_text(row.length, "");
    }
}

// Moves the shown moment to a new value; a value beyond the range of the 32-bit clock leaves it
// where it is, so stepping never wraps round to the other end of the calendar.
int32_t moved_to(int32_t shown_time, int64_t target) {
    if (target < INT32_MIN || target > INT32_MAX) return shown_time;
    return static_cast<int32_t>(target);
}

// ---- The dialog ----------------------------------------------------------------------------

void set_item(int item, const char* text) {
    PalItemSet(&sun_info_dialog, item, 0, text);
}

// The item shows the text through the caller's buffer, which is left holding it.
void set_item_through(char* buffer, int item, const char* text) {
    copy_text(buffer, sun_info_text_size, text);
    set_item(item, buffer);
}

// One row of times. The first item is wide enough to cover the other two, so for a day without
// the event those are emptied first and the message drawn over them; for a normal day the first is
// drawn first and the other two on top of it.
void show_times(const SunTimesItems& items, const SunTimesTexts& row) {
    if (row.status == 0) {
        set_item(items.first, row.first);
        set_item(items.second, row.second);
        set_item(items.length, row.length);
    } else {
        set_item(items.second, row.second);
        set_item(items.length, row.length);
        set_item(items.first, row.first);
    }
}

void show_place(const SunInfoPlace& place) {
    set_item(sun_item_city, place.city);
    set_item(sun_item_country, place.country);
    set_item(sun_item_longitude, place.longitude);
    set_item(sun_item_latitude, place.latitude);
}

void show_figures(const SunInfoFigures& figures, char* text_buffer) {
    set_item_through(text_buffer, sun_item_clock_line, figures.clock_line);
    show_times(sun_info_layout.sun_row, figures.sun);
    show_times(sun_info_layout.civil_row, figures.civil);
    set_item_through(text_buffer, sun_item_position, figures.position);
}

}  // namespace

int16_t sun_info_city(int16_t selected_city, int16_t current_waypoint, int16_t focus_item,
                      const WayPointTable& table) {
    // An empty Way Points list (or a stale way-point index) leaves the selected city.
    if (current_waypoint >= 0 && focus_item == list_item_waypoints &&
        current_waypoint < table.waypoint_count) {
        return table.waypoints[current_waypoint].city;
    }
    return selected_city;
}

SunInfoPlace sun_info_place(int16_t city) {
    const City& c = CityTable[city];
    SunInfoPlace place{c.name, city_country(city), "", ""};
    copy_text(place.longitude,
              format_deg_min(-static_cast<double>(c.longitude), degree_sign, '\''));
    copy_text(place.latitude, format_deg_min(static_cast<double>(c.latitude), degree_sign, '\''));
    return place;
}

SunInfoFigures sun_info_figures(int16_t city_index, int32_t shown_time) {
    const City& city = CityTable[city_index];
    SunInfoFigures f{};

    clock_to_calendar(shown_time, f.shown);
    f.shown.dst = in_dst_period(f.shown);

    int16_t applied = 0;
    const double zone = city_zone_offset(city, f.shown.dst, applied);
    std::snprintf(f.zone_line, sizeof f.zone_line, "Local Time = GMT %+3.1lf +%s", zone - applied,
                  applied != 0 ? "1.0 (DST)" : "0.0 (ST)");
    format_clock_line(f.clock_line, f.shown);

    const SunDate date{f.shown.year + 1900, f.shown.month + 1, f.shown.day};
    const Observer observer{-static_cast<double>(city.longitude),
                            static_cast<double>(city.latitude)};

    const double day_length = sun_day_length(date, observer, sunrise_sunset);
    const double civil_length = sun_day_length(date, observer, civil_twilight);
    double civil_begin = 0.0;
    double civil_end = 0.0;
    const int16_t rise_status = sun_rise_set(date, observer, sunrise_sunset, f.rise, f.set);
    const int16_t civil_status =
        sun_rise_set(date, observer, civil_twilight, civil_begin, civil_end);

    f.rise = local_hours(f.rise, zone);
    f.set = local_hours(f.set, zone);
    civil_begin = local_hours(civil_begin, zone);
    civil_end = local_hours(civil_end, zone);

    compose_times(f.sun, rise_status, f.rise, f.set, day_length);
    compose_times(f.civil, civil_status, civil_begin, civil_end, civil_length);
    f.day_length = day_length;
    f.civil_begin = civil_begin;
    f.civil_end = civil_end;
    f.civil_length = civil_length;
    f.zone = zone;
    f.dst_applied = applied != 0;

    // The shown moment is local time at the city; the position needs Universal Time.
    const double d = calendar_day_number(f.shown) - zone / 24.0;
    double alpha;
    double delta;
    double distance;
    sun_ra_dec(d, alpha, delta, distance);
    double altitude;
    double azimuth;
    sun_alt_az(alpha, delta, observer, d, altitude, azimuth);
    f.azimuth = azimuth;
    f.altitude = altitude;

    std::snprintf(f.position, sizeof f.position, "%s  ",
                  format_deg_min(azimuth, degree_sign, '\''));
    const std::size_t used = std::strlen(f.position);
    std::snprintf(f.position + used, sizeof f.position - used, "%s",
                  format_deg_min(altitude, degree_sign, '\''));
    return f;
}

int64_t sun_info_step_seconds(int item) {
    for (const StepButton& b : step_buttons)
        if (b.item == item) return b.seconds;
    return 0;
}

int32_t sun_info_rise_set_target(const SunInfoFigures& figures, int32_t shown_time) {
    const CalendarTime& t = figures.shown;
    const double since_midnight = t.hour * 3600.0 + t.minute * 60.0 + static_cast<double>(t.second);
    const double midnight_seconds = shown_time - since_midnight;
    const double rise_seconds = figures.rise * 3600.0;
    const double set_seconds = figures.set * 3600.0;
    // Within this bound every sum below stays exact in 64 bits; the clock spans far less. Beyond
    // it (a custom city with a latitude, longitude or zone of nan or 1e30) the moment stays.
    constexpr double bound = 1e15;
    if (!(std::fabs(midnight_seconds) < bound && std::fabs(rise_seconds) < bound &&
          std::fabs(set_seconds) < bound))
        return shown_time;
    const int64_t midnight = static_cast<int64_t>(midnight_seconds);
    const int64_t rise = midnight + static_cast<int64_t>(rise_seconds);
    const int64_t set = midnight + static_cast<int64_t>(set_seconds);
    const int64_t middle = (rise + set) / 2;
    if (shown_time < rise + rise_set_window) return moved_to(shown_time, middle);
    if (shown_time <= set - rise_set_window) return moved_to(shown_time, set);
    return moved_to(shown_time, rise);
}

void show_sun_info(int16_t selected_city, int16_t current_waypoint, int16_t focus_item,
                   char* text_buffer) {
    if (selected_city < 0) return;
    const int16_t city = sun_info_city(selected_city, current_waypoint, focus_item, route);
    if (!valid_city(city)) return;

    char own_buffer[sun_info_text_size];
    if (text_buffer == nullptr) text_buffer = own_buffer;

    PalDlgInit(&sun_info_dialog);
    PalDlgOpen(&sun_info_dialog, sun_info_left(), sun_info_layout.top, sun_info_layout.title);
    show_place(sun_info_place(city));

    int32_t shown_time = pal_clock_now();
    int32_t last_key_time = shown_time;
    bool following_clock = true;

    // The zone line is empty at opening and shown after a key or once the dialog has been idle
    // for a while; it is written only when it differs from what the item shows.
    SunInfoFigures figures{};
    char shown_zone_line[sun_info_text_size] = "";
    auto show_zone_line = [&figures, &shown_zone_line]() {
        if (std::strcmp(shown_zone_line, figures.zone_line) == 0) return;
        set_item(sun_item_zone_line, figures.zone_line);
        copy_text(shown_zone_line, figures.zone_line);
    };

    for (;;) {
        figures = sun_info_figures(city, shown_time);
        show_figures(figures, text_buffer);

        // Poll the keyboard and the clock without pause (the platform's key test yields the
        // processor briefly). For the first seconds after a key the display stands still; after
        // that the zone line is shown and, while following the clock, the display is brought up
        // to the present. The clock counts whole seconds and the figures depend on nothing else,
        // so a pass within the same second as the last refresh would draw the very same pixels:
        // the polls up to the next moment a pass would draw something wait as one (a window
        // sleeps through them).
        bool refreshed = false;
        for (;;) {
            if (PalKeyWaitingUntil(
                    next_change_ms(last_key_time, shown_time, following_clock,
                                   std::strcmp(shown_zone_line, figures.zone_line) != 0)) != 0)
                break;
            const int32_t now = pal_clock_now();
            if (static_cast<int64_t>(now) - last_key_time > idle_seconds) {
                show_zone_line();
                if (following_clock && now != shown_time) {
                    shown_time = now;
                    refreshed = true;
                    break;
                }
            }
        }
        if (refreshed) continue;

        show_zone_line();
        const int result = PalDlgRun(&sun_info_dialog, nullptr);
        last_key_time = pal_clock_now();

        if (result == dlg_cancel || result == dlg_quit || result == sun_item_close) break;
        if (const int64_t step = sun_info_step_seconds(result); step != 0) {
            following_clock = false;
            shown_time = moved_to(shown_time, static_cast<int64_t>(shown_time) + step);
        } else if (result == sun_item_rise_set) {
            following_clock = false;
            shown_time = sun_info_rise_set_target(figures, shown_time);
        } else if (result == sun_item_now) {
            following_clock = true;
            shown_time = pal_clock_now();
        }
    }

    PalDlgClose(&sun_info_dialog);
}
