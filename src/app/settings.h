// The settings file c:\_dat\orbisto.env: one line "units delta map", read once at start-up and
// written once at a normal quit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

struct SettingsValues {
    int16_t use_miles;
    float waypoint_delta;
    char map_name[80];
};

// Reads the three fields with the rules of "%d %f %s": a field that cannot be read, and every field
// after it, keeps its value; an unread map name is left empty. A map name longer than 79
// characters or holding a path separator counts as unread.
void parse_settings(const char* text, std::size_t length, SettingsValues& values);

// False when the file cannot be opened (values unchanged).
bool read_settings(const std::filesystem::path& path, SettingsValues& values);

// Writes "%d %.0f %s" (no line end) to a new file and renames it over the old one, so a crash or a
// full disk never leaves a truncated file. False when it could not be written.
bool write_settings(const std::filesystem::path& path, const SettingsValues& values);
