// The three dialog descriptions, checked for what the rest of the program and its users rely on
// rather than copied: every item inside its dialog, no two items that take the focus on top of
// each other, the hot keys, the items the program names, the Sun Info step buttons in pairs, and
// every text read back from the screen where the dialog shows it once opened where the program
// opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "map/map_name_dialog.h"
#include "nav/list_dialog.h"
#include "platform/dialogs/dialog.h"
#include "platform/pal.h"
#include "platform/scripting/screen_reader.h"
#include "sun/sun_info_dialog.h"
#include "support/case_names.h"
#include "support/headless_screen.h"

namespace {

struct DialogCase {
    const char* name;
    DialogHeader* dialog;
    int open_x, open_y;  // where the program opens it
    const char* title;
    int items;
};

void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

const DialogCase dialogs[] = {
    {"List", &list_dialog, 0, 0, "Orbisto", 3},
    {"Map Name", &map_name_dialog, 200, 75, "Map Name", 1},
    {"Sun Info", &sun_info_dialog, (640 - 545) / 2, 15, "Sun Info", sun_item_count},
};

bool takes_focus(const DialogItem& it) {
    return it.kind != &IhLabel;
}

// A label without its "&" marks.
std::string shown_text(const char* label) {
    std::string s;
    for (const char* p = label; *p != '\0'; ++p)
        if (*p != '&') s += *p;
    return s;
}

// The rectangle an item covers, relative to the dialog (corners inclusive). An edit field's
// width counts its visible characters: its label, then a box of one cell per character plus the
// text's margins.
struct Rect {
    int x1, y1, x2, y2;
    bool overlaps(const Rect& o) const {
        return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2;
    }
};

Rect area_of(const DialogItem& it) {
    int width = it.width;
    if (it.kind == &IhEdit && width <= 0)
        width = dlg_hot_text_width(it.label) + -width * dlg_advance + 2 * dlg_edit_text_dx;
    return {it.x, it.y, it.x + width - 1, it.y + it.height - 1};
}

class DialogData : public testing::TestWithParam<DialogCase> {};

TEST_P(DialogData, EveryItemLiesInsideItsDialog) {
    const DialogHeader& d = *GetParam().dialog;
    ASSERT_EQ(d.item_count, GetParam().items);
    // The dialog fits on the screen where the program opens it.
    EXPECT_LE(GetParam().open_x + d.width, 640);
    EXPECT_LE(GetParam().open_y + d.height, 200);
    for (int i = 0; i < d.item_count; ++i) {
        const DialogItem& it = d.items[i];
        const Rect r = area_of(it);
        EXPECT_GE(r.x1, 0) << "item " << i;
        EXPECT_GE(r.y1, 0) << "item " << i;
        EXPECT_LT(r.x2, d.width) << "item " << i;
        EXPECT_LT(r.y2, d.height) << "item " << i;
        EXPECT_GT(it.height, 0) << "item " << i;
        ASSERT_NE(it.label, nullptr) << "item " << i;
    }
}

TEST_P(DialogData, NoTwoItemsThatTakeTheFocusOverlap) {
    const DialogHeader& d = *GetParam().dialog;
    for (int i = 0; i < d.item_count; ++i)
        for (int j = i + 1; j < d.item_count; ++j) {
            if (!takes_focus(d.items[i]) || !takes_focus(d.items[j])) continue;
            EXPECT_FALSE(area_of(d.items[i]).overlaps(area_of(d.items[j])))
                << "items " << i << " and " << j;
        }
}

TEST_P(DialogData, HotKeysAreDistinctAndMarkItemsThatTakeTheFocus) {
    const DialogHeader& d = *GetParam().dialog;
    std::set<char> seen;
    for (int i = 0; i < d.item_count; ++i) {
        const char hot = dlg_hot_letter(d.items[i].label);
        if (hot == 0) continue;
        EXPECT_TRUE(takes_focus(d.items[i])) << "item " << i << " " << d.items[i].label;
        EXPECT_TRUE(seen.insert(hot).second) << "hot key " << hot << " twice";
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogData, testing::ValuesIn(dialogs), CaseIndexName());

TEST(DialogData, TheItemsTheProgramNames) {
    ASSERT_EQ(list_dialog.item_count, 3);
    const DialogItem& cities = list_dialog.items[list_item_cities];
    const DialogItem& waypoints = list_dialog.items[list_item_waypoints];
    const DialogItem& delta = list_dialog.items[list_item_delta];
    EXPECT_EQ(cities.kind, &IhList);
    EXPECT_EQ(dlg_hot_letter(cities.label), 'c');
    EXPECT_EQ(shown_text(cities.label), "Cities");
    EXPECT_EQ(waypoints.kind, &IhList);
    EXPECT_EQ(dlg_hot_letter(waypoints.label), 'w');
    EXPECT_EQ(shown_text(waypoints.label), "Way Points");
    EXPECT_EQ(delta.kind, &IhEdit);
    EXPECT_EQ(dlg_hot_letter(delta.label), 'p');
    // The tolerance: four characters typed at most, so five cells.
    EXPECT_EQ(delta.width, -5);
    // The lists side by side from the left, the field to their right.
    EXPECT_LT(area_of(cities).x2, waypoints.x);
    EXPECT_LT(area_of(waypoints).x2, delta.x);

    ASSERT_EQ(map_name_dialog.item_count, 1);
    EXPECT_EQ(map_name_dialog.items[0].kind, &IhEdit);
    // A map's stem: nine characters typed at most, so ten cells.
    EXPECT_EQ(map_name_dialog.items[0].width, -10);
}

TEST(DialogData, SunInfoStepButtonsComeInPairsFromYearsDownToMinutes) {
    std::vector<const DialogItem*> buttons;
    int empty_labels = 0;
    for (int i = 0; i < sun_info_dialog.item_count; ++i) {
        const DialogItem& it = sun_info_dialog.items[i];
        if (it.kind == &IhButton) buttons.push_back(&it);
        if (it.kind == &IhLabel && it.label[0] == '\0') ++empty_labels;
    }
    // The 13 texts of the display: city, country, longitude, latitude, three of sunrise, three
    // of civil twilight, the position, the clock line and the zone line.
    EXPECT_EQ(empty_labels, 13);
    ASSERT_EQ(buttons.size(), 15u);

    // Each step "+u" has its "-u" on the same row to its right; the rows go down in the order of
    // the units, years first.
    const std::string units = "ymwdhm";
    std::vector<std::pair<const DialogItem*, const DialogItem*>> pairs;
    std::set<const DialogItem*> paired;
    for (const DialogItem* plus : buttons) {
        if (plus->label[0] != '+') continue;
        const DialogItem* minus = nullptr;
        for (const DialogItem* b : buttons)
            if (b->label[0] == '-' && std::strcmp(b->label + 1, plus->label + 1) == 0 &&
                b->y == plus->y)
                minus = b;
        ASSERT_NE(minus, nullptr) << plus->label;
        EXPECT_GT(minus->x, plus->x + plus->width - 1) << plus->label;
        pairs.emplace_back(plus, minus);
        paired.insert(plus);
        paired.insert(minus);
    }
    ASSERT_EQ(pairs.size(), units.size());
    std::sort(pairs.begin(), pairs.end(),
              [](const auto& a, const auto& b) { return a.first->y < b.first->y; });
    for (std::size_t k = 0; k < pairs.size(); ++k)
        EXPECT_EQ(std::string(pairs[k].first->label), std::string("+") + units[k]);

    // The other three: R/S and Now as the last pair of rows, Close below them all.
    std::map<std::string, const DialogItem*> others;
    for (const DialogItem* b : buttons)
        if (paired.count(b) == 0) others[b->label] = b;
    ASSERT_EQ(others.size(), 3u);
    ASSERT_EQ(others.count("R/S"), 1u);
    ASSERT_EQ(others.count("Now"), 1u);
    ASSERT_EQ(others.count("Close"), 1u);
    EXPECT_EQ(others["R/S"]->y, others["Now"]->y);
    EXPECT_GT(others["R/S"]->y, pairs.back().first->y);
    EXPECT_GT(others["Close"]->y, others["R/S"]->y);
}

// The dialogs opened on the headless screen where the program opens them.
class DialogOnScreen : public HeadlessScreenTest, public testing::WithParamInterface<DialogCase> {
  protected:
    void SetUp() override {
        HeadlessScreenTest::SetUp();
        start_screen();
    }
    void TearDown() override {
        DialogHeader* d = GetParam().dialog;
        if (d->saved_screen != nullptr) PalDlgClose(d);
        HeadlessScreenTest::TearDown();
    }
};

const char* two_rows(int row) {
    return row == 0 ? "Alpha" : row == 1 ? "Beta" : "";
}

// Every text the dialog shows reads back from the screen at its item: labels where the item
// starts (they are left-aligned), button texts anywhere across the button, a list's caption in
// its top row and its rows below, an edit field's label and then its text in the box after it.
// The labels the display fills get a text of their own first.
TEST_P(DialogOnScreen, EveryTextReadsBackAtItsItem) {
    const DialogCase& c = GetParam();
    DialogHeader* d = c.dialog;
    PalDlgInit(d);
    std::vector<std::string> texts(static_cast<std::size_t>(d->item_count));
    for (int i = 0; i < d->item_count; ++i) {
        const DialogItem& it = d->items[i];
        texts[i] = shown_text(it.label);
        if (it.kind == &IhList) {
            PalListSetSource(d, i, two_rows);
            PalListSetCount(d, i, 2);
        } else if (it.kind == &IhEdit) {
            PalItemSet(d, i, 0, "42");
        } else if (it.kind == &IhLabel && texts[i].empty()) {
            texts[i] = "T" + std::to_string(i);
            PalItemSet(d, i, 0, texts[i].c_str());
        }
    }
    PalDlgOpen(d, c.open_x, c.open_y, c.title);

    for (int i = 0; i < d->item_count; ++i) {
        SCOPED_TRACE("item " + std::to_string(i) + " " + texts[i]);
        const DialogItem& it = d->items[i];
        const int x = c.open_x + it.x;
        const int y = c.open_y + it.y;
        if (it.kind == &IhLabel) {
            EXPECT_EQ(pal_read_text(x, y, static_cast<int>(texts[i].size()) * dlg_advance,
                                    pal_font_normal),
                      texts[i]);
        } else if (it.kind == &IhButton) {
            EXPECT_EQ(pal_read_text(x + 1, y + dlg_button_text_dy(it.height), it.width - 2,
                                    pal_font_normal),
                      texts[i]);
        } else if (it.kind == &IhList) {
            EXPECT_EQ(pal_read_text(x + dlg_list_text_dx, y + dlg_list_caption_dy,
                                    it.width - 2 * dlg_list_text_dx, pal_font_normal),
                      texts[i]);
            EXPECT_EQ(pal_read_text(x + dlg_list_text_dx, y + dlg_list_rows_dy,
                                    it.width - 2 * dlg_list_text_dx, pal_font_normal),
                      "Alpha");
            EXPECT_EQ(
                pal_read_text(x + dlg_list_text_dx, y + dlg_list_rows_dy + dlg_list_row_height,
                              it.width - 2 * dlg_list_text_dx, pal_font_normal),
                "Beta");
        } else {
            const int label_width = dlg_hot_text_width(it.label);
            const int ty = y + dlg_edit_text_dy(it.height);
            EXPECT_EQ(pal_read_text(x, ty, label_width, pal_font_normal),
                      texts[i].substr(0, texts[i].find_last_not_of(' ') + 1));
            EXPECT_EQ(pal_read_text(x + label_width + dlg_edit_text_dx, ty, -it.width * dlg_advance,
                                    pal_font_normal),
                      "42");
        }
    }
}

// Nothing of an opened dialog lands outside its rectangle, its title bar above it and its
// shadow to the right and below.
TEST_P(DialogOnScreen, DrawsNothingOutsideItsFrame) {
    const DialogCase& c = GetParam();
    DialogHeader* d = c.dialog;
    PalDlgInit(d);
    for (int i = 0; i < d->item_count; ++i)
        if (d->items[i].kind == &IhLabel && d->items[i].label[0] == '\0')
            PalItemSet(d, i, 0, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    PalDlgOpen(d, c.open_x, c.open_y, c.title);
    const int x1 = c.open_x;
    const int y1 = std::max(0, c.open_y - dlg_title_height);
    const int x2 = std::min(639, c.open_x + d->width - 1 + dlg_shadow);
    const int y2 = std::min(199, c.open_y + d->height - 1 + dlg_shadow);
    EXPECT_EQ(ink_total(), ink_in(x1, y1, x2, y2));
    EXPECT_GT(ink_total(), 0);
}

// The positions the end-to-end key scripts read: the tolerance field's text at (530, 113) in
// list mode, the Sun Info city name right of "City    :"; and the focus list mode starts with.
TEST(DialogPositions, WhatTheKeyScriptsRead) {
    HeadlessBackend* backend = open_headless();
    ASSERT_NE(backend, nullptr);
    PalDlgInit(&list_dialog);
    PalItemSet(&list_dialog, list_item_delta, 0, "50");
    PalDlgOpen(&list_dialog, 0, 0, "Orbisto");
    EXPECT_EQ(pal_read_text(530, 113, 60, pal_font_normal), "50");
    // List mode starts with the Cities list focused, where typed letters search.
    EXPECT_EQ(PalDlgCurrentItem(&list_dialog), list_item_cities);
    PalDlgClose(&list_dialog);

    PalDlgInit(&sun_info_dialog);
    PalItemSet(&sun_info_dialog, sun_item_city, 0, "New York");
    PalDlgOpen(&sun_info_dialog, 47, 15, "Sun Info");
    EXPECT_EQ(pal_read_text(57, 20, 300, pal_font_normal), "City    :  New York");
    PalDlgClose(&sun_info_dialog);
    PalGraphicsExit();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogOnScreen, testing::ValuesIn(dialogs), CaseIndexName());

}  // namespace
