// Golden screens of map mode: the world map with From, To, the way points and the route
// Dakar - New York across the open North Atlantic, London - Tokyo over Scandinavia and Siberia
// (the route and the way-point markers stand out there because no line of the picture is solid),
// and the Europe map with a route. A change to them shows in scripts/goldens.sh.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "cities/world_reader.h"
#include "map/map_fixture.h"
#include "map/route_drawing.h"
#include "nav/waypoints.h"
#include "support/golden.h"

namespace {

std::filesystem::path golden(const char* name) {
    return std::filesystem::path(ORBISTO_TEST_DATA_DIR) / "map" / name;
}

class MapGoldenTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        std::filesystem::copy_file(shipped_data_dir() / "world.dat", cwd() / "world.dat");
        city_count_ = load_world_cities(0);
    }

    int16_t city(const char* name, const char* country) const {
        for (int16_t i = 0; i < city_count_; ++i)
            if (std::strcmp(CityTable[i].name, name) == 0 &&
                std::strcmp(city_country(i), country) == 0)
                return i;
        ADD_FAILURE() << name << " not in world.dat";
        return 0;
    }

    void show(const char* stem) {
        copy_shipped(stem, cwd());
        char name[80];
        std::snprintf(name, sizeof name, "%s", stem);
        load_map(name);
        ASSERT_STREQ(map_definition.map_name, stem);
        // Map mode draws its key bar over the picture.
        show_map_keys(MainLoop{});
    }
};

TEST_F(MapGoldenTest, WorldWithTheRouteDakarNewYork) {
    show("world");
    const int16_t dakar = city("Dakar", "Senegal");
    const int16_t new_york = city("New York", "United States");
    find_way_points(dakar, new_york, city_count_, 400.0f, 0);
    ASSERT_GT(route.waypoint_count, 2);
    route.shown_from = dakar;
    route.shown_to = new_york;
    int16_t waypoints_to_draw = 1, via_line_shown = 0;
    map_mode_pass(dakar, dakar, new_york, waypoints_to_draw, via_line_shown);
    blink_route_markers(dakar, new_york, 0);  // the on phase: From, To and the current way point
    draw_route(dakar, new_york);
    move_cursor(key_end, 1);
    EXPECT_TRUE(screen_matches_golden(pal_framebuffer(), golden("world_route.png")));
}

TEST_F(MapGoldenTest, WorldWithTheRouteLondonTokyo) {
    show("world");
    const int16_t london = city("London", "United Kingdom");
    const int16_t tokyo = city("Tokyo", "Japan");
    find_way_points(london, tokyo, city_count_, 400.0f, 0);
    ASSERT_GT(route.waypoint_count, 2);
    route.shown_from = london;
    route.shown_to = tokyo;
    int16_t waypoints_to_draw = 1, via_line_shown = 0;
    map_mode_pass(london, london, tokyo, waypoints_to_draw, via_line_shown);
    blink_route_markers(london, tokyo, 0);  // the on phase: From, To and the current way point
    draw_route(london, tokyo);
    EXPECT_TRUE(screen_matches_golden(pal_framebuffer(), golden("world_london_tokyo.png")));
}

TEST_F(MapGoldenTest, EuropeWithTheRouteLisbonHelsinki) {
    show("europe");
    const int16_t lisbon = city("Lisbon", "Portugal");
    const int16_t helsinki = city("Helsinki", "Finland");
    int16_t waypoints_to_draw = 0, via_line_shown = 0;
    map_mode_pass(helsinki, lisbon, helsinki, waypoints_to_draw, via_line_shown);
    blink_route_markers(lisbon, helsinki, -1);
    draw_route(lisbon, helsinki);
    EXPECT_TRUE(screen_matches_golden(pal_framebuffer(), golden("europe_route.png")));
}

}  // namespace
