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

// Days since 2000 January 0.0 (1999 December 31, 00:00); -1.0 when year is outside 1801-2099.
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
