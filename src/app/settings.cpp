#include "app/settings.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/memory.h"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

void parse_settings(const char* text, std::size_t length, SettingsValues& values) {
    // Work on a NUL-terminated copy so the number conversions never read past the data.
    const std::string buffer(text, length);
    const char* p = buffer.c_str();

    values.map_name[0] = '\0';

    char* end = nullptr;
    errno = 0;
    const long units = std::strtol(p, &end, 10);
    if (end == p) return;
    // A 16-bit field: out-of-range values are held at the nearest end, so a non-zero flag stays
    // non-zero.
    values.use_miles =
        static_cast<int16_t>(units > SHRT_MAX ? SHRT_MAX : (units < SHRT_MIN ? SHRT_MIN : units));
    p = end;

    const float delta = std::strtof(p, &end);
    if (end == p) return;
    values.waypoint_delta = delta;
    p = end;

    while (*p != '\0' && is_blank(*p)) ++p;
    const char* start = p;
    while (*p != '\0' && !is_blank(*p)) ++p;
    const std::size_t name_length = static_cast<std::size_t>(p - start);
    if (name_length == 0 || name_length >= sizeof values.map_name) return;
    if (std::memchr(start, '/', name_length) != nullptr ||
        std::memchr(start, '\\', name_length) != nullptr)
        return;
    std::memcpy(values.map_name, start, name_length);
    values.map_name[name_length] = '\0';
}

bool read_settings(const std::filesystem::path& path, SettingsValues& values) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    // A stream that cannot be had for lack of memory is not a missing file.
    if (file == nullptr && errno == ENOMEM) out_of_memory();
    if (file == nullptr) return false;
    // The file is one short line; anything past the first few kilobytes cannot hold the fields.
    std::vector<char> data(4096);
    const std::size_t length = std::fread(data.data(), 1, data.size(), file);
    std::fclose(file);
    parse_settings(data.data(), length, values);
    return true;
}

bool write_settings(const std::filesystem::path& path, const SettingsValues& values) {
    const std::filesystem::path temporary = path.string() + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr) return false;
    const int written = std::fprintf(file, "%d %.0f %s", values.use_miles,
                                     static_cast<double>(values.waypoint_delta), values.map_name);
    bool ok = written > 0 && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    if (ok) {
        std::error_code error;
        std::filesystem::rename(temporary, path, error);
        ok = !error;
    }
    if (!ok) std::remove(temporary.c_str());
    return ok;
}
