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
    // The local time as an instant, read as summer time (isdst 1), standard time (0) or as the C
    // library guesses (-1); the fields come back normalised.
    const auto read_as = [&](int isdst, std::tm& tm) {
        tm = std::tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        tm.tm_isdst = isdst;
        return std::mktime(&tm);
    };
    // A reading holds when it names this very local time in the offset it was asked for.
    const auto holds = [&](const std::tm& tm, int isdst, std::time_t t) {
        return t != static_cast<std::time_t>(-1) && tm.tm_isdst == isdst &&
               tm.tm_year == year - 1900 && tm.tm_mon == month - 1 && tm.tm_mday == day &&
               tm.tm_hour == hour && tm.tm_min == minute && tm.tm_sec == second;
    };
    // Away from any change of the zone's offset the local time names one instant, which mktime
    // finds as it guesses (isdst -1) in one short search. That instant is the answer when the
    // offset is the same a day and two hours before and after it: a repeated local time needs the
    // offset put back within that time (by at most 23 hours, as the zones have done), and a
    // skipped one never reads back as itself. Near a change the readings below decide.
    {
        std::tm guess{};
        const std::time_t t = read_as(-1, guess);
        constexpr std::time_t around = 26 * 3600;
        std::tm before{};
        std::tm after{};
        if (t != static_cast<std::time_t>(-1) && guess.tm_isdst >= 0 &&
            holds(guess, guess.tm_isdst, t)) {
            const std::time_t earlier = t - around;
            const std::time_t later = t + around;
            if (localtime_r(&earlier, &before) != nullptr &&
                localtime_r(&later, &after) != nullptr && before.tm_gmtoff == guess.tm_gmtoff &&
                after.tm_gmtoff == guess.tm_gmtoff && before.tm_isdst == guess.tm_isdst &&
                after.tm_isdst == guess.tm_isdst) {
                ms = static_cast<int64_t>(t) * 1000;
                return true;
            }
        }
    }
    // The hour the clocks are put back occurs twice: the first of the two (the summer-time
    // reading, the earlier instant) is taken, as calendars do and in every build alike, whatever
    // the C library would guess.
    std::tm summer{};
    std::tm standard{};
    const std::time_t as_summer = read_as(1, summer);
    const std::time_t as_standard = read_as(0, standard);
    const bool summer_holds = holds(summer, 1, as_summer);
    const bool standard_holds = holds(standard, 0, as_standard);
    std::time_t t;
    if (summer_holds && standard_holds) {
        t = as_summer < as_standard ? as_summer : as_standard;
    } else if (summer_holds) {
        t = as_summer;
    } else if (standard_holds) {
        t = as_standard;
    } else {
        // Neither holds: a zone without summer time whose library refuses an isdst it does not
        // know, or the hour skipped when the clocks go forward, which the C library moves on by
        // the hour (02:30 becomes 03:30).
        std::tm tm{};
        t = read_as(-1, tm);
        if (t == static_cast<std::time_t>(-1)) return false;
        // mktime normalises 31 February into March: refuse dates that do not exist.
        if (tm.tm_mday != day || tm.tm_mon != month - 1) return false;
    }
    ms = static_cast<int64_t>(t) * 1000;
    return true;
}
