// The clock and its local-time conversion. Every part of the program reads the time through
// these, never through time() or localtime() directly, so the headless clock governs the program.
#pragma once

#include <cstdint>
#include <ctime>

// Seconds of the system clock (the calendar time as a signed count of seconds since 1970).
int32_t pal_clock_now();

// The local broken-down time of a clock value (TZ applies). Returns false when the conversion
// fails.
bool pal_local_time(int32_t clock_value, std::tm& out);

// Milliseconds of the clock, for the platform's own timing (key repeat, delays).
int64_t pal_clock_ms();

// Parses a clock start of the form "YYYY-MM-DD HH:MM:SS" (ORBISTO_CLOCK, the command line's
// moment) as local time, in milliseconds since 1970; false when malformed or no such moment.
bool parse_clock_start(const char* text, int64_t& ms);
