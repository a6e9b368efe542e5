// Calendar arithmetic and the time texts: day numbers counted from 2000 January 0.0, the local
// clock, the daylight-saving period, a city's zone offset and the clock line.
#pragma once

#include <cstdint>

struct City;

// Broken-down time as the local-time conversion gives it.
struct CalendarTime {
    int16_t second;    // 0-59
    int16_t minute;    // 0-59
    int16_t hour;      // 0-23
    int16_t day;       // 1-31
    int16_t month;     // 0-11, 0 = January
    int16_t year;      // years since 1900
    int16_t weekday;   // 0-6, 0 = Sunday
    int16_t year_day;  // 0-365
    int16_t dst;       // nonzero = daylight-saving time
};

extern const char* const weekday_names[7];

// The day count of every date in the program: whole days from the count's own origin to day 0 of
// month (1-12) of year, that is to the end of the month before.
//
// 367 days a year less 7/4 of a day a year makes 365.25 days a year on average. The truncated
// quarter-days, (7 * year) / 4, grow by 1 from a year divisible by four to the next and by 2
// otherwise, so the first has 366 days and the others 365. The year is taken to begin in March:
// (month + 9) / 12 is 0 for January and February and 1 from March on, which puts the leap day at
// the end of February. (275 * month) / 9 is 30 plus the days of the months before month, taken as
// 31, 30, 31, 30, 31, 30, 31, 31, 30, 31, 30 days from January on; from March on the year's own
// term then takes away the 1 or 2 days by which February falls short of 30. Every fourth year is
// a leap year, which matches the Gregorian calendar from 1900 March 1 to 2100 February 28. All
// values are positive for the years in use, so the truncating divisions are floors.
constexpr int32_t month_day_count(int32_t year, int32_t month) {
    return 367 * year - (7 * (year + (month + 9) / 12)) / 4 + (275 * month) / 9;
}

// The count of 2000 January 0 (1999 December 31), the day from which day numbers are counted.
inline constexpr int32_t day_count_2000_january_0 = 730530;
static_assert(month_day_count(2000, 1) == day_count_2000_january_0);

// Whole days from 2000 January 0.0 to the start of day (1-31) of month (1-12) of year; any year.
constexpr int32_t date_day_number(int32_t year, int32_t month, int32_t day) {
    return month_day_count(year, month) + day - day_count_2000_january_0;
}

// Days since 2000 January 0.0 (1999 December 31, 00:00), the time of day as the fraction; -1.0
// when year is outside 1801-2099.
double day_number(int32_t year, int16_t month, double day, double hour, double minute,
                  double second);

// The day number of a broken-down date and time.
double calendar_day_number(const CalendarTime& t);

// Fills t with the local date and time of now, read from the platform clock.
void read_local_clock(CalendarTime& t);

// Converts a clock value into a CalendarTime with the local-time conversion. Returns false (and
// leaves t zeroed) when the conversion fails.
bool clock_to_calendar(int32_t clock_value, CalendarTime& t);

// 1 from the first Sunday of April to the day before the last Sunday of October, else 0.
int16_t in_dst_period(const CalendarTime& t);

// The offset from GMT in force for city (local = GMT + offset); dst_applied tells whether the
// daylight-saving hour was added.
double city_zone_offset(const City& city, int16_t in_period, int16_t& dst_applied);

// "%2d/%02d/%02d (%s) %2d:%02d:%02d (%s)"; the buffer holds at least 80 characters.
void format_clock_line(char* buffer, const CalendarTime& t);
