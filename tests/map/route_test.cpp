// The great-circle route drawing and its trace file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "map/map_fixture.h"
#include "map/route_drawing.h"
#include "support/case_names.h"

namespace {

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class RouteTest : public MapTest {
  protected:
    std::string trace() const { return read_text(cwd() / "l"); }
};

TEST_F(RouteTest, FromEqualToToIsASinglePoint) {
    set_world_definition();
    const int16_t london = add_city("London", "United Kingdom", 51.5f, 0.1f);
    draw_route(london, london);
    int16_t x = 0, y = 0;
    city_to_screen(london, x, y);
    EXPECT_EQ(ink_total(), 1);
    EXPECT_TRUE(ink_at(x, y));
    EXPECT_TRUE(std::filesystem::exists(cwd() / "l"));  // opened all the same
    EXPECT_EQ(trace(), "");
}

// Two cities less than 0.001 radians of longitude apart: one straight line, not clipped to the
// map area, and no trace.
TEST_F(RouteTest, SameMeridianIsOneUnclippedLineWithoutTrace) {
    set_definition(10, 178, 0, 639, 0, 10, 72, 30, 639, 178, 34, -60);  // Europe, 34 to 72 N
    const int16_t oslo = add_city("North", "A", 60.0f, -10.0f);
    const int16_t lagos = add_city("South", "B", 6.0f, -10.03f);  // 0.03 degrees off
    draw_route(oslo, lagos);
    EXPECT_GT(ink_in(0, 179, 639, 199), 0);  // below the map area
    EXPECT_GT(ink_in(0, 10, 639, 178), 0);
    EXPECT_EQ(trace(), "");

    // The same pair a degree apart is the general case: clipped, and traced.
    CityTable[lagos].longitude = -11.0f;
    PalSetRule(pal_rule_replace);
    PalSetColor(pal_paper);
    PalRect(0, 0, 639, 199, 1);
    PalSetColor(pal_ink);
    draw_route(oslo, lagos);
    EXPECT_EQ(ink_in(0, 179, 639, 199), 0);
    EXPECT_GT(ink_in(0, 10, 639, 178), 0);
    EXPECT_EQ(count_of(trace(), "\nlon1 "), 1);
}

// The meridian case ends at 0.001 radians (0.0573 degrees) of longitude apart.
TEST_F(RouteTest, MeridianThreshold) {
    set_world_definition();
    struct Case {
        float apart;  // degrees
        bool traced;
    };
    for (const Case c : {Case{0.0f, false}, Case{0.05f, false}, Case{0.06f, true}}) {
        std::filesystem::remove(cwd() / "l");
        const int16_t a = add_city("A", "A", 60.0f, -10.0f);
        const int16_t b = add_city("B", "B", 20.0f, -10.0f - c.apart);
        draw_route(a, b);
        EXPECT_EQ(count_of(trace(), "\nlon1 "), c.traced ? 1 : 0) << c.apart;
        draw_route(a, b);  // and away again
        EXPECT_EQ(ink_total(), 0) << c.apart;
    }
}

TEST_F(RouteTest, RouteIsClippedToTheMapArea) {
    // An area of rows 60 to 120 and columns 100 to 500 inside a world-wide projection.
    set_definition(60, 120, 100, 500, 100, 60, 90, 180, 500, 120, -90, -180);
    const int16_t a = add_city("A", "A", 70.0f, 120.0f);
    const int16_t b = add_city("B", "B", -60.0f, -100.0f);
    draw_route(a, b);
    EXPECT_GT(ink_in(100, 60, 500, 120), 0);
    EXPECT_EQ(ink_total(), ink_in(100, 60, 500, 120));
    // The clipping is the whole screen again afterwards.
    PalSetRule(pal_rule_replace);
    PalLine(0, 199, 5, 199);
    EXPECT_TRUE(ink_at(0, 199));
}

// 170 E to 170 W on a world map centred on 0: the short way, across the 180 degree meridian.
TEST_F(RouteTest, AcrossTheDateLineTheShortWay) {
    set_world_definition();
    const int16_t east_end = add_city("East", "A", -18.1f, -170.0f);  // 170 E
    const int16_t west_end = add_city("West", "B", -13.8f, 170.0f);   // 170 W
    draw_route(west_end, east_end);
    // Nothing across the picture: the ink is near the two edges only.
    EXPECT_EQ(ink_in(40, 0, 600, 199), 0);
    EXPECT_GT(ink_in(600, 0, 639, 199), 0);
    EXPECT_GT(ink_in(0, 0, 40, 199), 0);
    const std::string t = trace();
    // After ordering the 170 E end comes first and the steps run eastwards (negative).
    EXPECT_EQ(t.substr(0, t.find('\n', 1) + 1), "\nlon1   -2.97 lon2    2.97 delta_lon   -0.02\n");
    EXPECT_EQ(count_of(t, "lonx "), 16);
    EXPECT_NE(t.find("mid_lon    0.00 xspan  360.00\n"), std::string::npos);
}

TEST_F(RouteTest, SegmentsOnTheFarSideAreSkipped) {
    set_world_definition();
    draw_route_segment(0, 170, 0, -170);  // ends brought to opposite edges: 340 degrees apart
    EXPECT_EQ(ink_total(), 0);
    draw_route_segment(0, 179.5, 0, 180.5);  // 180.5 W becomes 179.5 E
    EXPECT_EQ(ink_total(), 0);
    draw_route_segment(0, -179.5, 0, -181);  // -181 becomes 179: the far side again
    EXPECT_EQ(ink_total(), 0);
    draw_route_segment(10, 20, 10, 30);  // an ordinary piece
    EXPECT_GT(ink_total(), 10);
    draw_route_segment(10, 30, 10, 20);  // the same piece drawn the other way round removes it
    EXPECT_EQ(ink_total(), 0);
}

TEST_F(RouteTest, TraceLinesOfAKnownRoute) {
    set_world_definition();
    const int16_t a = add_city("Ten West", "A", 0.0f, 10.0f);
    const int16_t b = add_city("Zero", "B", 0.0f, 0.0f);
    draw_route(a, b);
    // 10 degrees in 16 steps is less than two pixels (1.13 degrees): 8 steps of 1.25 degrees.
    EXPECT_EQ(trace(),
              "\nlon1    0.00 lon2    0.17 delta_lon    0.02\n"
              "mid_lon    0.00 xspan  360.00\n"
              "lonx    0.02 lony    0.00\n"
              "lonx    0.04 lony    0.02\n"
              "lonx    0.07 lony    0.04\n"
              "lonx    0.09 lony    0.07\n"
              "lonx    0.11 lony    0.09\n"
              "lonx    0.13 lony    0.11\n"
              "lonx    0.15 lony    0.13\n"
              "lonx    0.17 lony    0.15\n");
    // Along the equator from x 319 (0) to 301 (10 W), on row 94 only.
    EXPECT_EQ(ink_total(), ink_in(301, 94, 319, 94));
    EXPECT_GE(ink_in(301, 94, 319, 94), 19 - 7);
}

struct StepsCase {
    const char* map;
    float lon_apart;
    int steps;
};

class RouteSteps : public RouteTest, public ::testing::WithParamInterface<StepsCase> {};

TEST_P(RouteSteps, FewerStepsOnCoarseMaps) {
    if (std::string(GetParam().map) == "world") {
        set_world_definition();
    } else {
        set_definition(10, 178, 0, 639, 0, 10, 72, 30, 639, 178, 34, -60);  // 90 degrees wide
    }
    const int16_t a = add_city("A", "A", 45.0f, -10.0f);
    const int16_t b = add_city("B", "B", 50.0f, -10.0f - GetParam().lon_apart);
    draw_route(a, b);
    EXPECT_EQ(count_of(trace(), "lonx "), GetParam().steps)
        << GetParam().map << " " << GetParam().lon_apart;
}

INSTANTIATE_TEST_SUITE_P(Maps, RouteSteps,
                         ::testing::Values(StepsCase{"world", 90.0f, 16},
                                           StepsCase{"world", 20.0f, 16},  // 1.25 a step
                                           StepsCase{"world", 10.0f, 8},
                                           StepsCase{"world", 5.0f, 4}, StepsCase{"world", 2.0f, 2},
                                           StepsCase{"world", 0.1f, 2},  // never fewer than 2
                                           StepsCase{"europe", 10.0f, 16},
                                           StepsCase{"europe", 4.0f, 8},
                                           StepsCase{"europe", 2.0f, 4}),
                         CaseIndexName());

TEST_F(RouteTest, DrawingTheRouteTwiceLeavesTheMapAsItWas) {
    copy_shipped("world", cwd());
    char name[80] = "world";
    load_map(name);
    const Screen clean = screen_now();
    const int16_t london = add_city("London", "United Kingdom", 51.5f, 0.12f);
    const int16_t tokyo = add_city("Tokyo", "Japan", 35.68f, -139.69f);
    draw_route(london, tokyo);
    EXPECT_NE(screen_now(), clean);
    draw_route(london, tokyo);
    EXPECT_EQ(screen_now(), clean);
    draw_route(tokyo, london);  // the other way round is the same figure
    draw_route(london, tokyo);
    EXPECT_EQ(screen_now(), clean);
}

TEST_F(RouteTest, EachDrawingAppendsABlockOpenedByAnEmptyLine) {
    set_world_definition();
    const int16_t london = add_city("London", "United Kingdom", 51.5f, 0.12f);
    const int16_t tokyo = add_city("Tokyo", "Japan", 35.68f, -139.69f);
    write_file(cwd() / "l", "older lines\n");
    draw_route(london, tokyo);
    const std::string one = trace();
    draw_route(london, tokyo);
    const std::string two = trace();
    EXPECT_EQ(one.rfind("older lines\n\nlon1 ", 0), 0u) << one;
    EXPECT_EQ(two, one + one.substr(std::string("older lines\n").size()));
    EXPECT_EQ(count_of(two, "\nlon1 "), 2);
    EXPECT_EQ(count_of(two, "\n\nlon1 "), 2);
    EXPECT_EQ(count_of(two, "mid_lon "), 2);
    EXPECT_EQ(two.back(), '\n');
}

TEST_F(RouteTest, RouteIsDrawnWhenTheTraceCannotBeOpened) {
    set_world_definition();
    std::filesystem::create_directories(cwd() / "l");  // a folder where the file would be
    const int16_t london = add_city("London", "United Kingdom", 51.5f, 0.12f);
    const int16_t tokyo = add_city("Tokyo", "Japan", 35.68f, -139.69f);
    draw_route(london, tokyo);
    EXPECT_GT(ink_total(), 100);
}

}  // namespace

namespace {

// A link named "l" is never written through, whether it points to a file or to nowhere; the route
// is drawn all the same.
TEST_F(RouteTest, TheTraceIsNotWrittenThroughALink) {
    set_world_definition();
    const std::filesystem::path victim = cwd() / "victim";
    {
        std::FILE* file = std::fopen(victim.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("kept", file);
        std::fclose(file);
    }
    const int16_t london = add_city("London", "United Kingdom", 51.5f, 0.12f);
    const int16_t tokyo = add_city("Tokyo", "Japan", 35.68f, -139.69f);
    for (const std::filesystem::path& target : {victim, cwd() / "nowhere"}) {
        std::filesystem::remove(cwd() / "l");
        std::filesystem::create_symlink(target, cwd() / "l");
        draw_route(london, tokyo);
        EXPECT_GT(ink_total(), 100);
        draw_route(london, tokyo);
    }
    EXPECT_EQ(read_text(victim), "kept");
    EXPECT_FALSE(std::filesystem::exists(cwd() / "nowhere"));
}

}  // namespace
