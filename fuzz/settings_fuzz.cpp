// Feeds arbitrary bytes to the settings reader as the file c:\_dat\orbisto.env, then writes the
// values back with the settings writer and reads them again.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/settings.h"
#include "fuzz_support.h"
#include "platform/host/dos.h"

namespace {

// read_settings looks at the first this many bytes of the file.
constexpr std::size_t read_limit = 4096;

bool same_float(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

bool same_values(const SettingsValues& a, const SettingsValues& b) {
    return a.use_miles == b.use_miles && same_float(a.waypoint_delta, b.waypoint_delta) &&
           std::strcmp(a.map_name, b.map_name) == 0;
}

// A map name as the reader leaves it: terminated inside its buffer, one word without a path
// separator (or empty).
void check_map_name(const SettingsValues& v) {
    const void* end = std::memchr(v.map_name, '\0', sizeof v.map_name);
    if (end == nullptr) __builtin_trap();
    for (const char* p = v.map_name; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' ||
            *p == '\v' || *p == '\f')
            __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_folders();
    static const std::filesystem::path path = dos_settings_path();
    write_fuzz_file(path, data, size);

    SettingsValues values{1, 50.0f, "world"};
    if (!read_settings(path, values)) __builtin_trap();
    check_map_name(values);
    // What the reader found is what the parse of the bytes it reads finds.
    SettingsValues expected{1, 50.0f, "world"};
    parse_settings(reinterpret_cast<const char*>(data), std::min(size, read_limit), expected);
    if (!same_values(values, expected)) __builtin_trap();

    // The writer leaves the file complete and nothing beside it; reading it back gives the values,
    // the tolerance as "%.0f" rounded it.
    if (!write_settings(path, values)) __builtin_trap();
    std::error_code ec;
    if (std::filesystem::exists(path.string() + ".new", ec)) __builtin_trap();
    char rounded[64];
    std::snprintf(rounded, sizeof rounded, "%.0f", static_cast<double>(values.waypoint_delta));
    SettingsValues written = values;
    written.waypoint_delta = std::strtof(rounded, nullptr);
    SettingsValues back{7, -1.0f, "other"};
    if (!read_settings(path, back)) __builtin_trap();
    if (!same_values(back, written)) __builtin_trap();
    return 0;
}
