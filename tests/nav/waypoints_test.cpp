#include "nav/waypoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "nav/geometry.h"
#include "nav/route_state.h"
#include "support/city_table_fixture.h"

namespace {

// A distance as the program keeps it: city_distance stored in a float.
float stored_distance(int16_t a, int16_t b, int16_t miles) {
    return static_cast<float>(city_distance(a, b, miles));
}

struct Spot {
    float latitude;
    float longitude;  // west positive
};

class WayPointTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_city_table();
        reset_route_table();
    }
    void TearDown() override {
        reset_city_table();
        reset_route_table();
    }

    int16_t fill(const std::vector<Spot>& spots) {
        int i = 0;
        for (const Spot& s : spots) fixture::put_city(i++, "C", s.latitude, s.longitude);
        return static_cast<int16_t>(i);
    }

    static std::vector<int16_t> found() {
        std::vector<int16_t> cities;
        for (int i = 0; i < route.waypoint_count; ++i) cities.push_back(route.waypoints[i].city);
        return cities;
    }
};

// Without both ends there is no route: nothing is found, and an earlier list is emptied.
TEST_F(WayPointTest, NoWayPointsUnlessFromAndToAreBothSet) {
    const int16_t n = fill({{0, 0}, {0, -20}, {0.5f, -15}, {-0.3f, -5}, {0, -10}});
    find_way_points(1, 0, n, 100.0f, 1);
    ASSERT_EQ(route.waypoint_count, 3);
    for (const auto& [from, to] :
         {std::pair<int16_t, int16_t>{1, -1}, {-1, 1}, {-1, -1}, {0, -1}}) {
        find_way_points(1, 0, n, 100.0f, 1);
        find_way_points(from, to, n, 100.0f, 1);
        EXPECT_EQ(route.waypoint_count, 0) << from << " to " << to;
    }
}

TEST_F(WayPointTest, RouteWithCitiesOnAndOffTheWay) {
    // From (0) and To (1) on the equator 0..20 E; 2..4 on the way; 5 far off.
    const int16_t n =
        fill({{0, 0}, {0, -20}, {0.5f, -15}, {-0.3f, -5}, {0, -10}, {30, -10}, {0, 0}});
    find_way_points(0, 1, n, 100.0f, 1);
    // Ordered by distance from From; the twin of From comes first with distance 0.
    EXPECT_EQ(found(), (std::vector<int16_t>{6, 3, 4, 2}));
    EXPECT_EQ(route.waypoints[0].distance, 0.0f);
    EXPECT_NEAR(route.waypoints[0].detour, 0.0f, 0.01f);
    for (int i = 1; i < route.waypoint_count; ++i) {
        EXPECT_LE(route.waypoints[i - 1].distance, route.waypoints[i].distance);
    }
    // Figures of one entry, in miles.
    const WayPoint& w = route.waypoints[2];
    EXPECT_EQ(w.city, 4);
    EXPECT_EQ(w.distance, stored_distance(0, 4, 1));
    EXPECT_EQ(w.detour,
              stored_distance(0, 4, 1) + stored_distance(1, 4, 1) - stored_distance(0, 1, 1));
}

TEST_F(WayPointTest, ToleranceZeroFindsNothingAndFromToExcluded) {
    const int16_t n = fill({{0, 0}, {0, -20}, {0, -10}, {0, 0}});
    find_way_points(0, 1, n, 0.0f, 1);
    EXPECT_EQ(route.waypoint_count, 0);

    find_way_points(0, 1, n, 5000.0f, 0);
    const std::vector<int16_t> cities = found();
    EXPECT_EQ(cities, (std::vector<int16_t>{3, 2}));
}

TEST_F(WayPointTest, UnchosenEndsGiveAnEmptyTable) {
    const int16_t n = fill({{0, 0}, {0, -20}, {0, -10}});
    find_way_points(0, 1, n, 50.0f, 1);
    ASSERT_EQ(route.waypoint_count, 1);
    find_way_points(-1, 1, n, 50.0f, 1);
    EXPECT_EQ(route.waypoint_count, 0);
    find_way_points(0, 1, n, 50.0f, 1);
    find_way_points(0, -1, n, 50.0f, 1);
    EXPECT_EQ(route.waypoint_count, 0);
}

TEST_F(WayPointTest, BandWrapsAcrossTheDateLine) {
    // Stored longitudes -170 and 170: the route crosses 180.
    const int16_t n = fill({{10, -170}, {10, 170}, {10, 179}, {10.2f, -179}, {10, 0}, {10, 180}});
    find_way_points(0, 1, n, 300.0f, 1);
    EXPECT_EQ(found(), (std::vector<int16_t>{3, 5, 2}));
}

TEST_F(WayPointTest, NorthernBandHasNoUpperBound) {
    // Between 40 N 10 W and 40 N 10 E the great circle bows north. With 100 miles the margin is
    // about 1.45 degrees: a city at 41 N lies near the route; one at 38 N would pass the detour
    // test too but lies south of the band.
    const int16_t n = fill({{40, 10}, {40, -10}, {41, 0}, {38, 0}, {39.5f, 0}});
    find_way_points(0, 1, n, 100.0f, 1);
    EXPECT_EQ(found(), (std::vector<int16_t>{2, 4}));
    // The excluded city's detour alone would qualify: it is the band that drops it.
    const float detour =
        stored_distance(0, 3, 1) + stored_distance(1, 3, 1) - stored_distance(0, 1, 1);
    EXPECT_LT(detour, 100.0f);
}

TEST_F(WayPointTest, SouthernBandHasNoLowerBound) {
    const int16_t n = fill({{-40, 10}, {-40, -10}, {-41, 0}, {-38, 0}});
    find_way_points(0, 1, n, 100.0f, 0);
    // In kilometres the margin is 100 / 111.1 degrees; -38 lies north of the band.
    EXPECT_EQ(found(), (std::vector<int16_t>{2}));
}

TEST_F(WayPointTest, HundredCapStopsTheScan) {
    // 150 cities on the route, the farthest first in table order: the scan stops at the 100th
    // that qualifies, so the nearest 50 are never seen.
    std::vector<Spot> spots = {{0, 0}, {0, -60}};
    for (int i = 0; i < 150; ++i) spots.push_back({0, -0.3f * static_cast<float>(150 - i)});
    const int16_t n = fill(spots);
    find_way_points(0, 1, n, 10.0f, 1);
    ASSERT_EQ(route.waypoint_count, 100);
    // Table indices 2 to 101, sorted by distance: 101 (the nearest of them) first.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(route.waypoints[i].city, 101 - i) << i;
}

TEST_F(WayPointTest, MarginWidensThePlainBandAndNarrowsTheWrappedOne) {
    // 100 miles is about 1.45 degrees. Beyond both ends by half a degree, within the margin.
    int16_t n = fill({{0, 0}, {0, -20}, {0, 0.5f}, {0, -20.5f}});
    find_way_points(0, 1, n, 100.0f, 1);
    EXPECT_EQ(found(), (std::vector<int16_t>{2, 3}));

    // Across the date line 300 miles is about 4.3 degrees; the cities one degree beyond the ends
    // (169 and -169) lie in the wrapped band only when the margin moves its bounds inwards.
    reset_city_table();
    n = fill({{10, -170}, {10, 170}, {10, 169}, {10, -169}, {10, 165}});
    find_way_points(0, 1, n, 300.0f, 1);
    EXPECT_EQ(found(), (std::vector<int16_t>{3, 2}));
}

TEST_F(WayPointTest, LongitudesExactly180ApartWrap) {
    // 90 E and 90 W at 10 N: the great circle runs over the pole. Near the pole both cities pass
    // the detour test; the wrapped band keeps the one on the 180 side and drops the one at 0.
    const int16_t n = fill({{10, -90}, {10, 90}, {89.5f, 0}, {89.5f, 180}});
    find_way_points(0, 1, n, 100.0f, 1);
    EXPECT_EQ(found(), (std::vector<int16_t>{3}));
}

TEST_F(WayPointTest, LatitudeBoundExactlyOnTheEquatorLetsEveryLatitudePass) {
    // From and To at the latitude of the margin: the lower bound is exactly 0, and a city just
    // south of the equator near the route passes.
    const float m = static_cast<float>(30.0 / 69.04674);
    int16_t n = fill({{m, 0}, {m, -5}, {-0.1f, -2.5f}});
    find_way_points(0, 1, n, 30.0f, 1);
    EXPECT_EQ(found(), (std::vector<int16_t>{2}));

    // Moved a little north, the band lies wholly north of the equator and drops it.
    reset_city_table();
    n = fill({{m + 0.2f, 0}, {m + 0.2f, -5}, {-0.1f, -2.5f}});
    find_way_points(0, 1, n, 30.0f, 1);
    EXPECT_EQ(route.waypoint_count, 0);
}

TEST_F(WayPointTest, EqualDistancesComeOutReversed) {
    // Mirror images across the equator: the same distances from From and from To.
    const int16_t n = fill({{0, 0}, {0, -10}, {0.5f, -5}, {-0.5f, -5}});
    find_way_points(0, 1, n, 50.0f, 1);
    ASSERT_EQ(route.waypoint_count, 2);
    ASSERT_EQ(route.waypoints[0].distance, route.waypoints[1].distance);
    EXPECT_EQ(found(), (std::vector<int16_t>{3, 2}));
}

TEST_F(WayPointTest, SortMovesTheLargestToTheEnd) {
    const float distances[] = {5, 1, 9, 3, 3, 7, 0, 9};
    route.waypoint_count = 8;
    for (int i = 0; i < 8; ++i) {
        route.waypoints[i] = WayPoint{static_cast<int16_t>(i), distances[i], -distances[i]};
    }
    sort_way_points();
    const int16_t expected_cities[] = {6, 1, 3, 4, 0, 5, 7, 2};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(route.waypoints[i].city, expected_cities[i]) << i;
        // The three fields travel together.
        EXPECT_EQ(route.waypoints[i].detour, -route.waypoints[i].distance);
    }
}

// The finder as a plain scan: the band, then both distances of every city in it, in table order,
// up to the cap, sorted as the finder sorts. The finder passes over cities far from the great
// circle before their distances are computed; it must find exactly these, in this order.
std::vector<WayPoint> plain_scan(int16_t from, int16_t to, int16_t count, float delta,
                                 int16_t miles) {
    const double per_degree = miles != 0 ? 69.04674 : 111.11957;
    const auto margin = static_cast<float>(static_cast<double>(delta) / per_degree);
    const City& a = CityTable[from];
    const City& b = CityTable[to];
    const float lat_min = std::min(a.latitude, b.latitude) - margin;
    const float lat_max = std::max(a.latitude, b.latitude) + margin;
    float lon_min = std::min(a.longitude, b.longitude);
    float lon_max = std::max(a.longitude, b.longitude);
    const bool wraps = !(lon_max - lon_min < 180.0f);
    lon_min += wraps ? margin : -margin;
    lon_max -= wraps ? margin : -margin;
    const float leg = stored_distance(from, to, miles);
    route.waypoint_count = 0;
    for (int16_t i = 0; i < count && route.waypoint_count < max_waypoints; ++i) {
        const City& c = CityTable[i];
        const bool in_longitude = wraps ? (c.longitude >= lon_max || c.longitude <= lon_min)
                                        : (lon_min <= c.longitude && c.longitude <= lon_max);
        bool in_latitude = true;
        if (lat_min > 0.0f && lat_max > 0.0f) in_latitude = c.latitude >= lat_min;
        if (lat_min < 0.0f && lat_max < 0.0f) in_latitude = c.latitude <= lat_max;
        if (lat_min < 0.0f && lat_max > 0.0f)
            in_latitude = lat_min <= c.latitude && c.latitude <= lat_max;
        if (!in_longitude || !in_latitude || i == from || i == to) continue;
        const float d_a = stored_distance(from, i, miles);
        const float detour = d_a + stored_distance(to, i, miles) - leg;
        if (std::fabs(detour) < delta)
            route.waypoints[route.waypoint_count++] = WayPoint{i, d_a, detour};
    }
    sort_way_points();
    return {route.waypoints, route.waypoints + route.waypoint_count};
}

TEST_F(WayPointTest, FindsWhatThePlainScanFindsOverRandomRoutes) {
    std::mt19937 random(23);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> turn(0.0, 360.0);
    std::uniform_real_distribution<double> share(-0.2, 1.2);
    const float tolerances[] = {0.0f, 1.0f, 10.0f, 50.0f, 50.0f, 300.0f, 2000.0f, 9000.0f, 3e4f};
    int near_the_edge = 0;
    for (int round = 0; round < 200; ++round) {
        reset_city_table();
        // A route, and the table: cities anywhere, and cities scattered about the route's great
        // circle (some beyond its ends), many of them close to the tolerance's edge.
        const auto latitude = [&] {
            return static_cast<float>(std::asin(unit(random)) * 57.29578);
        };
        const auto longitude = [&] { return static_cast<float>(turn(random) - 180.0); };
        fixture::put_city(0, "From", latitude(), longitude());
        fixture::put_city(1, "To", round % 7 == 0 ? CityTable[0].latitude + 0.001f : latitude(),
                          round % 11 == 0 ? 180.0f - CityTable[0].longitude : longitude());
        const int16_t miles = static_cast<int16_t>(round % 2);
        const float delta = tolerances[round % std::size(tolerances)];
        const double spread =
            (static_cast<double>(delta) + 1.0) / (miles != 0 ? 69.0 : 111.0) * 2.0;
        const auto lat_a = static_cast<double>(CityTable[0].latitude);
        const auto lon_a = static_cast<double>(CityTable[0].longitude);
        const auto lat_b = static_cast<double>(CityTable[1].latitude);
        auto lon_b = static_cast<double>(CityTable[1].longitude);
        if (lon_b - lon_a > 180.0) lon_b -= 360.0;
        if (lon_a - lon_b > 180.0) lon_b += 360.0;
        for (int i = 2; i < city_table_size; ++i) {
            if (i % 3 == 0) {
                fixture::put_city(i, "C", latitude(), longitude());
                continue;
            }
            const double t = share(random);
            double lat = lat_a + t * (lat_b - lat_a) + spread * unit(random);
            double lon = lon_a + t * (lon_b - lon_a) + spread * unit(random);
            lat = std::max(-90.0, std::min(90.0, lat));
            if (lon > 180.0) lon -= 360.0;
            if (lon < -180.0) lon += 360.0;
            fixture::put_city(i, "C", static_cast<float>(lat), static_cast<float>(lon));
        }
        const int16_t count = city_table_size;
        const std::vector<WayPoint> want = plain_scan(0, 1, count, delta, miles);
        for (int16_t i = 2; i < count; ++i) {
            const float detour = stored_distance(0, i, miles) + stored_distance(1, i, miles) -
                                 stored_distance(0, 1, miles);
            if (std::fabs(std::fabs(detour) - delta) < 0.05f * delta + 0.5f) ++near_the_edge;
        }
        reset_route_table();
        find_way_points(0, 1, count, delta, miles);
        ASSERT_EQ(route.waypoint_count, static_cast<int16_t>(want.size()))
            << "round " << round << " delta " << delta;
        for (std::size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(route.waypoints[k].city, want[k].city) << "round " << round << " #" << k;
            EXPECT_EQ(route.waypoints[k].distance, want[k].distance) << "round " << round;
            EXPECT_EQ(route.waypoints[k].detour, want[k].detour) << "round " << round;
        }
    }
    // The routes put cities right at the edge of the tolerance, where a wrong bound would show.
    EXPECT_GT(near_the_edge, 1000);
}

}  // namespace
