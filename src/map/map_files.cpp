// Map definition files (.map), the map picture (.pcx) and the Map Name dialog.
#include "map/map_files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "map/map_name_dialog.h"
#include "map/projection.h"
#include "platform/host/dos.h"
#include "platform/host/host_files.h"
#include "platform/host/text_rules.h"
#include "platform/pal.h"
#include "shell/helpers.h"
#include "shell/screen_frame.h"

namespace {

namespace fs = std::filesystem;

// A .map file is a dozen numbers; anything this large is not one.
constexpr std::uintmax_t max_definition_size = 1 << 20;

// One "%d": leading white space, then a decimal integer that fits an int.
bool scan_int(const char*& p, int& value) {
    while (is_blank(*p)) ++p;
    if (*p == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    if (end == p || errno == ERANGE || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return false;
    p = end;
    value = static_cast<int>(v);
    return true;
}

// One "%f": leading white space, then a floating-point number stored as a float.
bool scan_float_at(const char*& p, float& value) {
    while (is_blank(*p)) ++p;
    if (*p == '\0') return false;
    char* end = nullptr;
    const float v = std::strtof(p, &end);
    if (end == p) return false;
    p = end;
    value = v;
    return true;
}

bool fits_int16(int v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

bool read_small_file(const fs::path& path, std::string& text) {
    std::FILE* file = host_open_regular(path);
    if (file == nullptr) return false;
    text.clear();
    char chunk[4096];
    std::size_t n = 0;
    while (text.size() <= max_definition_size && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed && text.size() <= max_definition_size;
}

// The two files of a map: in the current directory when both are there, else in the system folder
// (where world.dat is looked for too). False when neither folder has the pair.
bool find_map_files(const std::string& stem, fs::path& picture, fs::path& definition) {
    const std::string pcx = stem + ".pcx";
    const std::string map = stem + ".map";
    picture = make_local_path(pcx.c_str());
    definition = make_local_path(map.c_str());
    if (dos_file_exists(picture) && dos_file_exists(definition)) return true;
    const fs::path sys = dos_sys_dir();
    if (sys.empty()) return false;
    picture = sys / pcx;
    definition = sys / map;
    return dos_file_exists(picture) && dos_file_exists(definition);
}

// A byte of a picture (its most significant bit leftmost) as the ink of its eight pixels.
constexpr std::array<std::array<uint8_t, 8>, 256> ink_bytes = [] {
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        for (std::size_t bit = 0; bit < 8; ++bit)
            table[byte][bit] = static_cast<uint8_t>(byte >> (7 - bit) & 1U);
    return table;
}();

// The picture as it lies on the screen from (0, 0): clear where it does not reach. A byte of the
// picture at a time (it runs before the first screen).
void keep_map_picture(const PalImage& image) {
    MapPicture& kept = map_picture;
    ++kept.drawings;
    std::memset(kept.ink, 0, sizeof kept.ink);
    const int rows = std::clamp(image.height, 0, 200);
    const int columns = std::clamp(image.width, 0, 640);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* line = image.bits + static_cast<std::size_t>(y) *
                                               static_cast<std::size_t>(image.bytes_per_line);
        uint8_t* out = kept.ink[y];
        int x = 0;
        for (; x + 8 <= columns; x += 8) std::memcpy(out + x, ink_bytes[line[x / 8]].data(), 8);
        for (; x < columns; ++x) out[x] = static_cast<uint8_t>(line[x / 8] >> (7 - x % 8) & 1U);
    }
}

void show_map_picture(const fs::path& path) {
    PalImage* image = PalLoadPcx(path.string().c_str(), 1);
    if (image == nullptr) PalFatal("Load PCX file failed", 1);
    PalPutImage(0, 0, pal_rule_replace, image);
    keep_map_picture(*image);
    PalFreeImage(image);
    // The picture has just covered the title bar, so it is drawn again whether or not the clock's
    // second has changed since its last drawing (unforced, a reload within the same second would
    // leave the bar blank until the next refresh of the clock).
    PalTitleBar(title_text, 1);
    PalSetFont(pal_font_normal);
}

// The stems of the .map files the Map Name dialog walks through: those of the current directory in
// the order the system reports them, then those of the system folder that the current directory
// does not have.
std::vector<std::string> map_walk_names() {
    std::vector<std::string> names;
    DosFind find;
    if (dos_find_first(make_local_path("*.map"), find)) {
        do names.push_back(find.name);
        while (dos_find_next(find));
    }
    const fs::path sys = dos_sys_dir();
    std::error_code ec;
    if (!sys.empty() && !fs::equivalent(sys, dos_current_directory(), ec)) {
        const std::size_t local = names.size();
        DosFind sys_find;
        if (dos_find_first(sys / "*.map", sys_find)) {
            do {
                bool known = false;
                for (std::size_t i = 0; i < local; ++i) known = known || names[i] == sys_find.name;
                if (!known) names.push_back(sys_find.name);
            } while (dos_find_next(sys_find));
        }
    }
    return names;
}

}  // namespace

bool parse_map_numbers(std::string_view text, MapFileNumbers& numbers) {
    const std::string copy(text.substr(0, text.find('\0')));
    const char* p = copy.c_str();
    MapFileNumbers n{};
    if (!scan_int(p, n.top) || !scan_int(p, n.bottom) || !scan_int(p, n.left) ||
        !scan_int(p, n.right) || !scan_int(p, n.x1) || !scan_int(p, n.y1) ||
        !scan_float_at(p, n.lat1) || !scan_float_at(p, n.lon1) || !scan_int(p, n.x2) ||
        !scan_int(p, n.y2) || !scan_float_at(p, n.lat2) || !scan_float_at(p, n.lon2))
        return false;
    if (!fits_int16(n.top) || !fits_int16(n.bottom) || !fits_int16(n.left) || !fits_int16(n.right))
        return false;
    numbers = n;
    return true;
}

bool derive_map_definition(const MapFileNumbers& n, MapDefinition& definition) {
    if (n.right == n.left || n.bottom == n.top || n.x1 == n.x2 || n.y1 == n.y2) return false;
    if (!std::isfinite(n.lat1) || !std::isfinite(n.lon1) || !std::isfinite(n.lat2) ||
        !std::isfinite(n.lon2))
        return false;
    const double top = n.top, bottom = n.bottom, left = n.left, right = n.right;
    const double x1 = n.x1, y1 = n.y1, x2 = n.x2, y2 = n.y2;
    const double lat1 = static_cast<double>(n.lat1), lon1 = static_cast<double>(n.lon1),
                 lat2 = static_cast<double>(n.lat2), lon2 = static_cast<double>(n.lon2);

    const double latitude_span = (lat1 - lat2) * (bottom - top) / (y2 - y1);
    // Longitudes grow to the west, so the point further left has the larger longitude; when it
    // does not, the map spans the 180 degree meridian and a full turn is added to it.
    double longitude_span;
    if (n.x1 < n.x2) {
        const double a = lon1 < lon2 ? lon1 + 360.0 : lon1;
        longitude_span = (a - lon2) * (right - left) / (x2 - x1);
    } else {
        const double a = lon2 < lon1 ? lon2 + 360.0 : lon2;
        longitude_span = (a - lon1) * (right - left) / (x1 - x2);
    }
    const double center_latitude =
        lat1 + (y1 - top) * latitude_span / (bottom - top) - latitude_span / 2.0;
    double center_longitude =
        lon1 + (x1 - left) * longitude_span / (right - left) - longitude_span / 2.0;
    if (center_longitude > 180.0) center_longitude -= 360.0;

    MapDefinition d = definition;
    d.map_top = static_cast<int16_t>(n.top);
    d.map_bottom = static_cast<int16_t>(n.bottom);
    d.map_left = static_cast<int16_t>(n.left);
    d.map_right = static_cast<int16_t>(n.right);
    d.center_longitude = static_cast<float>(center_longitude);
    d.center_latitude = static_cast<float>(center_latitude);
    d.longitude_span = static_cast<float>(longitude_span);
    d.latitude_span = static_cast<float>(latitude_span);
    // The projection divides by the spans: a zero or overflowing span describes no map.
    if (d.longitude_span == 0.0f || d.latitude_span == 0.0f || !std::isfinite(d.longitude_span) ||
        !std::isfinite(d.latitude_span) || !std::isfinite(d.center_longitude) ||
        !std::isfinite(d.center_latitude))
        return false;
    definition = d;
    return true;
}

bool load_map(char* name) {
    name[sizeof map_definition.map_name - 1] = '\0';
    if (char* dot = std::strchr(name, '.')) *dot = '\0';
    // A name is a bare stem: one with a directory part could reach outside the map folders.
    if (std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr) {
        ring_bell();
        return false;
    }
    fs::path picture, definition_path;
    if (!find_map_files(name, picture, definition_path)) {
        ring_bell();
        return false;
    }
    // The definition is checked before anything changes, so a bad one keeps the previous map.
    std::string text;
    MapFileNumbers numbers{};
    MapDefinition loaded = map_definition;
    if (!read_small_file(definition_path, text) || !parse_map_numbers(text, numbers) ||
        !derive_map_definition(numbers, loaded)) {
        ring_bell();
        return false;
    }
    std::memmove(map_definition.map_name, name, std::strlen(name) + 1);
    show_map_picture(picture);
    std::memcpy(loaded.map_name, map_definition.map_name, sizeof loaded.map_name);
    map_definition = loaded;
    // The picture wiped the blinking markers and the cursor; a map that is not shown leaves both.
    map_cursor.route_markers_on = 0;
    map_cursor.cursor_hidden = 1;
    return true;
}

bool read_map_definition(const char* stem, MapDefinition& definition) {
    if (std::strlen(stem) >= sizeof definition.map_name || std::strchr(stem, '/') != nullptr ||
        std::strchr(stem, '\\') != nullptr || std::strchr(stem, '.') != nullptr)
        return false;
    fs::path picture, definition_path;
    std::string text;
    MapFileNumbers numbers{};
    MapDefinition read{};
    if (!find_map_files(stem, picture, definition_path) ||
        !read_small_file(definition_path, text) || !parse_map_numbers(text, numbers) ||
        !derive_map_definition(numbers, read))
        return false;
    std::memcpy(read.map_name, stem, std::strlen(stem) + 1);
    definition = read;
    return true;
}

bool select_map() {
    PalDlgInit(&map_name_dialog);
    PalDlgOpen(&map_name_dialog, 200, 75, "Map Name");
    const std::vector<std::string> names = map_walk_names();
    std::ptrdiff_t current = -1;  // no current file yet
    bool first_pass = true;
    int key = 0;
    int character = 0;
    for (;;) {
        character = key & 0x7F;
        if (character == 0x0D || character == 0x1B) break;
        if (current >= 0) {
            ++current;
            if (current >= static_cast<std::ptrdiff_t>(names.size())) current = -1;
        }
        if (current < 0 && !names.empty()) current = 0;
        if ((first_pass || character == 0x09) && current >= 0) {
            std::string stem = names[static_cast<std::size_t>(current)];
            stem = stem.substr(0, stem.find('.'));
            PalItemSet(&map_name_dialog, 0, 0, stem.c_str());
        }
        first_pass = false;
        PalDlgRun(&map_name_dialog, &key);
    }
    char buffer[80] = {};
    PalItemGet(&map_name_dialog, 0, 0, buffer, sizeof buffer);
    PalDlgClose(&map_name_dialog);
    return character == 0x0D && load_map(buffer);
}
