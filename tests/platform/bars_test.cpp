// The title bar and the key bar: contents read back, the look fixed by golden pictures, and the
// title bar's once-a-second rule.
#include <string>

#include "platform/host/clock.h"
#include "platform/scripting/screen_reader.h"
#include "platform_fixture.h"
#include "support/golden.h"

namespace {

const char* const map_labels[10] = {"From",  "To/Add", "Route", "WayPts", "ClrMap",
                                    "LdMap", "NearBy", "List",  "SCtry",  "Quit"};

// What `read 0 191 640 small` gives: label i from character 8i + 1 (x 64i + 8), trailing blanks
// dropped.
std::string bar_line(const char* const labels[10]) {
    std::string line(80, ' ');
    for (int i = 0; i < 10; ++i)
        if (labels[i] != nullptr) line.replace(8 * i + 1, std::string(labels[i]).size(), labels[i]);
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

}  // namespace

TEST_F(ScreenTest, KeyBarShowsTenLabelsInTheSmallFont) {
    PalSetColor(pal_ink);
    PalRect(0, 180, 639, 199, 1);  // whatever was there is replaced
    PalKeyBar(map_labels);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pal_read_text(64 * i + 8, 191, 48, pal_font_small), map_labels[i]) << i;
    EXPECT_EQ(pal_read_text(0, 191, 640, pal_font_small),
              " From    To/Add  Route   WayPts  ClrMap  LdMap   NearBy  List    SCtry   Quit");
    EXPECT_EQ(pal_read_text(0, 191, 640, pal_font_small), bar_line(map_labels));
    // Nothing outside rows 190-199 changes.
    for (int x = 0; x < 640; ++x) EXPECT_EQ(fb().pixel[189][x], 1) << x;
    EXPECT_TRUE(screen_matches_golden(fb(), ORBISTO_TEST_DATA_DIR "/platform/key_bar.png", 0, 190,
                                      640, 10));
}

TEST_F(ScreenTest, KeyBarCutsLongLabelsAndSkipsMissingOnes) {
    const char* labels[10] = {"Longlabel", nullptr, "", "x", "", "", "", "", "", "Quit"};
    PalKeyBar(labels);
    EXPECT_EQ(pal_read_text(8, 191, 48, pal_font_small), "Longla");
    const char* const shown[10] = {"Longla", nullptr, "", "x", "", "", "", "", "", "Quit"};
    EXPECT_EQ(pal_read_text(0, 191, 640, pal_font_small), bar_line(shown));
}

TEST_F(ScreenTest, BarsKeepColourRuleAndClipAndLeaveTheSmallFont) {
    PalSetColor(pal_paper);
    PalSetRule(pal_rule_xor);
    PalSetClip(10, 20, 30, 40);
    PalKeyBar(map_labels);
    PalTitleBar(" Title", 1);
    const PalDrawState state = pal_draw_state();
    EXPECT_EQ(state.colour, pal_paper);
    EXPECT_EQ(state.rule, pal_rule_xor);
    EXPECT_EQ(state.clip_x1, 10);
    EXPECT_EQ(state.clip_y2, 40);
    EXPECT_EQ(state.font, pal_font_small);
    // The bars are drawn whole whatever the clip and rule were.
    EXPECT_EQ(pal_read_text(64 * 9 + 8, 191, 48, pal_font_small), "Quit");
    EXPECT_EQ(pal_read_text(0, 1, 472, pal_font_small), " Title");
}

TEST_F(ScreenTest, TitleBarShowsTitleDateAndTime) {
    setenv("TZ", "Asia/Kolkata", 1);  // UTC+5:30
    tzset();
    PalTitleBar(" A credit text        Orbisto V2.0", 1);
    EXPECT_EQ(pal_read_text(0, 1, 472, pal_font_small), " A credit text        Orbisto V2.0");
    EXPECT_EQ(pal_read_text(480, 1, 152, pal_font_small), "2024-06-15 17:30:00");
    for (int x = 0; x < 640; ++x) EXPECT_EQ(fb().pixel[10][x], 0) << x;
    EXPECT_TRUE(screen_matches_golden(fb(), ORBISTO_TEST_DATA_DIR "/platform/title_bar.png", 0, 0,
                                      640, 10));
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST_F(ScreenTest, TitleBarWithoutForceRedrawsOnlyWhenTheSecondChanged) {
    PalTitleBar(" One", 1);
    PalTitleBar(" Two", 0);  // same second: nothing
    EXPECT_EQ(pal_read_text(0, 1, 472, pal_font_small), " One");
    PalDelay(550);  // ten ticks, still within the second? 12:00:00.550
    PalTitleBar(" Two", 0);
    EXPECT_EQ(pal_read_text(0, 1, 472, pal_font_small), " One");
    PalDelay(550);  // 12:00:01.100
    PalTitleBar(" Two", 0);
    EXPECT_EQ(pal_read_text(0, 1, 472, pal_font_small), " Two");
    EXPECT_EQ(pal_read_text(480, 1, 152, pal_font_small), "2024-06-15 12:00:01");
    PalTitleBar(" Three", 1);  // forced: drawn in the same second
    EXPECT_EQ(pal_read_text(0, 1, 472, pal_font_small), " Three");
}

TEST_F(ScreenTest, LongTitleStopsBeforeTheDate) {
    const std::string title(70, 'M');
    PalTitleBar(title.c_str(), 1);
    EXPECT_EQ(pal_read_text(0, 1, 472, pal_font_small), std::string(59, 'M'));
    EXPECT_EQ(pal_read_text(480, 1, 152, pal_font_small), "2024-06-15 12:00:00");
    // Nothing of the 60th letter, even one that fills its whole cell: the columns up to the date
    // are the bar's ink.
    PalTitleBar(std::string(70, '\xDB').c_str(), 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 472; x < 480; ++x) EXPECT_EQ(fb().pixel[y][x], 1) << x << ", " << y;
}
