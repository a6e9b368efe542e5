#include "nav/waypoints.h"

#include <gtest/gtest.h>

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

}  // namespace
