// The passes of the main loop in-process on a small city table: the heading text written over the
// Via line, the F4 message, the key reduced to its character, the selected rows read back.
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/app_fixture.h"
#include "nav/list_dialog.h"
#include "cities/city_table.h"
#include "nav/geometry.h"
#include "nav/route_state.h"
#include "platform/pal.h"
#include "platform/screen_reader.h"

namespace {

char* copy(const char* text) {
    char* p = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(p, text);
    return p;
}

void put_city(int i, const char* name, const char* country, float latitude, float longitude) {
    City& c = CityTable[i];
    c.name = copy(name);
    c.country_name = copy(country);
    c.country_index = static_cast<int16_t>(i);
    c.latitude = latitude;
    c.longitude = longitude;
}

class ListPass : public HeadlessScreen {
  protected:
    void begin(const std::string& keys) {
        reset_city_table();
        reset_route_table();
        put_city(0, "Paris", "France", 48.9f, -2.3f);
        put_city(1, "Tokyo", "Japan", 35.7f, -139.7f);
        put_city(2, "Lima", "Peru", -12.0f, 77.0f);
        start(keys);
        loop.city_count = 3;
        enter_list_mode(loop);
    }
    void TearDown() override {
        if (loop.map_mode == 0) PalDlgClose(&list_dialog);
        HeadlessScreen::TearDown();
        reset_route_table();
        reset_city_table();
    }
    static std::string via_box() { return pal_read_text(5, 40, 490, pal_font_normal); }

    MainLoop loop;
};

TEST_F(ListPass, TheHeadingTextEndsWithTheDegreeSignAndTwentySevenBlanks) {
    begin("Down Down");
    loop.route_state.from_city = 0;
    loop.route_state.to_city = 1;
    loop.route_state.show_heading = 1;
    list_mode_step(loop);
    const double heading = initial_heading(2.3, 48.9f, 139.7, 35.7f);
    char expected[80];
    std::snprintf(expected, sizeof expected, "Heading: %5.1f", heading);
    const std::string text = std::string(expected) + "\xF8" + std::string(27, ' ');
    EXPECT_EQ(std::string(loop.text_buffer), text);
    EXPECT_EQ(loop.route_state.show_heading, 0);
    // Written over the Via line; the next pass leaves it standing.
    list_mode_step(loop);
    EXPECT_EQ(via_box(), std::string(expected) + "\xF8");
}

TEST_F(ListPass, TheHeadingWaitsWhileFromIsUnset) {
    begin("Down");
    loop.route_state.to_city = 1;
    loop.route_state.show_heading = 1;
    list_mode_step(loop);
    EXPECT_EQ(loop.route_state.show_heading, 1);
    EXPECT_EQ(via_box(), "Via:");
}

TEST_F(ListPass, F4WithoutFromAndToShowsTheMessageAndFindsNothing) {
    begin("F4");
    list_mode_step(loop);
    EXPECT_EQ(via_box(), "Via:  One moment please...");
    EXPECT_EQ(route.waypoint_count, 0);
    EXPECT_EQ(loop.waypoints_to_draw, 1);
    EXPECT_EQ(loop.route_state.report_redraw, 1);
    EXPECT_EQ(loop.key, key_f4);
}

TEST_F(ListPass, F4WithANegativeToleranceShowsNoMessage) {
    // Entering list mode writes the tolerance into the field, which F4 reads back.
    loop.route_state.waypoint_delta = -1.0f;
    begin("F4");
    list_mode_step(loop);
    EXPECT_EQ(via_box(), "Via:");
    EXPECT_EQ(loop.waypoints_to_draw, 0);
    EXPECT_FLOAT_EQ(loop.route_state.waypoint_delta, -1.0f);
}

TEST_F(ListPass, TheKeyIsReducedToItsCharacterAndTheSelectedRowIsReadBack) {
    begin("Down \"l\" F1");
    list_mode_step(loop);
    EXPECT_EQ(loop.key, key_down);
    EXPECT_EQ(loop.selected_city, 1);
    EXPECT_EQ(loop.focus_item, list_item_cities);
    // The list takes the letter and jumps to Lima; the search, seeing 'l', selects it too.
    list_mode_step(loop);
    EXPECT_EQ(loop.key, 'l');
    EXPECT_EQ(loop.selected_city, 2);
    EXPECT_STREQ(loop.search_text, "l");
    list_mode_step(loop);
    EXPECT_EQ(loop.route_state.from_city, 2);
    EXPECT_STREQ(loop.search_text, "");
    EXPECT_EQ(loop.route_state.current_waypoint, -1);
}

TEST_F(ListPass, F10ReadsTheFieldAndSetsTheQuitFlagWithTheDialogStillOpen) {
    begin("Tab Tab Home Del Del \"12\" F10");
    for (int i = 0; i < 8; ++i) list_mode_step(loop);
    EXPECT_EQ(loop.quit_from_list, 1);
    EXPECT_EQ(loop.quit_from_map, 0);
    EXPECT_FLOAT_EQ(loop.route_state.waypoint_delta, 12.0f);
    EXPECT_NE(list_dialog.saved_screen, nullptr);
}

}  // namespace
