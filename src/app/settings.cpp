#include "app/settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/host_files.h"
#include "platform/host/text_rules.h"

namespace {

// How much of the file is looked at, white space runs counted as one blank.
constexpr std::size_t settings_read_size = 4096;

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
    if (path.empty()) return false;  // no settings folder
    std::FILE* file = host_open_regular(path);
    if (file == nullptr) return false;
    // The file is one short line; the fields fit in the first few kilobytes of what is not white
    // space. Runs of white space, however long, separate fields alike, so each is kept as one
    // blank and the text gathered stays within that size.
    std::string text;
    char chunk[4096];
    bool in_blank = false;
    std::size_t n = 0;
    while (text.size() < settings_read_size && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        for (std::size_t i = 0; i < n && text.size() < settings_read_size; ++i) {
            const bool blank = is_blank(chunk[i]);
            if (!blank || !in_blank) text.push_back(blank ? ' ' : chunk[i]);
            in_blank = blank;
        }
    }
    std::fclose(file);
    parse_settings(text.data(), text.size(), values);
    return true;
}

bool write_settings(const std::filesystem::path& path, const SettingsValues& values) {
    if (path.empty()) return false;  // no settings folder
    return host_replace_file(path, HostLinks::follow, [&values](std::FILE* file) {
        return std::fprintf(file, "%d %.0f %s", values.use_miles,
                            static_cast<double>(values.waypoint_delta), values.map_name) > 0;
    });
}
