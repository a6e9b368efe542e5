// The navigation and sun arithmetic: one distance, one way-point search over a full city table,
// one refresh of the Sun Info figures.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "cities/city_table.h"
#include "nav/geometry.h"
#include "nav/route_report.h"
#include "nav/route_state.h"
#include "nav/waypoints.h"
#include "sun/calendar.h"
#include "sun/sun.h"

namespace {

char* copy_text(const char* text) {
    char* p = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(p, text);
    return p;
}

// 578 cities spread over the globe in a fixed pseudo-random pattern.
void fill_table() {
    reset_city_table();
    unsigned state = 12345;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return static_cast<float>((state >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < city_table_size; ++i) {
        City& c = CityTable[i];
        c.name = copy_text("City");
        c.latitude = next() * 140.0f - 60.0f;
        c.longitude = next() * 360.0f - 180.0f;
        c.country_index = static_cast<int16_t>(i);
    }
    // From New York to London.
    CityTable[0].latitude = 40.7f;
    CityTable[0].longitude = 74.0f;
    CityTable[1].latitude = 51.5f;
    CityTable[1].longitude = 0.13f;
}

void BM_city_distance(benchmark::State& state) {
    fill_table();
    int16_t b = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(city_distance(0, b, 1));
        b = static_cast<int16_t>(b == city_table_size - 1 ? 1 : b + 1);
    }
}
BENCHMARK(BM_city_distance);

void BM_find_way_points(benchmark::State& state) {
    fill_table();
    const float tolerance = static_cast<float>(state.range(0));
    for (auto _ : state) {
        find_way_points(0, 1, city_table_size, tolerance, 1);
        benchmark::DoNotOptimize(route.waypoint_count);
    }
    state.counters["way_points"] = route.waypoint_count;
}
BENCHMARK(BM_find_way_points)->Arg(50)->Arg(500)->Arg(100000);

// What the Sun Info dialog computes on every refresh.
void BM_sun_refresh(benchmark::State& state) {
    const double lon = -74.0;
    const double lat = 40.7;
    double d = day_number(1995, 6, 21, 17, 0, 0);
    for (auto _ : state) {
        double rise;
        double set;
        double civil_begin;
        double civil_end;
        double ra;
        double dec;
        double r;
        double altitude;
        double azimuth;
        benchmark::DoNotOptimize(
            sun_day_length({1995, 6, 21}, {lon, lat}, {sun_rise_set_altitude, true}));
        benchmark::DoNotOptimize(
            sun_day_length({1995, 6, 21}, {lon, lat}, {civil_twilight_altitude, false}));
        benchmark::DoNotOptimize(
            sun_rise_set({1995, 6, 21}, {lon, lat}, {sun_rise_set_altitude, true}, rise, set));
        benchmark::DoNotOptimize(sun_rise_set(
            {1995, 6, 21}, {lon, lat}, {civil_twilight_altitude, false}, civil_begin, civil_end));
        sun_ra_dec(d, ra, dec, r);
        sun_alt_az(ra, dec, {lon, lat}, d, altitude, azimuth);
        benchmark::DoNotOptimize(altitude);
        benchmark::DoNotOptimize(azimuth);
        d += 1e-5;
    }
}
BENCHMARK(BM_sun_refresh);

}  // namespace

// The answers without the screen, in-process: the way points and every way point's report
// figures for all ordered pairs of 100 cities spread over the globe, as `orbisto waypoints`
// computes them.
void BM_waypoints_all_pairs_of_100(benchmark::State& state) {
    fill_table();
    const int16_t n = 100;
    for (auto _ : state) {
        std::size_t figures = 0;
        for (int16_t a = 0; a < n; ++a) {
            for (int16_t b = 0; b < n; ++b) {
                if (a == b) continue;
                find_way_points(a, b, n, 50.0f, 1);
                const auto leg = static_cast<float>(city_distance(a, b, 1));
                for (int16_t i = 0; i < route.waypoint_count; ++i) {
                    const WayPointLines lines = waypoint_lines(&route.waypoints[i], leg);
                    figures += lines.distance_line.text[0] != 0 ? 1 : 0;
                }
            }
        }
        benchmark::DoNotOptimize(figures);
    }
}
BENCHMARK(BM_waypoints_all_pairs_of_100)->Unit(benchmark::kMillisecond);
