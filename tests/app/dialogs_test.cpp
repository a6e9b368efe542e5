// The three dialog descriptions as data: sizes, flags, focus and every item's position, size,
// flags, label, kind and state size.
#include "map/map_name_dialog.h"
#include "nav/list_dialog.h"
#include "sun/sun_info_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/pal.h"

namespace {

struct ExpectedItem {
    ItemKind kind;
    int x, y, width, height;
    const char* label;
};

constexpr uint32_t left_aligned = 8;

void expect_dialog(const DialogHeader& d, int width, int height,
                   const std::vector<ExpectedItem>& items) {
    EXPECT_EQ(d.width, width);
    EXPECT_EQ(d.height, height);
    EXPECT_EQ(d.flags, 0u);
    EXPECT_EQ(d.initial_focus, 0);
    EXPECT_EQ(d.handler, &PalDlgHandler);
    EXPECT_EQ(d.saved_screen, nullptr);
    ASSERT_EQ(d.item_count, static_cast<int16_t>(items.size()));
    ASSERT_NE(d.items, nullptr);
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        const DialogItem& it = d.items[i];
        const ExpectedItem& e = items[i];
        EXPECT_EQ(it.kind, e.kind);
        EXPECT_EQ(it.x, e.x);
        EXPECT_EQ(it.y, e.y);
        EXPECT_EQ(it.width, e.width);
        EXPECT_EQ(it.height, e.height);
        ASSERT_NE(it.label, nullptr);
        EXPECT_STREQ(it.label, e.label);
        EXPECT_EQ(it.options, nullptr);
        // Labels are left-aligned; every other control is centred.
        EXPECT_EQ(it.flags, e.kind == &IhLabel ? left_aligned : 0u);
        const int state = e.kind == &IhList ? 40 : e.kind == &IhEdit ? 26 : 8;
        EXPECT_EQ(it.state_size, state);
    }
}

TEST(DialogData, ListDialog) {
    expect_dialog(list_dialog, 640, 200,
                  {{&IhList, 3, 60, 180, 114, "&Cities"},
                   {&IhList, 190, 60, 180, 114, "&Way Points"},
                   {&IhEdit, 390, 112, -5, 14, "Way &Pt Delta: "}});
    EXPECT_EQ(list_item_cities, 0);
    EXPECT_EQ(list_item_waypoints, 1);
    EXPECT_EQ(list_item_delta, 2);
}

TEST(DialogData, MapNameDialog) {
    expect_dialog(map_name_dialog, 220, 40, {{&IhEdit, 5, 10, -10, 14, "Map Name: "}});
}

TEST(DialogData, SunInfoDialog) {
    const ItemKind L = &IhLabel;
    const ItemKind B = &IhButton;
    expect_dialog(sun_info_dialog, 545, 180,
                  {{L, 10, 5, 90, 10, "City    :"},
                   {L, 10, 19, 90, 10, "Country :"},
                   {L, 120, 5, 200, 10, ""},
                   {L, 120, 19, 200, 10, ""},
                   {L, 10, 33, 90, 10, "Long    :"},
                   {L, 120, 33, 80, 10, ""},
                   {L, 290, 33, 80, 10, ""},
                   {L, 230, 33, 50, 10, "Lat :"},
                   {L, 130, 51, 210, 10, "Rise   Set  Day len"},
                   {L, 10, 65, 90, 10, "Sun     :"},
                   {L, 120, 65, 200, 10, ""},
                   {L, 190, 65, 60, 10, ""},
                   {L, 260, 65, 60, 10, ""},
                   {L, 10, 79, 90, 10, "Civil   :"},
                   {L, 120, 79, 200, 10, ""},
                   {L, 190, 79, 60, 10, ""},
                   {L, 260, 79, 60, 10, ""},
                   {L, 220, 97, 80, 10, "Azimuth  Altitude"},
                   {L, 10, 111, 200, 10, "Current Position :"},
                   {L, 210, 111, 200, 10, ""},
                   {L, 140, 129, 300, 10, ""},
                   {L, 10, 143, 430, 10, ""},
                   {B, 460, 145, 70, 16, "Close"},
                   {B, 440, 5, 40, 16, "+y"},
                   {B, 490, 5, 40, 16, "-y"},
                   {B, 440, 25, 40, 16, "+m"},
                   {B, 490, 25, 40, 16, "-m"},
                   {B, 440, 45, 40, 16, "+w"},
                   {B, 490, 45, 40, 16, "-w"},
                   {B, 440, 65, 40, 16, "+d"},
                   {B, 490, 65, 40, 16, "-d"},
                   {B, 440, 85, 40, 16, "+h"},
                   {B, 490, 85, 40, 16, "-h"},
                   {B, 440, 105, 40, 16, "+m"},
                   {B, 490, 105, 40, 16, "-m"},
                   {B, 440, 125, 40, 16, "R/S"},
                   {B, 490, 125, 40, 16, "Now"},
                   {L, 10, 129, 300, 10, "Local Time :"}});
}

}  // namespace
