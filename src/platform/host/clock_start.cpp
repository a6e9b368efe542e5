// The clock's start as the headless backend and the command line take it. A file of its own, so
// that the backend reading it depends on no other part of the clock (which asks the backend).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/host/clock.h"

bool parse_clock_start(const char* text, int64_t& ms) {
    // Exactly "YYYY-MM-DD HH:MM:SS": sscanf alone would also take "2024-6-5 8:0:0", blanks
    // before a field or none between date and time.
    static constexpr char shape[] = "dddd-dd-dd dd:dd:dd";
    if (text == nullptr || std::strlen(text) != sizeof shape - 1) return false;
    for (std::size_t i = 0; i < sizeof shape - 1; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (shape[i] == 'd' ? !std::isdigit(c) : c != static_cast<unsigned char>(shape[i]))
            return false;
    }
    int year, month, day, hour, minute, second;
    if (std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute,
                    &second) != 6)
        return false;
    if (year < 1902 || year > 2037 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 59 || hour < 0 || minute < 0 || second < 0)
        return false;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return false;
    // mktime normalises 31 February into March: refuse dates that do not exist.
    if (tm.tm_mday != day || tm.tm_mon != month - 1) return false;
    ms = static_cast<int64_t>(t) * 1000;
    return true;
}
