// The great-circle route between From and To, drawn as up to 16 straight pieces whose ends lie on
// the great circle at equal steps of longitude, and the trace file "l" of its longitudes.
#include "map/route_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "shell/helpers.h"
#include "cities/city_table.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "platform/host_files.h"
#include "platform/pal.h"

namespace {

// These are the program's own angle constants, a little off the exact values of pi / 180,
// 180 / pi and pi; the route and its trace are computed with them as they are.
constexpr double degrees_to_radians = 0.01745329252;
constexpr double radians_to_degrees = 57.2957795131;
constexpr double pi = 3.1415926535;
constexpr double two_pi = 6.283185307;
constexpr double meridian_threshold = 0.001;  // radians
constexpr int initial_steps = 16;

template <typename... Values>
void append_format(std::string& out, const char* format, Values... values) {
    char line[160];
    const int n = std::snprintf(line, sizeof line, format, values...);
    if (n > 0) out.append(line, std::min(static_cast<std::size_t>(n), sizeof line - 1));
}

// The trace file in the current directory. The lines of one drawing are collected and appended
// with one write, so a drawing adds its whole block or nothing to what the file already holds.
class TraceFile {
  public:
    // Only a regular file is appended to, never through a link: anything else means no trace.
    TraceFile() : file_(host_open_append(make_local_path("l"))) {}
    ~TraceFile() {
        if (file_ == nullptr) return;
        if (!text_.empty()) std::fwrite(text_.data(), 1, text_.size(), file_);
        std::fclose(file_);
    }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    std::string& text() { return text_; }

  private:
    std::FILE* file_;
    std::string text_;
};

}  // namespace

void draw_route_segment(double lat1, double lon1, double lat2, double lon2) {
    PalSetRule(pal_rule_xor);
    // Bring each longitude near the map's centre.
    const double center = map_definition.center_longitude;
    if (lon1 > center + 180.0) lon1 -= 360.0;
    if (lon1 < center - 180.0) lon1 += 360.0;
    if (lon2 > center + 180.0) lon2 -= 360.0;
    if (lon2 < center - 180.0) lon2 += 360.0;
    if (lon1 > lon2) {
        std::swap(lat1, lat2);
        std::swap(lon1, lon2);
    }
    // Ends more than half a turn apart: the piece lies on the far side of the globe.
    if (lon2 - lon1 > 180.0) return;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    geo_to_screen(static_cast<float>(lat1), static_cast<float>(lon1), x1, y1);
    geo_to_screen(static_cast<float>(lat2), static_cast<float>(lon2), x2, y2);
    PalLine(x1, y1, x2, y2);
}

void draw_route(int16_t from_city, int16_t to_city) {
    if (from_city < 0 || from_city >= city_table_size || to_city < 0 || to_city >= city_table_size)
        return;
    double lat1 = CityTable[from_city].latitude * degrees_to_radians;
    double lon1 = CityTable[from_city].longitude * degrees_to_radians;
    double lat2 = CityTable[to_city].latitude * degrees_to_radians;
    double lon2 = CityTable[to_city].longitude * degrees_to_radians;
    int n = initial_steps;

    TraceFile trace;

    // Both ends on one meridian: one straight line with the clipping in force, no trace.
    if (std::fabs(lon1 - lon2) < meridian_threshold) {
        draw_route_segment(lat1 * radians_to_degrees, lon1 * radians_to_degrees,
                           lat2 * radians_to_degrees, lon2 * radians_to_degrees);
        return;
    }

    if (lon1 > lon2) {
        std::swap(lat1, lat2);
        std::swap(lon1, lon2);
    }
    // The short way round: more than half a turn apart, the route runs through decreasing
    // longitude (eastwards) across the 180 degree meridian.
    double delta = lon2 - lon1 > pi ? (lon2 - lon1 - two_pi) / n : (lon2 - lon1) / n;
    if (delta < -pi) delta += two_pi;
    if (delta > pi) delta -= two_pi;

    // Fewer steps where a step would cover less than two pixels of the map.
    const MapDefinition& d = map_definition;
    const int width = d.map_right - d.map_left;
    const double two_pixels = width != 0 ? 2.0 * d.longitude_span / width : 0.0;
    while (std::fabs(delta * radians_to_degrees) < two_pixels && n > 2) {
        delta *= 2.0;
        n /= 2;
    }

    std::string& out = trace.text();
    append_format(out, "\nlon1 %7.2lf lon2 %7.2lf delta_lon %7.2lf\n", lon1, lon2, delta);
    append_format(out, "mid_lon %7.2lf xspan %7.2lf\n", static_cast<double>(d.center_longitude),
                  static_cast<double>(d.longitude_span));

    double previous_lat = lat1;
    double previous_lon = lon1;
    double lon = lon1 + delta;
    PalSetClip(d.map_left, d.map_top, d.map_right, d.map_bottom);
    for (int i = 0; i < n; ++i) {
        // The latitude of the great circle through both ends at the longitude lon.
        const double lat = std::atan(
            (std::tan(lat2) * std::sin(lon - lon1) - std::tan(lat1) * std::sin(lon - lon2)) /
            std::sin(lon2 - lon1));
        append_format(out, "lonx %7.2lf lony %7.2lf\n", lon, previous_lon);
        draw_route_segment(lat * radians_to_degrees, lon * radians_to_degrees,
                           previous_lat * radians_to_degrees, previous_lon * radians_to_degrees);
        previous_lat = lat;
        previous_lon = lon;
        lon += delta;
    }
    PalSetClip(0, 0, 639, 199);
}
