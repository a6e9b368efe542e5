/*
 * Turns clock values into broken-down local time, and that into day numbers, a daylight-saving
 * flag and the clock line. The 1 or 0 from in_dst_period serves as in_period of city_zone_offset,
 * which combines it with the city's own rule. CalendarTime holds months 0-11 and years since 1900,
 * while day_number takes months 1-12 and full years. Nothing is kept between calls.
 */
#include "sun/calendar.h"

#include <cstdio>
#include <ctime>

#include "cities/city_table.h"
#include "platform/host/clock.h"

const char* const weekday_names[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

double day_number(int32_t year, int16_t month, double day, double hour, double minute,
                  double second) {
    if (year < 1801 || year > 2099) return -1.0;
    // The day is a double: it is added to the count before the origin is taken away, in this
    // order, and the time of day comes last.
    double result = static_cast<double>(month_day_count(year, month));
    // 2000 January 1, 12:00 runs 730530 + 1 - 730530 + 0.5 = 1.5.
    result += day;
    result -= static_cast<double>(day_count_2000_january_0);
    result += ((second / 60.0 + minute) / 60.0 + hour) / 24.0;
    return result;
}

double calendar_day_number(const CalendarTime& t) {
    return day_number(static_cast<int32_t>(t.year) + 1900, static_cast<int16_t>(t.month + 1),
                      static_cast<double>(t.day), static_cast<double>(t.hour),
                      static_cast<double>(t.minute), static_cast<double>(t.second));
}

bool clock_to_calendar(int32_t clock_value, CalendarTime& t) {
    t = CalendarTime{};
    std::tm tm{};
    if (!pal_local_time(clock_value, tm)) return false;
    t.second = static_cast<int16_t>(tm.tm_sec);
    t.minute = static_cast<int16_t>(tm.tm_min);
    t.hour = static_cast<int16_t>(tm.tm_hour);
    t.day = static_cast<int16_t>(tm.tm_mday);
    t.month = static_cast<int16_t>(tm.tm_mon);
    t.year = static_cast<int16_t>(tm.tm_year);
    t.weekday = static_cast<int16_t>(tm.tm_wday);
    t.year_day = static_cast<int16_t>(tm.tm_yday);
    // A negative tm_isdst means unknown and counts as standard time.
    t.dst = static_cast<int16_t>(tm.tm_isdst > 0 ? 1 : 0);
    return true;
}

void read_local_clock(CalendarTime& t) {
    clock_to_calendar(pal_clock_now(), t);
}

int16_t in_dst_period(const CalendarTime& t) {
    switch (t.month) {
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            return 1;
        case 3:
        case 9: {
            // r is how many days the first Sunday of the month lies before day 7; (35 - day)
            // keeps the operand positive for every day 1-31.
            const int r = (t.weekday + 35 - t.day) % 7;
            const int first_sunday = 7 - r;
            if (t.month == 3) return static_cast<int16_t>(t.day >= first_sunday ? 1 : 0);
            // Wednesday the 10th gives r = 28 % 7 = 0 and first Sunday 7; 7 + 28 = 35 is past
            // October's 31 days, so the last Sunday is 28.
            const int last_sunday = first_sunday + 28 > 31 ? first_sunday + 21 : first_sunday + 28;
            return static_cast<int16_t>(t.day < last_sunday ? 1 : 0);
        }
        default:
            return 0;
    }
}

double city_zone_offset(const City& city, int16_t in_period, int16_t& dst_applied) {
    // Rule 's' is the complement of 'n': its hour applies outside the April-October period, so
    // offset 10 with in_period 0 gives 11. Other rule letters never add an hour.
    const bool applies =
        (city.dst_rule == 'n' && in_period == 1) || (city.dst_rule == 's' && in_period == 0);
    dst_applied = static_cast<int16_t>(applies ? 1 : 0);
    const double offset = static_cast<double>(city.gmt_offset);
    return applies ? offset + 1.0 : offset;
}

void format_clock_line(char* buffer, const CalendarTime& t) {
    // A weekday outside 0-6 would index past the table, so it is shown as "Sun".
    const int weekday = t.weekday >= 0 && t.weekday < 7 ? t.weekday : 0;
    // The year is printed as stored, so 2001 appears as 101.
    std::snprintf(buffer, 80, "%2d/%02d/%02d (%s) %2d:%02d:%02d (%s)", t.year, t.month + 1, t.day,
                  weekday_names[weekday], t.hour, t.minute, t.second, t.dst != 0 ? "DST" : "ST");
}
