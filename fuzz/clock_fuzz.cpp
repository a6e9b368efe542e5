// Fuzz target: the ORBISTO_CLOCK parser. The first byte chooses the time zone (TZ), the rest up to
// the first NUL is the variable's text. An accepted text must have the exact shape
// "YYYY-MM-DD HH:MM:SS", give whole seconds that fit the program's 32-bit clock and name a moment
// of that local date; it is then also given to make_headless_backend through the environment, as
// the program gets it, and the virtual clock must start there.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/backends/headless.h"
#include "platform/host/clock.h"

namespace {

// Zones with daylight saving at 2:00, at midnight, by half an hour, far east and west of UTC,
// and written out as a POSIX rule.
constexpr const char* zones[] = {"UTC",
                                 "Europe/Berlin",
                                 "America/Santiago",
                                 "Australia/Lord_Howe",
                                 "Pacific/Kiritimati",
                                 "America/St_Johns",
                                 "XST-5:45XDT,M3.5.0/0,M10.5.0/3"};
constexpr std::size_t zone_count = sizeof zones / sizeof zones[0];

bool has_the_shape(const std::string& text) {
    static constexpr char shape[] = "dddd-dd-dd dd:dd:dd";
    if (text.size() != sizeof shape - 1) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (shape[i] == 'd' ? std::isdigit(c) == 0 : c != static_cast<unsigned char>(shape[i]))
            return false;
    }
    return true;
}

int field(const std::string& text, std::size_t at, std::size_t length) {
    return std::atoi(text.substr(at, length).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        const std::string path = (fuzz_folders().root / "empty-keys.txt").string();
        write_fuzz_file(path, "", 0);
        ::setenv("ORBISTO_KEYS", path.c_str(), 1);
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    static std::size_t current_zone = zone_count;
    const std::size_t zone = data[0] % zone_count;
    if (zone != current_zone) {
        ::setenv("TZ", zones[zone], 1);
        ::tzset();
        current_zone = zone;
    }
    const std::string full(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string text = full.substr(0, full.find('\0'));

    int64_t ms = -1;
    if (!parse_clock_start(text.c_str(), ms)) return 0;

    if (!has_the_shape(text) || ms % 1000 != 0) __builtin_trap();
    const int64_t seconds = ms / 1000;
    if (seconds < std::numeric_limits<int32_t>::min() ||
        seconds > std::numeric_limits<int32_t>::max())
        __builtin_trap();
    // The moment falls on the text's date, within a daylight-saving shift of its time of day (a
    // time that the clocks skip comes out moved on by the shift).
    std::tm local{};
    const std::time_t t = static_cast<std::time_t>(seconds);
    if (localtime_r(&t, &local) == nullptr) __builtin_trap();
    if (local.tm_year + 1900 != field(text, 0, 4) || local.tm_mon + 1 != field(text, 5, 2) ||
        local.tm_mday != field(text, 8, 2))
        __builtin_trap();
    const int said = field(text, 11, 2) * 3600 + field(text, 14, 2) * 60 + field(text, 17, 2);
    const int got = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    if (got - said < -3 * 3600 || got - said > 3 * 3600) __builtin_trap();

    // The variable is set through one buffer of this program: setenv would keep a copy of every
    // value it was ever given.
    static char clock_variable[64];
    std::snprintf(clock_variable, sizeof clock_variable, "ORBISTO_CLOCK=%s", text.c_str());
    ::putenv(clock_variable);
    const std::unique_ptr<Backend> backend = make_headless_backend();
    if (backend == nullptr || backend->now_ms() != ms) __builtin_trap();
    return 0;
}
