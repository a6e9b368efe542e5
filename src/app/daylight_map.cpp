// Day and night on the map.
//
// Symbols. delta the Sun's declination and lambda_s the east longitude where it stands overhead;
// phi, lambda a pixel's latitude and east longitude; H = lambda - lambda_s its hour angle; z the
// arc from the pixel to the subsolar point, cos z = sin phi sin delta + cos phi cos delta cos H;
// the Sun's altitude there is 90 - z, so the night side is cos z < 0. s, u, v unit vectors: s
// towards the subsolar point, u and v across the great circle 90 degrees from it (the line).
#include "app/daylight_map.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "map/map_files.h"
#include "map/map_mode_layout.h"
#include "map/projection.h"
#include "nav/units.h"
#include "platform/pal.h"
#include "sun/sun.h"

DaylightMap daylight_map;

#ifdef __EMSCRIPTEN__
// Tells the page the choice of the moment, so its check box shows it.
EM_JS(void, web_tell_daylight, (int on), {
    if (Module['onOrbistoDaylight']) Module['onOrbistoDaylight'](on);
});
#endif

namespace {

constexpr int width = pal_screen_width;
constexpr int height = pal_screen_height;
constexpr double rad = solar_radians_per_degree;
constexpr double deg = solar_degrees_per_radian;

// The title bar takes rows 0-9 and the status line starts at its box's row; both are drawn with
// the replace rule, so the overlay keeps off them.
constexpr int first_overlay_row = 10;
constexpr int last_overlay_row = map_mode_layout.place_line.y - 1;

// Samples along the line: a step of about a fiftieth of a degree, finer than a pixel of any map.
constexpr int line_samples = 16384;

// The ordered-dither thresholds of a 4 x 4 tile. The night turns over the pixel of value 0 in each
// tile, civil twilight that of every other tile: a sixteenth and a thirty-second of the paper,
// sparser than the dotted coastlines so that they still read as lines.
constexpr std::array<std::array<uint8_t, 4>, 4> dither = {{
    {0, 8, 2, 10},
    {12, 4, 14, 6},
    {3, 11, 1, 9},
    {15, 7, 13, 5},
}};

struct Area {
    int left, right, top, bottom;
    bool empty() const { return left > right || top > bottom; }
};

bool map_loaded() {
    const MapDefinition& d = map_definition;
    return d.map_right != d.map_left && d.map_bottom != d.map_top && d.longitude_span != 0.0f &&
           d.latitude_span != 0.0f;
}

// The map area, within the screen and between the title bar and the status line.
Area overlay_area() {
    const MapDefinition& d = map_definition;
    Area a{std::max<int>(d.map_left, 0), std::min<int>(d.map_right, width - 1),
           std::max<int>(d.map_top, first_overlay_row),
           std::min<int>(d.map_bottom, last_overlay_row)};
    if (!map_loaded()) a = Area{0, -1, 0, -1};
    return a;
}

// A west-positive longitude brought within half a turn of the map's centre.
double near_centre(double longitude_west) {
    const double centre = static_cast<double>(map_definition.center_longitude);
    if (longitude_west > centre + 180.0) longitude_west -= 360.0;
    if (longitude_west < centre - 180.0) longitude_west += 360.0;
    return longitude_west;
}

// Ink of the picture at or next to the pixel: the dither keeps a pixel of paper around every line
// of the map, so that coastlines and borders stand out of the night as they do by day.
bool near_ink(int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && nx < width && ny >= 0 && ny < height && map_picture.ink[ny][nx] != 0)
                return true;
        }
    return false;
}

// Turns over the screen pixels where bits is 1, by the exclusive-or rule.
void turn_over(const std::vector<uint8_t>& bits) {
    constexpr int bytes_per_line = width / 8;
    std::vector<uint8_t> packed(static_cast<std::size_t>(bytes_per_line) * height, 0);
    bool any = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (bits[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] != 0) {
                packed[static_cast<std::size_t>(y) * bytes_per_line +
                       static_cast<std::size_t>(x / 8)] |= static_cast<uint8_t>(0x80U >> (x % 8));
                any = true;
            }
    if (!any) return;
    PalImage image{width, height, bytes_per_line, packed.data()};
    PalSetClip(0, 0, width, height);
    PalPutImage(0, 0, pal_rule_xor, &image);
}

std::vector<uint8_t> mask_for(int32_t step) {
    const int64_t moment = static_cast<int64_t>(step) * daylight_step_seconds();
    return night_mask(subsolar_point(clock_day_number(static_cast<int32_t>(moment))));
}

// Shows the mask of the step in place of what is on the screen: only the pixels that differ are
// turned over.
void show_step(int32_t step) {
    std::vector<uint8_t> next = mask_for(step);
    if (next.empty()) next.assign(static_cast<std::size_t>(width) * height, 0);
    std::vector<uint8_t> change = next;
    if (daylight_map.drawn && daylight_map.mask.size() == change.size())
        for (std::size_t i = 0; i < change.size(); ++i) change[i] ^= daylight_map.mask[i];
    turn_over(change);
    daylight_map.mask = std::move(next);
    daylight_map.drawn = true;
    daylight_map.picture_drawn = map_picture.drawings;
    daylight_map.shown_step = step;
}

int32_t step_of(int32_t now) {
    const int32_t s = daylight_step_seconds();
    // Rounded down also before 1970.
    return static_cast<int32_t>(now / s - (now % s < 0 ? 1 : 0));
}

// The page shows the choice of the moment beside its own.
void tell_host(bool on) {
#ifdef __EMSCRIPTEN__
    web_tell_daylight(on ? 1 : 0);
#else
    (void)on;
#endif
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The page's own choice (its check box), taken at the next poll of map mode.
extern "C" EMSCRIPTEN_KEEPALIVE void web_set_daylight(int on) {
    request_daylight(on != 0);
    PalWakeUp();  // map mode may be asleep until its next blink or clock
}
#endif

void reset_daylight_map() {
    daylight_map = DaylightMap{};
}

std::vector<ScreenPixel> terminator_pixels(const SubsolarPoint& sun) {
    std::vector<ScreenPixel> line;
    const Area a = overlay_area();
    if (a.empty()) return line;
    const double delta = sun.latitude * rad, lambda_s = sun.longitude * rad;
    const double s[3] = {std::cos(delta) * std::cos(lambda_s), std::cos(delta) * std::sin(lambda_s),
                         std::sin(delta)};
    const double u[3] = {-std::sin(lambda_s), std::cos(lambda_s), 0.0};
    const double v[3] = {s[1] * u[2] - s[2] * u[1], s[2] * u[0] - s[0] * u[2],
                         s[0] * u[1] - s[1] * u[0]};
    for (int i = 0; i < line_samples; ++i) {
        const double t = 2.0 * pi * i / line_samples;
        double p[3];
        for (int k = 0; k < 3; ++k) p[k] = std::cos(t) * u[k] + std::sin(t) * v[k];
        const double latitude = std::asin(std::fmax(-1.0, std::fmin(1.0, p[2]))) * deg;
        const double longitude_west = near_centre(-std::atan2(p[1], p[0]) * deg);
        int16_t x = 0, y = 0;
        geo_to_screen(static_cast<float>(latitude), static_cast<float>(longitude_west), x, y);
        if (x < a.left || x > a.right || y < a.top || y > a.bottom) continue;
        if (!line.empty() && line.back().x == x && line.back().y == y) continue;
        line.push_back(ScreenPixel{x, y});
    }
    return line;
}

std::vector<uint8_t> night_mask(const SubsolarPoint& sun) {
    const Area a = overlay_area();
    if (!map_loaded()) return {};
    std::vector<uint8_t> mask(static_cast<std::size_t>(width) * height, 0);
    if (a.empty()) return mask;
    const MapDefinition& d = map_definition;
    const double w = d.map_right - d.map_left, h = d.map_bottom - d.map_top;
    const int cx = (d.map_left + d.map_right) / 2, cy = (d.map_top + d.map_bottom) / 2;
    const double delta = sun.latitude * rad;
    const double twilight_edge = std::sin(civil_twilight_altitude * rad);
    // Each pixel is taken at its centre, the inverse of geo_to_screen's truncation.
    std::vector<double> cos_hour_angle(width);
    for (int x = a.left; x <= a.right; ++x) {
        const double longitude_west = static_cast<double>(d.center_longitude) +
                                      (cx - (x + 0.5)) * static_cast<double>(d.longitude_span) / w;
        cos_hour_angle[static_cast<std::size_t>(x)] =
            std::cos((-longitude_west - sun.longitude) * rad);
    }
    for (int y = a.top; y <= a.bottom; ++y) {
        const double latitude = std::fmax(
            -90.0,
            std::fmin(90.0, static_cast<double>(d.center_latitude) +
                                (cy - (y + 0.5)) * static_cast<double>(d.latitude_span) / h));
        const double phi = latitude * rad;
        const double a_term = std::sin(phi) * std::sin(delta);
        const double b_term = std::cos(phi) * std::cos(delta);
        for (int x = a.left; x <= a.right; ++x) {
            const double cos_z = a_term + b_term * cos_hour_angle[static_cast<std::size_t>(x)];
            if (cos_z >= 0) continue;
            const uint8_t level =
                dither[static_cast<std::size_t>(y % 4)][static_cast<std::size_t>(x % 4)];
            const bool dark = cos_z < twilight_edge;
            // Every other tile in civil twilight.
            const bool lit_tile = ((x / 4 + y / 4) & 1) != 0;
            if (level == 0 && (dark || !lit_tile) && !near_ink(x, y))
                mask[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = 1;
        }
    }
    // The line dotted: every other pixel along it.
    const std::vector<ScreenPixel> line = terminator_pixels(sun);
    for (std::size_t i = 0; i < line.size(); i += 2)
        mask[static_cast<std::size_t>(line[i].y) * width + static_cast<std::size_t>(line[i].x)] = 1;
    // The picture's own ink is left alone.
    for (int y = a.top; y <= a.bottom; ++y)
        for (int x = a.left; x <= a.right; ++x)
            if (map_picture.ink[y][x] != 0)
                mask[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = 0;
    return mask;
}

int32_t daylight_step_seconds() {
    if (!map_loaded()) return 60;
    const MapDefinition& d = map_definition;
    // The hour angle turns a degree in 240 seconds.
    const double seconds =
        std::fabs(static_cast<double>(d.longitude_span) / (d.map_right - d.map_left)) * 240.0;
    if (!(seconds >= 1.0)) return 1;
    if (seconds > 86400.0) return 86400;
    return static_cast<int32_t>(seconds);
}

int32_t daylight_moment(int32_t now) {
    return static_cast<int32_t>(static_cast<int64_t>(step_of(now)) * daylight_step_seconds());
}

int32_t daylight_next_change(int32_t now) {
    if (!daylight_map.on) return std::numeric_limits<int32_t>::max();
    const int64_t next = (static_cast<int64_t>(step_of(now)) + 1) * daylight_step_seconds();
    if (next > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(next);
}

bool daylight_from_environment() {
    const char* value = std::getenv("ORBISTO_DAYLIGHT");
    if (value == nullptr || *value == '\0' || std::strcmp(value, "0") == 0) return false;
    if (std::strcmp(value, "1") == 0) return true;
    std::fprintf(
        stderr, "orbisto: ORBISTO_DAYLIGHT=%s is neither 1 nor 0; day and night stay off\n", value);
    return false;
}

void set_daylight(bool on, int32_t now) {
    // A picture drawn since took the overlay with it.
    if (daylight_map.drawn && daylight_map.picture_drawn != map_picture.drawings)
        daylight_map.drawn = false;
    daylight_map.on = on;
    tell_host(on);
    if (on) {
        show_step(step_of(now));
    } else if (daylight_map.drawn) {
        turn_over(daylight_map.mask);
        daylight_map.drawn = false;
        daylight_map.mask.clear();
    }
}

void request_daylight(bool on) {
    daylight_map.request = on ? 1 : 0;
}

void daylight_follow_clock(int32_t now) {
    if (daylight_map.request >= 0) {
        const bool on = daylight_map.request == 1;
        daylight_map.request = -1;
        if (on != daylight_map.on) set_daylight(on, now);
    }
    if (!daylight_map.on) return;
    if (daylight_map.drawn && daylight_map.picture_drawn != map_picture.drawings)
        daylight_map.drawn = false;
    const int32_t step = step_of(now);
    if (daylight_map.drawn && step == daylight_map.shown_step) return;
    show_step(step);
}
