// The dialog machinery and its controls on the headless screen: focus moves, key routing and
// results, edit fields, list boxes, labels, and the screen under a dialog.
#include "platform/dialogs/dialog.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/keycodes.h"
#include "platform/screen/screen_text.h"
#include "platform/scripting/screen_reader.h"
#include "platform_fixture.h"
#include "support/golden.h"

namespace {

const char* const city_names[] = {"Amsterdam", "Berlin", "Bern",  "Cairo",
                                  "Dakar",     "berne",  "Delhi", "Accra"};
constexpr int city_count = 8;
const char* city_row(int row) {
    return row >= 0 && row < city_count ? city_names[row] : "";
}
const char* empty_row(int) {
    return "";
}

// Thirty rows "R00" ... "R29", for paging.
const char* numbered_row(int row) {
    static char text[8];
    std::snprintf(text, sizeof text, "R%02d", row);
    return text;
}

// A dialog with the List dialog's layout: two list boxes and the tolerance field.
struct ListDialog {
    DialogItem items[3] = {
        {.x = 3, .y = 60, .width = 180, .height = 114, .label = "&Cities", .kind = IhList},
        {.x = 190, .y = 60, .width = 180, .height = 114, .label = "&Way Points", .kind = IhList},
        {.x = 390, .y = 112, .width = -5, .height = 14, .label = "Way &Pt Delta: ", .kind = IhEdit},
    };
    DialogHeader d{
        .width = 640, .height = 200, .item_count = 3, .items = items, .handler = PalDlgHandler};

    // Filled as the program fills it: cities, one empty way-point row, the tolerance "50".
    explicit ListDialog(bool open = true) {
        PalDlgInit(&d);
        PalListSetSource(&d, 0, city_row);
        PalListSetCount(&d, 0, city_count);
        PalListSetSource(&d, 1, empty_row);
        PalListSetCount(&d, 1, 1);
        PalItemSet(&d, 2, 0, "50");
        if (open) PalDlgOpen(&d, 0, 0, "Orbisto");
    }
    ~ListDialog() { pal_dialog_release(&d); }
    ListDialog(const ListDialog&) = delete;
    ListDialog& operator=(const ListDialog&) = delete;

    std::string field() {
        char text[32];
        PalItemGet(&d, 2, 0, text, sizeof text);
        return text;
    }
};

// A dialog like Sun Info: labels first (item 0 is the initial focus but never takes it), then
// buttons.
struct ButtonDialog {
    DialogItem items[6] = {
        {.x = 10,
         .y = 5,
         .width = 90,
         .height = 10,
         .flags = item_left_aligned,
         .label = "City    :",
         .kind = IhLabel},
        {.x = 120,
         .y = 5,
         .width = 200,
         .height = 10,
         .flags = item_left_aligned,
         .label = "",
         .kind = IhLabel},
        {.x = 10, .y = 30, .width = 70, .height = 10, .label = "mid", .kind = IhLabel},
        {.x = 460, .y = 145, .width = 70, .height = 16, .label = "Close", .kind = IhButton},
        {.x = 440, .y = 5, .width = 40, .height = 16, .label = "+y", .kind = IhButton},
        {.x = 440, .y = 25, .width = 40, .height = 16, .label = "&Now", .kind = IhButton},
    };
    DialogHeader d{
        .width = 545, .height = 180, .item_count = 6, .items = items, .handler = PalDlgHandler};

    ButtonDialog() {
        PalDlgInit(&d);
        PalDlgOpen(&d, 47, 15, "Sun Info");
    }
    ~ButtonDialog() { pal_dialog_release(&d); }
    ButtonDialog(const ButtonDialog&) = delete;
    ButtonDialog& operator=(const ButtonDialog&) = delete;
};

// One edit field of `width` in a small dialog, like Map Name.
struct FieldDialog {
    DialogItem items[1];
    DialogHeader d{
        .width = 220, .height = 40, .item_count = 1, .items = items, .handler = PalDlgHandler};

    explicit FieldDialog(int16_t width, const char* initial = "") {
        items[0] = DialogItem{
            .x = 5, .y = 10, .width = width, .height = 14, .label = "Map Name: ", .kind = IhEdit};
        PalDlgInit(&d);
        PalItemSet(&d, 0, 0, initial);
        PalDlgOpen(&d, 200, 75, "Map Name");
    }
    ~FieldDialog() { pal_dialog_release(&d); }
    FieldDialog(const FieldDialog&) = delete;
    FieldDialog& operator=(const FieldDialog&) = delete;

    std::string text() {
        char buffer[64];
        PalItemGet(&d, 0, 0, buffer, sizeof buffer);
        return buffer;
    }
    void type(const std::string& keys) {
        for (unsigned char c : keys) PalDlgHandler(&d, pal_key_for_char(c));
    }
};

// Row `i` of a list box at (x, y) read back from the screen.
std::string list_row(int x, int y, int i) {
    return pal_read_text(x + dlg_list_text_dx, y + dlg_list_rows_dy + i * dlg_list_row_height, 170,
                         pal_font_normal);
}

bool row_inverted(int x, int y, int i) {
    return pal_framebuffer().pixel[y + dlg_list_rows_dy + i * dlg_list_row_height][x + 1] == 1;
}

using DialogTest = ScreenTest;

}  // namespace

// ---- Focus
// ---------------------------------------------------------------------------------------

TEST_F(DialogTest, EnterInTheToleranceFieldMovesTheFocusOnToTheCitiesList) {
    ListDialog list;
    EXPECT_EQ(PalDlgCurrentItem(&list.d), 0);
    PalDlgFocus(&list.d, 2);
    ASSERT_EQ(PalDlgCurrentItem(&list.d), 2);
    EXPECT_EQ(PalDlgHandler(&list.d, key_enter), dlg_used);
    EXPECT_EQ(PalDlgCurrentItem(&list.d), 0);
    EXPECT_EQ(list.field(), "50");
}

TEST_F(DialogTest, AListWithOneEmptyRowTakesTheFocusAndAListWithNoRowsIsSkipped) {
    ListDialog list;
    EXPECT_EQ(PalDlgHandler(&list.d, key_tab), dlg_used);
    EXPECT_EQ(PalDlgCurrentItem(&list.d), 1);

    PalDlgFocus(&list.d, 0);
    PalListClear(&list.d, 1);
    EXPECT_EQ(PalListGetSel(&list.d, 1), -1);
    EXPECT_EQ(PalDlgHandler(&list.d, key_tab), dlg_used);
    EXPECT_EQ(PalDlgCurrentItem(&list.d), 2);
    EXPECT_EQ(PalDlgHandler(&list.d, key_shift_tab), dlg_used);
    EXPECT_EQ(PalDlgCurrentItem(&list.d), 0);
    PalDlgFocus(&list.d, 1);  // refused: no rows
    EXPECT_EQ(PalDlgCurrentItem(&list.d), 0);
    EXPECT_EQ(PalDlgHandler(&list.d, pal_key_for_alt_letter('w')), dlg_unused);
    EXPECT_EQ(PalDlgCurrentItem(&list.d), 0);
}

TEST_F(DialogTest, FocusKeysWrapAndEachControlKeepsTheKeysItTakes) {
    ListDialog list;
    struct Step {
        int key;
        int result;
        int focus;
    };
    const Step steps[] = {
        {key_right, dlg_used, 1},      // a list does not take Left and Right
        {key_right, dlg_used, 2},      //
        {key_down, dlg_used, 0},       // the field does not take Up and Down; wraps to the first
        {key_up, dlg_used, 0},         // the list takes Up (already on its first row)
        {key_left, dlg_used, 2},       // wraps backwards
        {key_left, dlg_used, 2},       // the field takes Left and Right
        {key_up, dlg_used, 1},         //
        {key_shift_tab, dlg_used, 0},  //
        {key_f1, dlg_unused, 0},       // function keys change nothing
        {key_f8, dlg_unused, 0},       //
        {key_esc, dlg_cancel, 0},      //
        {key_f9, dlg_cancel, 0},       //
        {key_f10, dlg_quit, 0},        //
        {pal_key_for_alt_letter('p'), dlg_used, 2},
        {pal_key_for_alt_letter('c'), dlg_used, 0},
        {pal_key_for_alt_letter('W'), dlg_used, 1},
        {pal_key_for_alt_letter('z'), dlg_unused, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << s.key);
        EXPECT_EQ(PalDlgHandler(&list.d, s.key), s.result);
        EXPECT_EQ(PalDlgCurrentItem(&list.d), s.focus);
    }
}

TEST_F(DialogTest, APlainHotLetterMovesTheFocusOnlyWhenTheFocusedItemDoesNotTakeIt) {
    ButtonDialog dialog;
    ASSERT_EQ(PalDlgCurrentItem(&dialog.d), 0);  // the initial label holds the focus
    EXPECT_EQ(PalDlgHandler(&dialog.d, pal_key_for_char('n')), dlg_used);
    EXPECT_EQ(PalDlgCurrentItem(&dialog.d), 5);
    EXPECT_EQ(PalDlgHandler(&dialog.d, pal_key_for_char('x')), dlg_unused);

    // In the Cities list a letter is the list's own (it jumps to a row), not a hot key.
    ListDialog list;
    EXPECT_EQ(PalDlgHandler(&list.d, pal_key_for_char('w')), dlg_used);
    EXPECT_EQ(PalDlgCurrentItem(&list.d), 0);
    // In the field it is typed.
    PalDlgFocus(&list.d, 2);
    EXPECT_EQ(PalDlgHandler(&list.d, pal_key_for_char('c')), dlg_used);
    EXPECT_EQ(PalDlgCurrentItem(&list.d), 2);
}

// A label's hot letter: the label takes no focus, so Alt with its letter gives the focus to the
// next item after it that takes it, wrapping past the last item.
TEST_F(DialogTest, AltWithALabelsHotLetterFocusesTheNextItemThatTakesTheFocus) {
    DialogItem items[6] = {
        {.x = 10, .y = 10, .width = 60, .height = 10, .label = "&Name", .kind = IhLabel},
        {.x = 80, .y = 10, .width = -8, .height = 14, .label = "", .kind = IhEdit},
        {.x = 10, .y = 30, .width = 60, .height = 10, .label = "&Zone", .kind = IhLabel},
        {.x = 10, .y = 40, .width = 60, .height = 10, .label = "empty", .kind = IhLabel},
        {.x = 80, .y = 30, .width = 70, .height = 16, .label = "Close", .kind = IhButton},
        {.x = 10, .y = 60, .width = 60, .height = 10, .label = "&Last", .kind = IhLabel},
    };
    DialogHeader d{
        .width = 300, .height = 90, .item_count = 6, .items = items, .handler = PalDlgHandler};
    PalDlgInit(&d);
    PalDlgOpen(&d, 100, 50, "Labels");
    struct Case {
        char letter;
        int focus;  // -1: the key is not used and the focus stays
    };
    const Case cases[] = {{'z', 4}, {'n', 1}, {'l', 1}, {'z', 4}, {'q', -1}, {'n', 1}};
    int focus = PalDlgCurrentItem(&d);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Alt+" << c.letter);
        const int used = PalDlgHandler(&d, pal_key_for_alt_letter(c.letter));
        EXPECT_EQ(used, c.focus < 0 ? dlg_unused : dlg_used);
        if (c.focus >= 0) focus = c.focus;
        EXPECT_EQ(PalDlgCurrentItem(&d), focus);
    }
    // The field has the focus: what is typed now goes into it.
    for (const char c : std::string("Oslo")) PalDlgHandler(&d, pal_key_for_char(c));
    char text[16];
    PalItemGet(&d, 1, 0, text, sizeof text);
    EXPECT_STREQ(text, "Oslo");
    pal_dialog_release(&d);
}

TEST_F(DialogTest, InitGivesFreshStateAndTheFocusStaysOnTheInitialItem) {
    ListDialog list;
    PalDlgFocus(&list.d, 2);
    PalDlgHandler(&list.d, pal_key_for_char('7'));
    PalListSetSel(&list.d, 0, 4);
    PalDlgClose(&list.d);

    PalDlgInit(&list.d);
    EXPECT_EQ(PalDlgCurrentItem(&list.d), 0);
    EXPECT_EQ(PalListGetSel(&list.d, 0), -1);
    EXPECT_EQ(PalListGetSel(&list.d, 1), -1);
    EXPECT_EQ(list.field(), "");
    // No rows: the source may be given again.
    PalListSetSource(&list.d, 0, numbered_row);
    PalListSetCount(&list.d, 0, 30);
    PalDlgOpen(&list.d, 0, 0, "Orbisto");
    EXPECT_EQ(list_row(3, 60, 0), "R00");

    // An initial label keeps the focus, shown by no control: no button is drawn focused.
    ButtonDialog dialog;
    EXPECT_EQ(PalDlgCurrentItem(&dialog.d), 0);
    EXPECT_EQ(pal_framebuffer().pixel[15 + 145 + 2][47 + 460 + 3], 0);
    EXPECT_EQ(pal_framebuffer().pixel[15 + 5 + 2][47 + 440 + 3], 0);
    // Initialising the open dialog again puts the focus back on the label.
    PalDlgFocus(&dialog.d, 4);
    PalDlgInit(&dialog.d);
    EXPECT_EQ(PalDlgCurrentItem(&dialog.d), 0);
    EXPECT_EQ(pal_framebuffer().pixel[15 + 5 + 2][47 + 440 + 3], 0);
}

// ---- Results
// ---------------------------------------------------------------------------------------

TEST_F(DialogTest, ButtonsReportThemselvesOnEnterAndSpace) {
    ButtonDialog dialog;
    struct Step {
        int key;
        int result;
    };
    // The focus starts on the label: Space is taken by nothing, Enter moves on to "Close".
    const Step steps[] = {
        {key_space, dlg_unused},
        {key_enter, dlg_used},
        {key_enter, 3},
        {key_space, 3},
        {key_tab, dlg_used},
        {key_enter, 4},
        {key_space, 4},
        {key_esc, dlg_cancel},
        {key_f9, dlg_cancel},
        {key_f10, dlg_quit},
        {pal_key_for_char('q'), dlg_unused},
        {key_f7, dlg_unused},
        {key_home, dlg_unused},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << s.key);
        EXPECT_EQ(PalDlgHandler(&dialog.d, s.key), s.result);
    }
}

TEST_F(DialogTest, RunWithoutAKeyReferenceReadsKeysUntilAResultOfMinusTwoOrMore) {
    HeadlessBackend* keys = open_headless("Tab Tab \"q\" F1 Enter  F10  Up  Esc");
    ButtonDialog dialog;
    EXPECT_EQ(PalDlgRun(&dialog.d, nullptr), 4);  // Tabs, q and F1 are read and passed over
    int key = 0;
    EXPECT_EQ(PalDlgRun(&dialog.d, &key), dlg_quit);
    EXPECT_EQ(key, key_f10);
    EXPECT_EQ(PalDlgRun(&dialog.d, &key), dlg_used);  // Up moves back to "Close"
    EXPECT_EQ(key, key_up);
    EXPECT_EQ(PalDlgCurrentItem(&dialog.d), 3);
    EXPECT_EQ(PalDlgRun(&dialog.d, nullptr), dlg_cancel);
    EXPECT_EQ(keys->steps_left(), 0u);
}

// A dialog with a handler of its own gets every key through it; one without a handler gets the
// standard one.
std::vector<int> keys_seen;
int counting_handler(DialogHeader*, int key) {
    keys_seen.push_back(key);
    return (key & 0xFF) == 'x' ? dlg_cancel : dlg_unused;
}

TEST_F(DialogTest, RunGivesEachKeyToTheDialogsOwnHandlerOrElseTheStandardOne) {
    HeadlessBackend* keys = open_headless("\"a\" Tab \"x\" Tab Tab");
    keys_seen.clear();
    ButtonDialog own;
    own.d.handler = counting_handler;
    int key = 0;
    EXPECT_EQ(PalDlgRun(&own.d, &key), dlg_unused);
    EXPECT_EQ(key, pal_key_for_char('a'));
    EXPECT_EQ(PalDlgRun(&own.d, nullptr), dlg_cancel);  // past the Tab, to the x
    EXPECT_EQ(keys_seen, (std::vector<int>{pal_key_for_char('a'), key_tab, pal_key_for_char('x')}));
    EXPECT_EQ(PalDlgCurrentItem(&own.d), 0);  // the standard handler never saw the Tab

    ButtonDialog standard;
    standard.d.handler = nullptr;
    EXPECT_EQ(PalDlgRun(&standard.d, &key), dlg_used);
    EXPECT_EQ(PalDlgCurrentItem(&standard.d), 3);
    EXPECT_EQ(PalDlgRun(&standard.d, &key), dlg_used);
    EXPECT_EQ(PalDlgCurrentItem(&standard.d), 4);
    EXPECT_EQ(keys->steps_left(), 0u);
    EXPECT_EQ(keys_seen.size(), 3u);
}

TEST_F(DialogTest, EnterInAListReportsTheListChosen) {
    ListDialog list;
    EXPECT_EQ(PalDlgHandler(&list.d, key_enter), 0);
    PalDlgFocus(&list.d, 1);
    EXPECT_EQ(PalDlgHandler(&list.d, key_enter), 1);
}

// ---- Edit fields
// -------------------------------------------------------------------------------------

TEST_F(DialogTest, AFieldKeepsOneCharacterLessThanItShows) {
    struct Case {
        int16_t width;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {-5, "12345", "1234"},
        {-10, "europe_map", "europe_ma"},
        {-1, "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FieldDialog field(c.width);
        field.type(c.typed);
        EXPECT_EQ(field.text(), c.kept);
        // The refused character is still the field's: it neither moves the focus nor is lost
        // to another item.
        EXPECT_EQ(PalDlgHandler(&field.d, pal_key_for_char('z')), dlg_used);
        EXPECT_EQ(field.text(), c.kept);
        // Set from the program, the text is cut the same way.
        PalItemSet(&field.d, 0, 0, "abcdefghijklmnop");
        EXPECT_EQ(field.text(), std::string("abcdefghijklmnop").substr(0, std::strlen(c.kept)));
    }
}

TEST_F(DialogTest, EditingInsertsOverwritesDeletesAndEscBringsBackTheTextAtFocus) {
    struct Case {
        const char* initial;
        std::vector<int> keys;
        const char* text;
    };
    auto ch = [](char c) { return pal_key_for_char(static_cast<unsigned char>(c)); };
    const Case cases[] = {
        {"", {ch('a'), ch('b'), ch('c')}, "abc"},
        {"abc", {key_home, ch('X')}, "Xabc"},
        {"abc", {key_left, ch('X')}, "abXc"},
        {"abc", {key_home, key_right, key_del}, "ac"},
        {"abc", {key_end, key_del}, "abc"},
        {"abc", {key_backspace, key_backspace}, "a"},
        {"abc", {key_home, key_backspace}, "abc"},
        {"abc", {key_home, key_ins, ch('X'), ch('Y')}, "XYc"},
        {"abc", {key_ins, key_left, ch('X'), ch('Y'), ch('Z')}, "abXYZ"},
        {"abc", {key_ins, key_ins, key_home, ch('X')}, "Xabc"},
        {"abc", {key_space, ch('.'), ch('-')}, "abc .-"},
        {"abc", {key_backspace, ch('d'), key_home, key_del, key_esc}, "abc"},
        {"50", {key_backspace, key_backspace, key_esc, ch('1')}, "501"},
        {"abc", {key_home, key_home, key_end, key_end, key_right, ch('!')}, "abc!"},
        {"abc", {key_left, key_left, key_left, key_left, ch('<')}, "<abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FieldDialog field(-10, c.initial);
        for (int key : c.keys)
            EXPECT_EQ(PalDlgHandler(&field.d, key), key == key_esc ? dlg_cancel : dlg_used);
        EXPECT_EQ(field.text(), c.text);
    }
}

TEST_F(DialogTest, EscInAFieldRestoresTheTextItHadWhenItTookTheFocus) {
    ListDialog list;
    PalDlgFocus(&list.d, 2);
    PalDlgHandler(&list.d, key_backspace);
    PalDlgHandler(&list.d, pal_key_for_char('9'));
    EXPECT_EQ(list.field(), "59");
    PalDlgHandler(&list.d, key_tab);  // leaves with "59"
    PalDlgHandler(&list.d, key_shift_tab);
    PalDlgHandler(&list.d, key_backspace);
    EXPECT_EQ(list.field(), "5");
    EXPECT_EQ(PalDlgHandler(&list.d, key_esc), dlg_cancel);
    EXPECT_EQ(list.field(), "59");
}

TEST_F(DialogTest, TheFieldShowsItsLabelThenItsTextInABox) {
    ListDialog list;
    EXPECT_EQ(pal_read_text(390, 113, 140, pal_font_normal), "Way Pt Delta:");
    EXPECT_EQ(pal_read_text(532, 113, 50, pal_font_normal), "50");
    PalDlgFocus(&list.d, 2);
    PalDlgHandler(&list.d, pal_key_for_char('0'));
    EXPECT_EQ(pal_read_text(532, 113, 50, pal_font_normal), "500");
    // The hot letter is underlined below its cell, the cursor below the next free cell.
    EXPECT_EQ(pal_framebuffer().pixel[124][390 + 4 * dlg_advance + 2], 1);
    EXPECT_EQ(pal_framebuffer().pixel[124][532 + 3 * dlg_advance + 2], 1);
    EXPECT_EQ(pal_framebuffer().pixel[124][532 + 1 * dlg_advance + 2], 0);
}

// A field whose screen still shows its last drawing only moves its cursor when the focus, the
// cursor or the mode changed: after every step the screen, and the text read from it, must be
// what a whole drawing of the field gives.
TEST_F(DialogTest, AFieldsCursorAloneMovedGivesTheScreenOfAWholeDrawing) {
    auto ch = [](char c) { return pal_key_for_char(static_cast<unsigned char>(c)); };
    struct Step {
        const char* name;
        std::function<void(DialogHeader&)> run;
    };
    const Step steps[] = {
        {"the focus comes to the field", [](DialogHeader& d) { PalDlgFocus(&d, 2); }},
        {"a digit typed", [&](DialogHeader& d) { PalDlgHandler(&d, ch('7')); }},
        {"Home", [](DialogHeader& d) { PalDlgHandler(&d, key_home); }},
        {"Right", [](DialogHeader& d) { PalDlgHandler(&d, key_right); }},
        {"Ins: overwrite", [](DialogHeader& d) { PalDlgHandler(&d, key_ins); }},
        {"Right in overwrite", [](DialogHeader& d) { PalDlgHandler(&d, key_right); }},
        {"End in overwrite", [](DialogHeader& d) { PalDlgHandler(&d, key_end); }},
        {"Home in overwrite", [](DialogHeader& d) { PalDlgHandler(&d, key_home); }},
        {"the focus leaves in overwrite", [](DialogHeader& d) { PalDlgFocus(&d, 0); }},
        {"and comes back", [](DialogHeader& d) { PalDlgFocus(&d, 2); }},
        {"a digit over the first", [&](DialogHeader& d) { PalDlgHandler(&d, ch('1')); }},
        {"Ins: insert again", [](DialogHeader& d) { PalDlgHandler(&d, key_ins); }},
        {"Left", [](DialogHeader& d) { PalDlgHandler(&d, key_left); }},
        {"its own text set again", [](DialogHeader& d) { PalItemSet(&d, 2, 0, "170"); }},
        {"a new text set", [](DialogHeader& d) { PalItemSet(&d, 2, 0, "9"); }},
        {"the focus leaves", [](DialogHeader& d) { PalDlgFocus(&d, 1); }},
        {"the text set while the field has no focus",
         [](DialogHeader& d) { PalItemSet(&d, 2, 0, "25"); }},
        {"ink over the cursor's row as the focus comes",
         [](DialogHeader& d) {
             PalSetColor(pal_ink);
             PalRect(540, 124, 560, 124, 1);
             PalDlgFocus(&d, 2);
         }},
        {"paper over the text as the cursor moves",
         [](DialogHeader& d) {
             PalSetColor(pal_paper);
             PalRect(533, 114, 545, 118, 1);
             PalSetColor(pal_ink);
             PalDlgHandler(&d, key_home);
         }},
    };
    // Once as the program runs; once with the field drawn whole after every step (a pixel of
    // it spoilt first, so that nothing of the last drawing can be kept).
    std::vector<Framebuffer> shown, whole;
    std::vector<std::string> shown_text, whole_text;
    for (const bool reference : {false, true}) {
        ListDialog list;
        for (const Step& step : steps) {
            step.run(list.d);
            if (reference) {
                pal_framebuffer().pixel[120][575] ^= 1;
                dlg_redraw_item(&list.d, 2);
            }
            (reference ? whole : shown).push_back(copy());
            (reference ? whole_text : shown_text).push_back(pal_screen_text(pal_screen_to_read()));
        }
    }
    ASSERT_EQ(shown.size(), std::size(steps));
    ASSERT_EQ(whole.size(), std::size(steps));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(same(shown[i], whole[i])) << steps[i].name;
        EXPECT_EQ(shown_text[i], whole_text[i]) << steps[i].name;
    }
}

// ---- List boxes
// ----------------------------------------------------------------------------------

// Rows given before any source show blank, with the selection still drawn and moved.
TEST_F(DialogTest, RowsWithoutASourceShowBlank) {
    DialogItem items[1] = {
        {.x = 3, .y = 60, .width = 180, .height = 114, .label = "&Cities", .kind = IhList}};
    DialogHeader d{
        .width = 640, .height = 200, .item_count = 1, .items = items, .handler = PalDlgHandler};
    PalDlgInit(&d);
    PalListSetCount(&d, 0, 3);
    PalDlgOpen(&d, 0, 0, "Orbisto");
    EXPECT_EQ(PalDlgHandler(&d, key_down), dlg_used);
    EXPECT_EQ(PalListGetSel(&d, 0), 1);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(list_row(3, 60, row), "") << row;
    EXPECT_TRUE(row_inverted(3, 60, 1));
    EXPECT_FALSE(row_inverted(3, 60, 0));
    pal_dialog_release(&d);
}

TEST_F(DialogTest, ListCountKeepsTheSelectionInsideAndClearKeepsTheSource) {
    ListDialog list;
    EXPECT_EQ(PalListGetSel(&list.d, 0), 0);  // row 0 when there was none
    PalListSetSel(&list.d, 0, 6);
    PalListSetCount(&list.d, 0, 4);
    EXPECT_EQ(PalListGetSel(&list.d, 0), 3);
    PalListSetCount(&list.d, 0, 8);
    EXPECT_EQ(PalListGetSel(&list.d, 0), 3);
    PalListSetSel(&list.d, 0, 50);
    EXPECT_EQ(PalListGetSel(&list.d, 0), 7);

    PalListSetSource(&list.d, 0, numbered_row);  // refused: the list has rows
    EXPECT_EQ(list_row(3, 60, 0), "Amsterdam");
    PalListClear(&list.d, 0);
    EXPECT_EQ(PalListGetSel(&list.d, 0), -1);
    EXPECT_EQ(list_row(3, 60, 0), "");
    PalListSetCount(&list.d, 0, 3);
    EXPECT_EQ(PalListGetSel(&list.d, 0), 0);
    EXPECT_EQ(list_row(3, 60, 2), "Bern");  // the source was kept
}

TEST_F(DialogTest, ListKeysPageAndScrollTheSelectionIntoView) {
    ListDialog list(false);
    PalListClear(&list.d, 0);
    PalListSetSource(&list.d, 0, numbered_row);
    PalListSetCount(&list.d, 0, 30);
    PalDlgOpen(&list.d, 0, 0, "Orbisto");
    const int page = dlg_list_page(114);
    ASSERT_EQ(page, 9);
    struct Step {
        int key;
        int selected;
        int first_shown;
    };
    const Step steps[] = {
        {key_down, 1, 0},   {key_pgdn, 10, 9}, {key_pgdn, 19, 18}, {key_pgdn, 28, 21},
        {key_pgdn, 29, 21}, {key_up, 28, 21},  {key_pgup, 19, 12}, {key_home, 0, 0},
        {key_up, 0, 0},     {key_pgup, 0, 0},  {key_end, 29, 21},  {key_down, 29, 21},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << s.key);
        EXPECT_EQ(PalDlgHandler(&list.d, s.key), dlg_used);
        EXPECT_EQ(PalListGetSel(&list.d, 0), s.selected);
        char first[8];
        std::snprintf(first, sizeof first, "R%02d", s.first_shown);
        EXPECT_EQ(list_row(3, 60, 0), first);
        const int shown = s.selected - s.first_shown;
        ASSERT_TRUE(shown >= 0 && shown < page);
        EXPECT_TRUE(row_inverted(3, 60, shown));
        EXPECT_EQ(list_row(3, 60, shown), numbered_row(s.selected));  // inverted text reads too
        EXPECT_FALSE(row_inverted(3, 60, shown == 0 ? 1 : 0));
    }
    // Selecting from the program scrolls too.
    PalListSetSel(&list.d, 0, 5);
    EXPECT_EQ(list_row(3, 60, 0), "R05");
}

// One row at a time past the page: each Down onto the row below the box scrolls the list by one
// row, each Up onto the row above it scrolls back by one.
TEST_F(DialogTest, DownOntoTheRowBelowThePageScrollsByOneRow) {
    ListDialog list(false);
    PalListClear(&list.d, 0);
    PalListSetSource(&list.d, 0, numbered_row);
    PalListSetCount(&list.d, 0, 30);
    PalDlgOpen(&list.d, 0, 0, "Orbisto");
    const int page = dlg_list_page(114);
    ASSERT_EQ(page, 9);
    struct Step {
        int key;
        int presses;
        int selected;
        int first_shown;
    };
    const Step steps[] = {
        {key_down, 8, 8, 0},  // the last row of the box
        {key_down, 1, 9, 1}, {key_down, 1, 10, 2}, {key_up, 2, 8, 2}, {key_up, 1, 7, 2},
        {key_up, 1, 6, 2},   {key_up, 4, 2, 2},    {key_up, 1, 1, 1}, {key_up, 1, 0, 0},
    };
    for (const Step& s : steps) {
        for (int k = 0; k < s.presses; ++k) PalDlgHandler(&list.d, s.key);
        SCOPED_TRACE(testing::Message() << "row " << s.selected);
        ASSERT_EQ(PalListGetSel(&list.d, 0), s.selected);
        char first[8];
        std::snprintf(first, sizeof first, "R%02d", s.first_shown);
        EXPECT_EQ(list_row(3, 60, 0), first);
        const int shown = s.selected - s.first_shown;
        ASSERT_TRUE(shown >= 0 && shown < page);
        EXPECT_TRUE(row_inverted(3, 60, shown));
        EXPECT_EQ(list_row(3, 60, shown), numbered_row(s.selected));
    }
    // The program's selection of the row below the box scrolls the same way.
    PalListSetSel(&list.d, 0, 9);
    EXPECT_EQ(list_row(3, 60, 0), "R01");
    EXPECT_TRUE(row_inverted(3, 60, page - 1));
}

namespace {

// The rows a typed character selects, found as a list's finder finds them (the rule written out
// over the names); each call counted.
int finder_calls = 0;
int city_finder(char lowered, int from, int count) {
    ++finder_calls;
    for (int k = 0; k < count; ++k) {
        const int row = (from + k) % count;
        if (std::tolower(static_cast<unsigned char>(city_row(row)[0])) == lowered) return row;
    }
    return -1;
}

}  // namespace

TEST_F(DialogTest, ALetterOrDigitSelectsTheNextRowBeginningWithItAndWraps) {
    struct Step {
        char typed;
        int selected;
    };
    // Amsterdam Berlin Bern Cairo Dakar berne Delhi Accra
    const Step steps[] = {
        {'b', 1}, {'B', 2}, {'b', 5}, {'b', 1},  // case ignored, wraps
        {'a', 7}, {'a', 0}, {'d', 4}, {'D', 6},  //
        {'x', 6}, {'7', 6},                      // no such row: nothing moves, the key is taken
    };
    // The list reading its rows, then asking its finder instead.
    for (const bool with_finder : {false, true}) {
        SCOPED_TRACE(with_finder ? "with a finder" : "reading the rows");
        ListDialog list;
        if (with_finder) PalListSetFinder(&list.d, 0, city_finder);
        finder_calls = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.typed);
            EXPECT_EQ(PalDlgHandler(&list.d, pal_key_for_char(static_cast<unsigned char>(s.typed))),
                      dlg_used);
            EXPECT_EQ(PalListGetSel(&list.d, 0), s.selected);
            EXPECT_EQ(PalDlgCurrentItem(&list.d), 0);
        }
        EXPECT_EQ(finder_calls, with_finder ? static_cast<int>(std::size(steps)) : 0);
    }
}

TEST_F(DialogTest, ListRowsAskTheSourceWhenTheyAreDrawn) {
    static std::string changing = "Old";
    ListDialog list(false);
    PalListSetSource(&list.d, 1, [](int) { return changing.c_str(); });  // refused: has a row
    PalListClear(&list.d, 1);
    PalListSetSource(&list.d, 1, [](int) { return changing.c_str(); });
    PalListSetCount(&list.d, 1, 1);
    PalDlgOpen(&list.d, 0, 0, "Orbisto");
    EXPECT_EQ(list_row(190, 60, 0), "Old");
    changing = "New";
    EXPECT_EQ(list_row(190, 60, 0), "Old");
    PalListRedraw(&list.d, 1);
    EXPECT_EQ(list_row(190, 60, 0), "New");
}

// ---- Labels, frame and screen
// ----------------------------------------------------------------------

TEST_F(DialogTest, ALabelSetWhileOpenClearsItsWholeRectangleFirst) {
    // Ink all over the screen, so the dialog's own clearing and the label's can be told apart.
    PalRect(0, 0, 639, 199, 1);
    ButtonDialog dialog;
    const int x = 47 + 120, y = 15 + 5;
    PalItemSet(&dialog.d, 1, 0, "WWWWWWWWWWWWWWWWWWWW");
    EXPECT_EQ(pal_read_text(x, y, 200, pal_font_normal), "WWWWWWWWWWWWWWWWWWWW");
    // Something else draws into the label's rectangle; setting the label clears it.
    PalRect(x + 150, y, x + 199, y + 9, 1);
    PalItemSet(&dialog.d, 1, 0, "i");
    EXPECT_EQ(pal_read_text(x, y, 200, pal_font_normal), "i");
    int ink = 0;
    for (int row = y; row < y + 10; ++row)
        for (int col = x + dlg_advance; col < x + 200; ++col)
            ink += pal_framebuffer().pixel[row][col];
    EXPECT_EQ(ink, 0);
    char text[8];
    PalItemGet(&dialog.d, 1, 0, text, sizeof text);
    EXPECT_STREQ(text, "i");
    // Left-aligned labels start at their x, the others are centred in their width.
    EXPECT_EQ(pal_read_text(47 + 10, 20, 90, pal_font_normal), "City    :");
    EXPECT_EQ(pal_read_text(47 + 10, 15 + 30, 70, pal_font_normal), "  mid");
}

TEST_F(DialogTest, TheTitleSitsInTheTopRowsOfTheFrame) {
    {
        ButtonDialog dialog;  // room above: the title bar sits on top of the rectangle
        PalDlgHandler(&dialog.d, key_tab);  // from the initial label to "Close"
        // Centred: (545 - 8 cells) / 2 in from the left.
        EXPECT_EQ(pal_read_text(47 + 232, 15 - dlg_title_height + 1, 80, pal_font_normal),
                  "Sun Info");
        EXPECT_EQ(pal_read_text(47 + 440 + 10, 15 + 5 + 2, 20, pal_font_normal), "+y");
        // The focused button is inverted.
        EXPECT_EQ(pal_read_text(47 + 460 + 10, 15 + 145 + 2, 50, pal_font_normal), "Close");
        EXPECT_EQ(pal_framebuffer().pixel[15 + 145 + 2][47 + 460 + 3], 1);
        EXPECT_EQ(pal_framebuffer().pixel[15 + 5 + 2][47 + 440 + 3], 0);
    }
    ListDialog list;  // at the top of the screen: the title is inside
    EXPECT_EQ(pal_read_text((640 - 70) / 2, 1, 70, pal_font_normal), "Orbisto");
    EXPECT_EQ(pal_read_text(3 + dlg_list_text_dx, 61, 170, pal_font_normal), "Cities");
    EXPECT_EQ(pal_read_text(190 + dlg_list_text_dx, 61, 170, pal_font_normal), "Way Points");
    EXPECT_EQ(list_row(3, 60, 0), "Amsterdam");
    EXPECT_EQ(list_row(3, 60, 7), "Accra");
    // The report's boxes and the program's own lines stay clear of the dialog's drawing.
    for (int x = 1; x < 639; ++x) {
        EXPECT_EQ(pal_framebuffer().pixel[14][x], 0) << x;
        EXPECT_EQ(pal_framebuffer().pixel[50][x], 0) << x;
    }
}

TEST_F(DialogTest, ClosingPutsBackTheScreenExactly) {
    // A pattern that differs from pixel to pixel.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) pal_framebuffer().pixel[y][x] = ((x * 7 + y * 13) % 5) < 2;
    const Framebuffer before = copy();
    {
        ListDialog list;
        EXPECT_FALSE(same(before, copy()));
        const Framebuffer list_screen = copy();
        {
            ButtonDialog dialog;  // nested, with its title above and its shadow
            PalItemSet(&dialog.d, 1, 0, "Paris");
            PalDlgHandler(&dialog.d, key_tab);
            EXPECT_FALSE(same(list_screen, copy()));
            PalDlgClose(&dialog.d);
            EXPECT_TRUE(same(list_screen, copy()));
            PalDlgClose(&dialog.d);  // a second close changes nothing
            EXPECT_TRUE(same(list_screen, copy()));
        }
        FieldDialog field(-10, "world");
        field.type("xyz");
        PalDlgClose(&field.d);
        EXPECT_TRUE(same(list_screen, copy()));
        PalDlgClose(&list.d);
        EXPECT_TRUE(same(before, copy()));
        EXPECT_EQ(list.field(), "50");  // the state outlives the closing
    }
    EXPECT_TRUE(same(before, copy()));
}

TEST_F(DialogTest, DialogDrawingLeavesTheProgramsDrawingStateAlone) {
    PalSetFont(pal_font_small);
    PalSetRule(pal_rule_xor);
    PalSetColor(pal_paper);
    PalSetClip(10, 10, 20, 20);
    const PalDrawState before = pal_draw_state();
    {
        ListDialog list;
        PalDlgHandler(&list.d, key_down);
        PalItemSet(&list.d, 2, 0, "7");
    }
    const PalDrawState after = pal_draw_state();
    EXPECT_EQ(after.font, before.font);
    EXPECT_EQ(after.rule, before.rule);
    EXPECT_EQ(after.colour, before.colour);
    EXPECT_EQ(after.clip_x1, before.clip_x1);
    EXPECT_EQ(after.clip_y2, before.clip_y2);
}

TEST_F(DialogTest, TheListDialogLooksAsItsGoldenPicture) {
    ListDialog list;
    PalListSetSel(&list.d, 0, 2);
    EXPECT_TRUE(screen_matches_golden(pal_framebuffer(),
                                      ORBISTO_TEST_DATA_DIR "/platform/dialog_list.png"));
    PalDlgFocus(&list.d, 2);
    PalDlgClose(&list.d);
    ButtonDialog dialog;
    PalDlgHandler(&dialog.d, key_tab);  // "Close" focused
    PalItemSet(&dialog.d, 1, 0, "Amsterdam");
    EXPECT_TRUE(screen_matches_golden(pal_framebuffer(),
                                      ORBISTO_TEST_DATA_DIR "/platform/dialog_buttons.png"));
}

// A label with hot letters is drawn as one text and read by the screen's text as its letters
// drawn one at a time would be: the same pixels, the hot letters underlined, the same words
// (each highlighted one marked) on ink and on paper.
TEST_F(DialogTest, AHotLabelDrawsAndReadsAsItsLettersOneByOne) {
    const char* const labels[] = {
        "&Cities", "&Way Points", "Way &Pt Delta: ", "A&&B &x &y", "  two  blanks&", "&&"};
    for (const char* label : labels) {
        for (const bool inverted : {false, true}) {
            SCOPED_TRACE(std::string(label) + (inverted ? " on ink" : " on paper"));
            Framebuffer drawn{}, by_letters{};
            std::string drawn_text, letters_text;
            for (const bool one_by_one : {false, true}) {
                start_screen();
                if (inverted) {
                    PalSetColor(pal_ink);
                    PalRect(4, 61, 180, 71, 1);
                }
                PalSetColor(inverted ? pal_paper : pal_ink);
                if (!one_by_one) {
                    dlg_draw_hot_text(8, 61, label, true);
                } else {
                    // The letters one at a time, a hot one underlined.
                    int x = 8;
                    bool hot = false;
                    for (const char* p = label; *p != '\0'; ++p) {
                        if (*p == '&' && p[1] != '&') {
                            hot = true;
                            continue;
                        }
                        if (*p == '&') ++p;
                        const char cell[2] = {*p, '\0'};
                        PalText(x, 61, cell);
                        if (hot) PalLine(x, 61 + dlg_cell_rows, x + 6, 61 + dlg_cell_rows);
                        hot = false;
                        x += dlg_advance;
                    }
                }
                (one_by_one ? by_letters : drawn) = copy();
                (one_by_one ? letters_text : drawn_text) = pal_screen_text(fb());
            }
            EXPECT_TRUE(same(drawn, by_letters));
            EXPECT_EQ(drawn_text, letters_text);
        }
    }
}
