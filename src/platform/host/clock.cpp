// The clock: the backend's (real in a window, virtual in headless mode), the real time without one.
#include "platform/host/clock.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/backends/backend.h"
#include "platform/screen/pal_internal.h"

int64_t pal_clock_ms() {
    if (Backend* backend = pal_backend(); backend != nullptr) return backend->now_ms();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int32_t pal_clock_now() {
    const int64_t ms = pal_clock_ms();
    // Whole seconds, rounded down also before 1970.
    const int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return static_cast<int32_t>(seconds);
}

bool pal_local_time(int32_t clock_value, std::tm& out) {
    const std::time_t t = clock_value;
    return localtime_r(&t, &out) != nullptr;
}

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
