// Distances and initial headings against GeographicLib's geodesics on a sphere of the same radius.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>

#include "nav/geometry.h"
#include "support/city_table_fixture.h"

namespace {

constexpr double pi = 3.14159265358979323846;

struct Place {
    const char* name;
    float latitude;  // north positive
    float east;      // east positive (the table stores the negation)
};

// The position in this list is the index used in pairs and also the CityTable slot, so inserting
// or moving an entry changes which cities are paired.
const Place places[] = {
    {"New York", 40.71f, -74.01f},
    {"London", 51.51f, -0.13f},
    {"Tokyo", 35.68f, 139.69f},
    {"Sydney", -33.87f, 151.21f},
    {"Rio de Janeiro", -22.91f, -43.17f},
    {"Cape Town", -33.92f, 18.42f},
    {"Moscow", 55.76f, 37.62f},
    {"Anchorage", 61.22f, -149.90f},
    {"Reykjavik", 64.15f, -21.94f},
    {"Singapore", 1.29f, 103.85f},
    {"Buenos Aires", -34.60f, -58.38f},
    {"Honolulu", 21.31f, -157.86f},
    {"Cairo", 30.04f, 31.24f},
    {"Mumbai", 19.08f, 72.88f},
    {"Los Angeles", 34.05f, -118.24f},
    {"Auckland", -36.85f, 174.76f},
    {"Lima", -12.05f, -77.04f},
    {"Nairobi", -1.29f, 36.82f},
    {"Beijing", 39.90f, 116.41f},
    {"Mexico City", 19.43f, -99.13f},
    {"Paris", 48.86f, 2.35f},
    {"Santiago", -33.45f, -70.67f},
    {"Perth", -31.95f, 115.86f},
    {"Vancouver", 49.28f, -123.12f},
    {"Dakar", 14.72f, -17.47f},
    {"Suva", -18.14f, 178.44f},
    {"Tromso", 69.65f, 18.96f},
    {"Quito", -0.18f, -78.47f},
    {"Ushuaia", -54.80f, -68.30f},
    {"Nuuk", 64.18f, -51.72f},
    {"Apia", -13.83f, -171.76f},
};
// Derived from the array, so the loop that fills the table follows when places are added.
constexpr int place_count = sizeof places / sizeof places[0];

// Pairs of place indices: short hops, long hauls, across the date line, across the equator.
const int pairs[][2] = {
    {0, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 7},   {7, 8},
    {8, 9},   {9, 10},  {10, 11}, {11, 12}, {12, 13}, {13, 14}, {14, 15}, {15, 16},
    {16, 17}, {17, 18}, {18, 19}, {19, 20}, {20, 1},  {21, 22}, {22, 23}, {23, 24},
    {24, 25}, {25, 30}, {26, 27}, {27, 28}, {29, 0},  {30, 11}, {2, 14},  {15, 25},
};

TEST(GeographicLibCheck, DistancesAndHeadingsOfCityPairs) {
    // This is a plain TEST without a fixture class, so it clears the shared table itself, here and
    // at the end.
    reset_city_table();
    // Place i goes into slot i, which lets one pair of indices address both places and CityTable.
    // The sign of the longitude flips because the table is west positive.
    for (int i = 0; i < place_count; ++i) {
        fixture::put_city(i, places[i].name, places[i].latitude, -places[i].east);
    }
    // A sphere on which one degree of arc is the program's miles or kilometres per degree.
    const double miles_radius = 69.04674 * 180.0 / pi;
    // An arc of one degree is radius * pi / 180 long, so the radius is the length per degree times
    // 180 / pi: about 3956.09 miles or 6366.68 km.
    const double km_radius = 111.11957 * 180.0 / pi;
    // A flattening of 0 makes the ellipsoid a sphere, and distances come out in the unit of the
    // radius.
    const GeographicLib::Geodesic sphere_miles(miles_radius, 0.0);
    const GeographicLib::Geodesic sphere_km(km_radius, 0.0);

    int checked = 0;
    for (const auto& pair : pairs) {
        const Place& a = places[pair[0]];
        const Place& b = places[pair[1]];
        // The expected values start from the same float coordinates as the table, so rounding of
        // the decimals does not count as a difference.
        const double lat_a = static_cast<double>(a.latitude);
        const double lon_a = static_cast<double>(a.east);
        const double lat_b = static_cast<double>(b.latitude);
        const double lon_b = static_cast<double>(b.east);

        double s_miles = 0;
        double azimuth_a = 0;
        double azimuth_b = 0;
        // Inverse takes latitude before longitude, east positive, and returns azimuths in degrees.
        // Only the azimuth at the first point is compared.
        sphere_miles.Inverse(lat_a, lon_a, lat_b, lon_b, s_miles, azimuth_a, azimuth_b);
        double s_km = 0;
        sphere_km.Inverse(lat_a, lon_a, lat_b, lon_b, s_km);

        const auto ia = static_cast<int16_t>(pair[0]);
        const auto ib = static_cast<int16_t>(pair[1]);
        // The tolerance is relative, one part in ten thousand: 0.3 mile on a distance of 3000
        // miles. The last argument selects miles with 1 and kilometres with 0.
        EXPECT_NEAR(city_distance(ia, ib, 1), s_miles, s_miles * 1e-4) << a.name << "-" << b.name;
        EXPECT_NEAR(city_distance(ia, ib, 0), s_km, s_km * 1e-4) << a.name << "-" << b.name;

        // The table's float coordinates widened to double, as the main loop passes them.
        const double heading = initial_heading(-static_cast<double>(CityTable[ia].longitude),
                                               static_cast<double>(CityTable[ia].latitude),
                                               -static_cast<double>(CityTable[ib].longitude),
                                               static_cast<double>(CityTable[ib].latitude));
        // GeographicLib gives western azimuths as negative, while initial_heading counts from 0 to
        // 360, so -50 becomes 310.
        double expected = azimuth_a < 0 ? azimuth_a + 360.0 : azimuth_a;
        double diff = std::fabs(heading - expected);
        // Takes the shorter way round the circle. Headings of 359.98 and 0.01 differ by 359.97 at
        // first, which becomes 0.03.
        if (diff > 180.0) diff = 360.0 - diff;
        EXPECT_LT(diff, 0.05) << a.name << "-" << b.name << ": " << heading << " vs " << expected;
        ++checked;
    }
    EXPECT_GE(checked, 30);
    reset_city_table();
}

}  // namespace
