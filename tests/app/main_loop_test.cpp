// The passes of the main loop in-process on a small city table: the heading text written over the
// Via line, the F4 message, the key reduced to its character, the selected rows read back.
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cities/city_table.h"
#include "nav/list_dialog.h"
#include "nav/route_report_layout.h"
#include "nav/route_state.h"
#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/screen_text.h"
#include "platform/scripting/screen_reader.h"
#include "support/city_table_fixture.h"
#include "support/headless_screen.h"
#include "support/screen_boxes.h"

namespace {

class ListPass : public HeadlessScreenTest {
  protected:
    void begin(const std::string& keys) {
        reset_route_table();
        loop.city_count = fixture::fill_city_table({{"Paris", "France", 48.9f, -2.3f},
                                                    {"Tokyo", "Japan", 35.7f, -139.7f},
                                                    {"Lima", "Peru", -12.0f, 77.0f}});
        start_screen(keys);
        enter_list_mode(loop);
    }
    void TearDown() override {
        if (loop.map_mode == 0) PalDlgClose(&list_dialog);
        HeadlessScreenTest::TearDown();
        reset_route_table();
        reset_city_table();
    }
    static std::string via_box() { return read_box(route_report_layout.via_line); }

    MainLoop loop;
};

TEST_F(ListPass, TheHeadingTextEndsWithTheDegreeSignAndTwentySevenBlanks) {
    begin("Down Down");
    loop.route_state.from_city = 0;
    loop.route_state.to_city = 1;
    loop.route_state.show_heading = 1;
    list_mode_step(loop);
    // The initial course from 48.9 N 2.3 E to 35.7 N 139.7 E is 33.39 degrees (worked out with
    // the spherical course formula, tan C = sin dL cos B / (cos A sin B - sin A cos B cos dL)).
    const std::string expected = "Heading:  33.4\xF8";
    EXPECT_EQ(std::string(loop.text_buffer), expected + std::string(27, ' '));
    EXPECT_EQ(loop.route_state.show_heading, 0);
    // Written over the Via line; the next pass leaves it standing.
    list_mode_step(loop);
    EXPECT_EQ(via_box(), expected);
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
    EXPECT_STREQ(loop.search.text, "l");
    list_mode_step(loop);
    EXPECT_EQ(loop.route_state.from_city, 2);
    EXPECT_STREQ(loop.search.text, "");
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

// What a tab going away keeps: the tolerance F10 would read, with the program's state untouched.
TEST_F(ListPass, TheToleranceOfTheMomentIsTheFieldAsF10WouldReadIt) {
    begin("Tab Tab Home Del Del \"12\" F10");
    for (int i = 0; i < 7; ++i) list_mode_step(loop);  // the field edited, F10 still to come
    EXPECT_FLOAT_EQ(tolerance_of_the_moment(loop), 12.0f);
    EXPECT_FLOAT_EQ(loop.route_state.waypoint_delta, 50.0f);
    list_mode_step(loop);
    EXPECT_EQ(loop.quit_from_list, 1);
    EXPECT_FLOAT_EQ(loop.route_state.waypoint_delta, tolerance_of_the_moment(loop));
}

TEST_F(ListPass, InMapModeTheToleranceOfTheMomentIsTheOneInUse) {
    begin("F8");
    list_mode_step(loop);  // F8 reads the field and closes the dialog
    ASSERT_EQ(loop.map_mode, 1);
    loop.route_state.waypoint_delta = 33.0f;
    EXPECT_FLOAT_EQ(tolerance_of_the_moment(loop), 33.0f);
}

}  // namespace

// What the screen's reader is told: every row the Cities list shows, those that scrolled into
// their places too, the selected one marked, after a trip is chosen and a scroll by a row.
TEST_F(ListPass, TheScreensTextNamesEveryRowShownAfterAScroll) {
    reset_route_table();
    std::vector<fixture::CityRow> rows;
    for (const char* name :
         {"Accra",   "Berlin",  "Cairo",   "Dakar",  "Delhi",  "Lima",     "London",
          "Madrid",  "Paris",   "Quito",   "Rome",   "Tehran", "Tel Aviv", "The Hague",
          "Thimphu", "Tianjin", "Tijuana", "Tirana", "Tokyo",  "Toronto",  "Tunis"})
        rows.push_back({name, "Land", 10.0f, 20.0f + static_cast<float>(rows.size())});
    loop.city_count = fixture::fill_city_table(rows);
    // Down to the page's last row, then one more: the rows move up by one.
    start_screen("\"lon\" F1 \"tok\" F2 Home Down Down Down Down Down Down Down Down Down F10");
    enter_list_mode(loop);
    // The screen as the last key (F10) finds it.
    while (loop.quit_from_list == 0) list_mode_step(loop);
    const std::string text = pal_screen_text(pal_framebuffer());
    for (const char* row : {"\nBerlin\n", "\nCairo\n", "\nDakar\n", "\nDelhi\n", "\nLima\n",
                            "\nLondon\n", "\nMadrid\n", "\nParis\n", "\nQuito (selected)\n"})
        EXPECT_NE(text.find(row), std::string::npos) << row << " not in\n" << text;
}
