// The great-circle route between From and To, drawn as up to 16 straight pieces whose ends lie on
// the great circle at equal steps of longitude, and the trace file "l" of its longitudes.
#include "map/route_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "cities/city_table.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "nav/units.h"
#include "platform/host/host_files.h"
#include "platform/pal.h"
#include "shell/helpers.h"

namespace {

// The route and its trace are computed with the short angle factors of units.h, a little off
// the exact values of pi / 180, 180 / pi and pi.
constexpr double meridian_threshold_radians = 0.001;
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
    const double center = static_cast<double>(map_definition.center_longitude);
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
    if (!city_in_table(from_city) || !city_in_table(to_city)) return;
    // phi latitudes and lambda longitudes (west positive) in radians, through the short factors.
    double phi1 = static_cast<double>(CityTable[from_city].latitude) * short_radians_per_degree;
    double lambda1 = static_cast<double>(CityTable[from_city].longitude) * short_radians_per_degree;
    double phi2 = static_cast<double>(CityTable[to_city].latitude) * short_radians_per_degree;
    double lambda2 = static_cast<double>(CityTable[to_city].longitude) * short_radians_per_degree;
    int n = initial_steps;

    TraceFile trace;

    // Both ends on one meridian: one straight line with the clipping in force, no trace.
    if (std::fabs(lambda1 - lambda2) < meridian_threshold_radians) {
        draw_route_segment(phi1 * short_degrees_per_radian, lambda1 * short_degrees_per_radian,
                           phi2 * short_degrees_per_radian, lambda2 * short_degrees_per_radian);
        return;
    }

    if (lambda1 > lambda2) {
        std::swap(phi1, phi2);
        std::swap(lambda1, lambda2);
    }
    // The short way round: more than half a turn apart, the route runs through decreasing
    // longitude (eastwards) across the 180 degree meridian.
    double delta_lambda = lambda2 - lambda1 > short_pi ? (lambda2 - lambda1 - short_two_pi) / n
                                                       : (lambda2 - lambda1) / n;
    if (delta_lambda < -short_pi) delta_lambda += short_two_pi;
    if (delta_lambda > short_pi) delta_lambda -= short_two_pi;

    // Fewer steps where a step would cover less than two pixels of the map.
    const MapDefinition& d = map_definition;
    const int width = d.map_right - d.map_left;
    const double two_pixels_degrees =
        width != 0 ? 2.0 * static_cast<double>(d.longitude_span) / width : 0.0;
    while (std::fabs(delta_lambda * short_degrees_per_radian) < two_pixels_degrees && n > 2) {
        delta_lambda *= 2.0;
        n /= 2;
    }

    // The trace holds the longitudes in radians.
    std::string& out = trace.text();
    append_format(out, "\nlon1 %7.2lf lon2 %7.2lf delta_lon %7.2lf\n", lambda1, lambda2,
                  delta_lambda);
    append_format(out, "mid_lon %7.2lf xspan %7.2lf\n", static_cast<double>(d.center_longitude),
                  static_cast<double>(d.longitude_span));

    double previous_phi = phi1;
    double previous_lambda = lambda1;
    double lambda = lambda1 + delta_lambda;
    PalSetClip(d.map_left, d.map_top, d.map_right, d.map_bottom);
    for (int i = 0; i < n; ++i) {
        // The latitude of the great circle through both ends at the longitude lambda.
        const double phi = std::atan((std::tan(phi2) * std::sin(lambda - lambda1) -
                                      std::tan(phi1) * std::sin(lambda - lambda2)) /
                                     std::sin(lambda2 - lambda1));
        append_format(out, "lonx %7.2lf lony %7.2lf\n", lambda, previous_lambda);
        draw_route_segment(phi * short_degrees_per_radian, lambda * short_degrees_per_radian,
                           previous_phi * short_degrees_per_radian,
                           previous_lambda * short_degrees_per_radian);
        previous_phi = phi;
        previous_lambda = lambda;
        lambda += delta_lambda;
    }
    pal_clip_whole_screen();
}
