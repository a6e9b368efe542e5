// Day and night on the map, in-process on the shipped maps: the line where an independent
// reckoning of the Sun puts it, the night side where the Sun is down, the map's own ink never
// touched, and the exclusive-or drawings of map mode (routes, markers) still each taking away
// exactly what they drew while the overlay comes, goes and follows the clock.
#include "app/daylight_map.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "map/map_fixture.h"
#include "map/route_drawing.h"
#include "sun/daylight.h"
#include "support/solar_reference.h"

namespace {

class DaylightMapTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        reset_daylight_map();
    }
    void TearDown() override {
        reset_daylight_map();
        MapTest::TearDown();
    }
    void load(const std::string& stem) {
        copy_shipped(stem, cwd());
        char name[80] = {};
        std::snprintf(name, sizeof name, "%s", stem.c_str());
        (void)stdout_of([&] { load_map(name); });
        ASSERT_STREQ(map_definition.map_name, stem.c_str());
    }
};

// A west-positive longitude within half a turn of the map's centre, from an east-positive one.
float west_near_centre(double east) {
    double west = -east;
    const double centre = static_cast<double>(map_definition.center_longitude);
    while (west > centre + 180.0) west -= 360.0;
    while (west < centre - 180.0) west += 360.0;
    return static_cast<float>(west);
}

ScreenPixel project(double latitude, double east) {
    ScreenPixel p{0, 0};
    geo_to_screen(static_cast<float>(latitude), west_near_centre(east), p.x, p.y);
    return p;
}

SubsolarPoint sun_at(std::time_t clock) {
    return subsolar_point(clock_day_number(static_cast<int32_t>(clock)));
}

struct Moment {
    const char* name;
    int year, month, day, hour, minute;
};

constexpr Moment solstices_and_equinoxes[] = {
    {"june_solstice_noon", 2026, 6, 21, 12, 0},  {"june_solstice_evening", 2026, 6, 21, 20, 24},
    {"december_solstice", 2026, 12, 21, 20, 50}, {"december_morning", 2025, 12, 21, 6, 0},
    {"march_equinox", 2026, 3, 20, 14, 46},      {"september_equinox", 2026, 9, 23, 0, 5},
};

class LineOnTheWorldMap : public DaylightMapTest, public ::testing::WithParamInterface<Moment> {};

// The line crosses the equator a quarter turn either side of the subsolar point and reaches
// 90 degrees less the declination north and south, within two pixels of where the projection puts
// those points of the independent reckoning.
TEST_P(LineOnTheWorldMap, CrossesTheEquatorAndTurnsWhereTheReferenceSunPutsIt) {
    load("world");
    const Moment& m = GetParam();
    const std::time_t clock = utc_clock(m.year, m.month, m.day, m.hour, m.minute);
    const ReferenceSun ref = reference_subsolar_point(clock);
    const std::vector<ScreenPixel> line = terminator_pixels(sun_at(clock));
    ASSERT_FALSE(line.empty());

    const int equator_row = project(0.0, 0.0).y;
    for (const double side : {-90.0, 90.0}) {
        const ScreenPixel crossing = project(0.0, ref.longitude + side);
        int nearest = INT_MAX;
        for (const ScreenPixel& p : line)
            if (p.y == equator_row) nearest = std::min(nearest, std::abs(p.x - crossing.x));
        EXPECT_LE(nearest, 2) << "crossing at " << ref.longitude + side << " E, pixel "
                              << crossing.x;
    }
    int top = INT_MAX, bottom = INT_MIN;
    for (const ScreenPixel& p : line) {
        top = std::min<int>(top, p.y);
        bottom = std::max<int>(bottom, p.y);
    }
    const double reach = 90.0 - std::fabs(ref.latitude);
    EXPECT_NEAR(top, project(reach, 0.0).y, 2);
    EXPECT_NEAR(bottom, project(-reach, 0.0).y, 2);
}

INSTANTIATE_TEST_SUITE_P(Moments, LineOnTheWorldMap, ::testing::ValuesIn(solstices_and_equinoxes),
                         [](const auto& p) { return std::string(p.param.name); });

// Turned over pixels in the square of side 2 * half + 1 around p.
int marked_around(const std::vector<uint8_t>& mask, ScreenPixel p, int half) {
    int n = 0;
    for (int y = p.y - half; y <= p.y + half; ++y)
        for (int x = p.x - half; x <= p.x + half; ++x)
            if (x >= 0 && x < 640 && y >= 0 && y < 200) n += mask[y * 640 + x];
    return n;
}

TEST_F(DaylightMapTest, AtTheJuneSolsticeNoonTheNightLiesOverThePacific) {
    load("world");
    const std::vector<uint8_t> mask = night_mask(sun_at(utc_clock(2026, 6, 21, 12)));
    ASSERT_EQ(mask.size(), 640u * 200u);
    // Open sea, away from any coast: the mid Pacific by day of the date line, central Africa and
    // the Arctic in the midnight sun.
    EXPECT_GE(marked_around(mask, project(0.0, -170.0), 4), 3);
    EXPECT_GE(marked_around(mask, project(-30.0, 160.0), 4), 3);
    EXPECT_EQ(marked_around(mask, project(5.0, 20.0), 8), 0);
    EXPECT_EQ(marked_around(mask, project(80.0, 150.0), 3), 0);
}

// Over every shipped map, at a solstice, an equinox and in the polar night: a pixel is turned over
// only where the reference Sun is down (or on the line), never on or next to the picture's ink
// (the line aside), never outside
// the map's rows between the title bar and the status line; and where the reference Sun is more
// than seven degrees down (past civil twilight), the sparse dither marks every tile that has no ink
// in or next to it.
TEST_F(DaylightMapTest, TheNightSideIsWhereTheReferenceSunIsDownOnEveryShippedMap) {
    const std::time_t moments[] = {utc_clock(2026, 6, 21, 12), utc_clock(2026, 3, 20, 14, 46),
                                   utc_clock(2025, 12, 21, 23, 0)};
    for (const char* stem : {"world", "europe", "namerica", "samafrica", "asiaoce"}) {
        load(stem);
        const MapDefinition& d = map_definition;
        for (const std::time_t clock : moments) {
            SCOPED_TRACE(std::string(stem) + " at " + std::to_string(clock));
            const ReferenceSun ref = reference_subsolar_point(clock);
            const SubsolarPoint ref_sun{ref.latitude, ref.longitude, 1.0};
            const std::vector<uint8_t> mask = night_mask(sun_at(clock));
            std::vector<uint8_t> on_line(640 * 200, 0);
            for (const ScreenPixel& p : terminator_pixels(sun_at(clock)))
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        if (p.y + dy >= 0 && p.y + dy < 200 && p.x + dx >= 0 && p.x + dx < 640)
                            on_line[(p.y + dy) * 640 + p.x + dx] = 1;
            int wrong = 0, deep_tiles = 0, deep_tiles_marked = 0;
            for (int y = 0; y < 200; ++y) {
                for (int x = 0; x < 640; ++x) {
                    const bool marked = mask[y * 640 + x] != 0;
                    if (marked && (map_picture.ink[y][x] != 0 || y < 10 || y > 178 ||
                                   y < d.map_top || y > d.map_bottom))
                        ++wrong;
                    float latitude = 0, west = 0;
                    screen_to_geo(static_cast<int16_t>(x), static_cast<int16_t>(y), latitude, west);
                    const double altitude = sun_altitude_from(
                        ref_sun, static_cast<double>(latitude), -static_cast<double>(west));
                    if (marked && altitude > 1.0 && on_line[y * 640 + x] == 0) ++wrong;
                    // Paper is kept around the picture's lines, away from the day-night line.
                    if (marked && on_line[y * 640 + x] == 0)
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx)
                                if (y + dy >= 0 && y + dy < 200 && x + dx >= 0 && x + dx < 640 &&
                                    map_picture.ink[y + dy][x + dx] != 0)
                                    ++wrong;
                    // A 4 x 4 tile deep in the night, inside the overlay's rows.
                    if (x % 4 == 0 && y % 4 == 0 && y >= 12 && y + 4 <= 178 && x >= 1 &&
                        x + 4 <= 639 && altitude < -7.0) {
                        int ink = 0, turned = 0;
                        for (int ty = y - 1; ty <= y + 4; ++ty)
                            for (int tx = x - 1; tx <= x + 4; ++tx) {
                                ink += map_picture.ink[ty][tx];
                                turned += mask[ty * 640 + tx];
                            }
                        if (ink == 0) {
                            ++deep_tiles;
                            if (turned >= 1) ++deep_tiles_marked;
                        }
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(deep_tiles_marked, deep_tiles);
        }
    }
}

// What the screen shows of the map now, as a copy.
Screen picture_now() {
    return screen_now();
}

TEST_F(DaylightMapTest, RoutesAndMarkersStillTakeAwayExactlyWhatTheyDrew) {
    load("world");
    const int16_t from = add_city("Lima", "Peru", -12.0f, 77.0f);
    const int16_t to = add_city("Tokyo", "Japan", 35.7f, -139.7f);
    const int32_t now = static_cast<int32_t>(utc_clock(2026, 6, 21, 12));
    const Screen map_only = picture_now();

    set_daylight(true, now);
    const Screen with_overlay = picture_now();
    EXPECT_NE(with_overlay, map_only);
    // F3 twice, the markers' on and off phases.
    draw_route(from, to);
    EXPECT_NE(picture_now(), with_overlay);
    draw_route(from, to);
    EXPECT_EQ(picture_now(), with_overlay);
    blink_route_markers(from, to, -1);
    EXPECT_NE(picture_now(), with_overlay);
    blink_route_markers(from, to, -1);
    EXPECT_EQ(picture_now(), with_overlay);

    // Interleaved: a route and a marker drawn before the overlay goes and taken away after it.
    draw_route(from, to);
    blink_route_markers(from, to, -1);
    set_daylight(false, now);
    draw_route(from, to);
    blink_route_markers(from, to, -1);
    EXPECT_EQ(picture_now(), map_only);
    // And the other way round.
    draw_route(from, to);
    set_daylight(true, now);
    draw_route(from, to);
    EXPECT_EQ(picture_now(), with_overlay);
}

TEST_F(DaylightMapTest, FollowsTheClockAPixelStepAtATime) {
    load("world");
    // 360 degrees over 639 pixels, 240 seconds a degree.
    EXPECT_EQ(daylight_step_seconds(), 135);
    const int32_t start = static_cast<int32_t>(utc_clock(2026, 6, 21, 12));
    EXPECT_EQ(daylight_next_change(start), INT32_MAX);  // off
    set_daylight(true, start);
    const Screen first = picture_now();
    const int32_t next = daylight_next_change(start);
    EXPECT_GT(next, start);
    EXPECT_LE(next, start + 135);
    EXPECT_EQ(daylight_moment(next - 1), daylight_moment(start));
    daylight_follow_clock(next - 1);
    EXPECT_EQ(picture_now(), first);
    daylight_follow_clock(next);
    const Screen moved = picture_now();
    EXPECT_NE(moved, first);
    EXPECT_EQ(daylight_next_change(next), next + 135);

    // The same screen as the overlay of that moment drawn afresh on the map.
    set_daylight(false, next);
    reset_daylight_map();
    set_daylight(true, next);
    EXPECT_EQ(picture_now(), moved);
}

TEST_F(DaylightMapTest, AMapDrawnAgainGetsTheOverlayDrawnAgain) {
    load("world");
    const int32_t now = static_cast<int32_t>(utc_clock(2026, 3, 20, 14, 46));
    set_daylight(true, now);
    const Screen with_overlay = picture_now();
    load("world");  // F5
    EXPECT_NE(picture_now(), with_overlay);
    daylight_follow_clock(now);
    EXPECT_EQ(picture_now(), with_overlay);
    // Another map: its own overlay, and off leaves its bare picture.
    load("europe");
    const Screen europe = picture_now();
    daylight_follow_clock(now);
    EXPECT_NE(picture_now(), europe);
    set_daylight(false, now);
    EXPECT_EQ(picture_now(), europe);
    // 90 degrees over 639 pixels.
    EXPECT_EQ(daylight_step_seconds(), 33);
}

TEST_F(DaylightMapTest, NothingIsDrawnBeforeAMapIsLoaded) {
    const Screen blank = picture_now();
    set_daylight(true, 1'000'000'000);
    daylight_follow_clock(1'000'000'500);
    EXPECT_EQ(picture_now(), blank);
    EXPECT_TRUE(night_mask(sun_at(1'000'000'000)).empty());
    EXPECT_TRUE(terminator_pixels(sun_at(1'000'000'000)).empty());
}

}  // namespace
