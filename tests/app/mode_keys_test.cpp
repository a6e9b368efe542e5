// The key bars of the two modes' key tables: their variable labels (the other unit, the other
// search) and the normal font selected again after the key bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_loop.h"
#include "platform/pal.h"
#include "platform/scripting/screen_reader.h"
#include "support/headless_screen.h"

namespace {

class ModeKeys : public HeadlessScreenTest {
  protected:
    void SetUp() override {
        HeadlessScreenTest::SetUp();
        start_screen();
    }
    // The ten labels of the key bar, one slot of 64 pixels each.
    static std::vector<std::string> key_bar() {
        std::vector<std::string> labels;
        for (int i = 0; i < 10; ++i) {
            std::string text = pal_read_text(64 * i, 191, 64, pal_font_small);
            text.erase(0, text.find_first_not_of(' '));
            labels.push_back(text);
        }
        return labels;
    }
};

TEST_F(ModeKeys, MapLabelsFollowTheSearchSwitchAndTheNormalFontComesBack) {
    MainLoop loop;
    PalSetFont(pal_font_small);
    loop.search_by_city = 1;
    show_map_keys(loop);
    EXPECT_EQ(key_bar(), (std::vector<std::string>{"From", "To/Add", "Route", "WayPts", "ClrMap",
                                                   "LdMap", "NearBy", "List", "SCtry", "Quit"}));
    EXPECT_EQ(pal_draw_state().font, pal_font_normal);
    PalSetFont(pal_font_small);
    loop.search_by_city = 0;
    show_map_keys(loop);
    EXPECT_EQ(key_bar()[8], "SCity");
    EXPECT_EQ(pal_draw_state().font, pal_font_normal);
}

TEST_F(ModeKeys, ListLabelsOfferTheOtherUnitAndTheOtherSearch) {
    MainLoop loop;
    PalSetFont(pal_font_small);
    loop.search_by_city = 1;
    loop.route_state.use_miles = 1;
    show_list_keys(loop);
    EXPECT_EQ(key_bar(), (std::vector<std::string>{"From", "To/Add", "Km", "WayPts", "ClrTot",
                                                   "AddTot", "Sun", "Map", "SCtry", "Quit"}));
    EXPECT_EQ(pal_draw_state().font, pal_font_normal);
    loop.search_by_city = 0;
    loop.route_state.use_miles = 0;
    show_list_keys(loop);
    const std::vector<std::string> bar = key_bar();
    EXPECT_EQ(bar[2], "Mi");
    EXPECT_EQ(bar[8], "SCity");
    // Each table keeps its own variable slots.
    loop.search_by_city = 1;
    show_map_keys(loop);
    EXPECT_EQ(key_bar()[8], "SCtry");
    EXPECT_EQ(key_bar()[2], "Route");
}

}  // namespace
