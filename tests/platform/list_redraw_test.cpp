// A list box whose screen still shows its last drawing redraws only the rows that changed, moves
// rows that only scrolled, and redraws its scroll bar when the first row changed. After every
// step of a table of selections, key moves, scrolls, changed texts and foreign drawing over the
// box, the screen must be exactly what a whole drawing of the box gives.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/host/keycodes.h"
#include "platform/screen/screen_text.h"
#include "platform_fixture.h"

namespace {

// Forty rows whose texts a step may change.
std::vector<std::string> row_texts;
const char* text_row(int row) {
    return row >= 0 && row < static_cast<int>(row_texts.size()) ? row_texts[row].c_str() : "";
}

// The short list's five rows, which no step changes.
const char* fixed_row(int row) {
    static const char* const texts[] = {"One", "Two", "Three", "Four", "Five"};
    return row >= 0 && row < 5 ? texts[row] : "";
}

void reset_rows() {
    row_texts.clear();
    for (int i = 0; i < 40; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "Row %02d %s", i, i % 3 == 0 ? "W\xDB" : "ij");
        row_texts.push_back(text);
    }
}

// The List dialog's two list boxes.
struct TwoLists {
    DialogItem items[2] = {
        {.x = 3, .y = 60, .width = 180, .height = 114, .label = "&Cities", .kind = IhList},
        {.x = 190, .y = 60, .width = 180, .height = 114, .label = "&Way Points", .kind = IhList},
    };
    DialogHeader d{
        .width = 640, .height = 200, .item_count = 2, .items = items, .handler = PalDlgHandler};

    TwoLists() {
        PalDlgInit(&d);
        PalListSetSource(&d, 0, text_row);
        PalListSetCount(&d, 0, 40);
        PalListSetSource(&d, 1, fixed_row);
        PalListSetCount(&d, 1, 5);
        PalDlgOpen(&d, 0, 0, "Lists");
    }
    ~TwoLists() { pal_dialog_release(&d); }
    TwoLists(const TwoLists&) = delete;
    TwoLists& operator=(const TwoLists&) = delete;
};

struct Step {
    const char* name;
    std::function<void(DialogHeader&)> run;
    bool whole;  // the box must be drawn whole (its screen or its box changed)
};

void key(DialogHeader& d, int code) {
    ItemCall call{ItemMsg::key, code, nullptr, nullptr, 0};
    IhList(&d, d.focused_item, call);
}

// Spoils a pixel inside each box and draws both again: a whole drawing, as nothing of the last
// one can be kept.
void draw_both_whole(DialogHeader& d) {
    for (int item = 0; item < 2; ++item) {
        const int x = d.open_x + d.items[item].x + 50, y = d.open_y + d.items[item].y + 30;
        pal_framebuffer().pixel[y][x] ^= 1;
        PalListRedraw(&d, item);
    }
}

class ListRedrawTest : public ScreenTest {};

}  // namespace

TEST_F(ListRedrawTest, ChangedRowsAloneGiveTheScreenOfAWholeDrawing) {
    const Step steps[] = {
        {"select a row below", [](DialogHeader& d) { PalListSetSel(&d, 0, 3); }, false},
        {"Down", [](DialogHeader& d) { key(d, key_down); }, false},
        {"Up", [](DialogHeader& d) { key(d, key_up); }, false},
        {"Down past the page: one row of scrolling",
         [](DialogHeader& d) {
             for (int i = 0; i < 7; ++i) key(d, key_down);
         },
         false},
        {"Down again", [](DialogHeader& d) { key(d, key_down); }, false},
        {"Up inside the page", [](DialogHeader& d) { key(d, key_up); }, false},
        {"PgDn", [](DialogHeader& d) { key(d, key_pgdn); }, false},
        {"End", [](DialogHeader& d) { key(d, key_end); }, false},
        {"PgUp", [](DialogHeader& d) { key(d, key_pgup); }, false},
        {"Home", [](DialogHeader& d) { key(d, key_home); }, false},
        {"a row's text changes",
         [](DialogHeader& d) {
             row_texts[2] = "Changed \xF8";
             PalListRedraw(&d, 0);
         },
         false},
        {"a typed letter jumps", [](DialogHeader& d) { key(d, pal_key_for_char('r')); }, false},
        {"no row selected", [](DialogHeader& d) { PalListSetSel(&d, 0, -1); }, false},
        {"select the middle again", [](DialogHeader& d) { PalListSetSel(&d, 0, 20); }, false},
        {"scroll up a row at a time",
         [](DialogHeader& d) {
             for (int i = 0; i < 12; ++i) key(d, key_up);
         },
         false},
        {"ink drawn over a row, the box drawn again",
         [](DialogHeader& d) {
             PalSetColor(pal_ink);
             PalRect(20, 100, 60, 104, 1);
             PalListRedraw(&d, 0);
         },
         true},
        {"ink drawn over the rows that change",
         [](DialogHeader& d) {
             // The first rows shown, the fourth selected: Down draws it and the fifth anew.
             PalListSetSel(&d, 0, 0);
             PalListSetSel(&d, 0, 3);
             PalSetColor(pal_ink);
             PalRect(20, 73 + 3 * 11, 60, 73 + 5 * 11 - 1, 1);
             key(d, key_down);
         },
         false},
        {"the outline spoilt beside a row that changes",
         [](DialogHeader& d) {
             PalListSetSel(&d, 0, 3);
             PalSetColor(pal_paper);
             PalRect(3, 73 + 3 * 11 + 2, 3, 73 + 3 * 11 + 2, 1);  // the left line
             PalSetColor(pal_ink);
             key(d, key_down);
         },
         true},
        {"the scroll bar's column spoilt beside a row that changes",
         [](DialogHeader& d) {
             PalListSetSel(&d, 0, 3);
             PalSetColor(pal_ink);
             PalRect(180, 73 + 4 * 11 + 5, 180, 73 + 4 * 11 + 5, 1);
             key(d, key_down);
         },
         true},
        {"the scroll bar's column spoilt beside a row that does not change",
         [](DialogHeader& d) {
             PalListSetSel(&d, 0, 3);
             PalSetColor(pal_ink);
             PalRect(180, 73 + 1 * 11 + 5, 180, 73 + 1 * 11 + 5, 1);
             key(d, key_down);
         },
         true},
        {"the outline spoilt beside a row that does not change",
         [](DialogHeader& d) {
             PalListSetSel(&d, 0, 3);
             PalSetColor(pal_paper);
             PalRect(3, 73 + 1 * 11 + 5, 3, 73 + 1 * 11 + 5, 1);
             PalSetColor(pal_ink);
             key(d, key_down);
         },
         true},
        {"ink drawn over a row that does not change",
         [](DialogHeader& d) {
             PalSetColor(pal_ink);
             PalRect(20, 73, 60, 75, 1);
             key(d, key_down);
         },
         true},
        {"paper drawn over the caption",
         [](DialogHeader& d) {
             PalSetColor(pal_paper);
             PalRect(4, 61, 100, 70, 1);
             PalSetColor(pal_ink);
             PalListSetSel(&d, 0, 22);
         },
         true},
        // The focus changes only the captions' bands.
        {"the focus moves to the other list", [](DialogHeader& d) { PalDlgFocus(&d, 1); }, false},
        {"and back", [](DialogHeader& d) { PalDlgFocus(&d, 0); }, false},
        {"the focus moves as a row changes",
         [](DialogHeader& d) {
             PalDlgFocus(&d, 1);
             PalListSetSel(&d, 0, 25);
         },
         false},
        {"paper over the caption as the focus comes back",
         [](DialogHeader& d) {
             PalSetColor(pal_paper);
             PalRect(30, 62, 90, 68, 1);
             PalSetColor(pal_ink);
             PalDlgFocus(&d, 0);
         },
         false},
        {"the outline spoilt beside the caption as the focus moves",
         [](DialogHeader& d) {
             PalSetColor(pal_paper);
             PalRect(3, 65, 3, 65, 1);
             PalSetColor(pal_ink);
             PalDlgFocus(&d, 1);
         },
         true},
        {"the focus back", [](DialogHeader& d) { PalDlgFocus(&d, 0); }, false},
        {"the count changes", [](DialogHeader& d) { PalListSetCount(&d, 0, 12); }, true},
        {"the short list, selected and cleared",
         [](DialogHeader& d) {
             PalListSetSel(&d, 1, 4);
             PalListClear(&d, 1);
         },
         true},
        {"the short list selected, then emptied and given its rows again",
         [](DialogHeader& d) {
             PalListSetCount(&d, 1, 5);
             PalListSetSel(&d, 1, 3);
             PalListRefill(&d, 1, 5);
             EXPECT_EQ(PalListGetSel(&d, 1), 0);
         },
         true},
        {"given the same rows again", [](DialogHeader& d) { PalListRefill(&d, 1, 5); }, false},
    };

    // Once as the program runs, the boxes brought up to date as they go; once with both boxes
    // drawn whole after every step.
    std::vector<Framebuffer> shown, whole;
    for (const bool reference : {false, true}) {
        reset_rows();
        TwoLists lists;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            const int drawings_before = pal_list_full_drawings();
            step.run(lists.d);
            if (reference) {
                draw_both_whole(lists.d);
                whole.push_back(copy());
                continue;
            }
            shown.push_back(copy());
            // Steps that change only rows draw no box whole; a box whose screen or frame changed
            // is drawn whole.
            const int drawings = pal_list_full_drawings() - drawings_before;
            if (step.whole)
                EXPECT_GE(drawings, 1);
            else
                EXPECT_EQ(drawings, 0);
        }
    }
    ASSERT_EQ(shown.size(), std::size(steps));
    ASSERT_EQ(whole.size(), std::size(steps));
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_TRUE(same(shown[i], whole[i])) << steps[i].name;
}

// A list box asked to draw is drawn when its pixels are next needed: asked several times in a
// row it is drawn once, as last asked; whatever is drawn over its rectangle afterwards, or
// reads the screen there (a dialog opened over it saves what lies under it), comes after it,
// as if it had been drawn at once. Each case runs twice: as it is, and with the screen read
// after every call that asks a box to draw (`now`), which has it drawn at once.
TEST_F(ListRedrawTest, AListAskedToDrawIsDrawnOnceBeforeItsPixelsAreNeeded) {
    using Now = std::function<void()>;
    struct Case {
        const char* name;
        std::function<void(DialogHeader&, const Now&)> run;
        int whole_drawings;  // the boxes drawn whole by the case as it is
    };
    const Case cases[] = {
        {"the focus moves there and back and there again",
         [](DialogHeader& d, const Now& now) {
             PalDlgFocus(&d, 1);
             now();
             PalDlgFocus(&d, 0);
             now();
             PalDlgFocus(&d, 1);
         },
         0},
        {"the count changes three times",
         [](DialogHeader& d, const Now& now) {
             PalListSetCount(&d, 0, 30);
             now();
             PalListSetCount(&d, 0, 20);
             now();
             PalListSetCount(&d, 0, 35);
         },
         1},
        {"two letters jump, then the program selects a row",
         [](DialogHeader& d, const Now& now) {
             key(d, pal_key_for_char('r'));
             now();
             key(d, pal_key_for_char('r'));
             now();
             PalListSetSel(&d, 0, 33);
         },
         0},
        {"ink over the rows after a move",
         [](DialogHeader& d, const Now& now) {
             PalListSetSel(&d, 0, 5);
             now();
             PalSetColor(pal_ink);
             PalRect(10, 80, 120, 120, 1);
         },
         0},
        {"text over the rows after a move",
         [](DialogHeader& d, const Now& now) {
             PalListSetSel(&d, 0, 6);
             now();
             PalSetColor(pal_paper);
             PalText(8, 95, "\xDB\xDB\xDBZZ");
             PalSetColor(pal_ink);
         },
         0},
        {"a dialog opened and closed over a list that moved",
         [](DialogHeader& d, const Now& now) {
             PalListSetSel(&d, 0, 12);
             now();
             DialogHeader over{.width = 120,
                               .height = 40,
                               .item_count = 0,
                               .items = nullptr,
                               .handler = PalDlgHandler};
             PalDlgOpen(&over, 30, 90, "Over");
             PalSetColor(pal_ink);
             PalRect(40, 100, 140, 110, 1);
             const Framebuffer covered = copy();
             PalDlgClose(&over);
             // What the dialog covered comes back: the list with its new selection.
             EXPECT_FALSE(same(covered, copy()));
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Framebuffer put_off{}, at_once{};
        std::string put_off_text, at_once_text;
        for (const bool reference : {false, true}) {
            reset_rows();
            TwoLists lists;
            (void)copy();  // the boxes as opened, drawn
            const int drawings_before = pal_list_full_drawings();
            c.run(lists.d, reference ? Now([] { (void)copy(); }) : Now([] {}));
            (reference ? at_once : put_off) = copy();
            (reference ? at_once_text : put_off_text) = pal_screen_text(fb());
            if (!reference) {
                EXPECT_EQ(pal_list_full_drawings() - drawings_before, c.whole_drawings);
            }
        }
        EXPECT_TRUE(same(put_off, at_once));
        EXPECT_EQ(put_off_text, at_once_text);
    }
}

// A row shown again is copied from the picture of its last drawing: the picture must be one of
// the same text, selection and width. Each case draws a box after another box that showed
// texts like its own (the pictures kept), and must give the screen, and the screen's text, of
// the same box drawn with no picture kept.
TEST_F(ListRedrawTest, RowsCopiedFromPicturesMatchRowsDrawnAfresh) {
    struct Box {
        int width;
        int count;     // of row_texts' rows; more than the page gives a scroll bar
        int selected;  // -1: none
    };
    struct Case {
        const char* name;
        Box before, box;
        std::function<void()> change;  // between the two boxes
    };
    const auto show = [](const Box& box) {
        DialogItem item{.x = 3,
                        .y = 60,
                        .width = static_cast<int16_t>(box.width),
                        .height = 114,
                        .label = "&Cities",
                        .kind = IhList};
        DialogHeader d{
            .width = 640, .height = 200, .item_count = 1, .items = &item, .handler = PalDlgHandler};
        PalDlgInit(&d);
        PalListSetSource(&d, 0, text_row);
        PalListSetCount(&d, 0, box.count);
        PalListSetSel(&d, 0, box.selected);
        PalDlgOpen(&d, 0, 0, "List");
        const Framebuffer shown = copy();
        const std::string text = pal_screen_text(fb());
        pal_dialog_release(&d);
        return std::make_pair(shown, text);
    };
    const Case cases[] = {
        {"a narrower box", {180, 5, 0}, {150, 5, 0}, [] {}},
        {"a wider box", {150, 5, 0}, {180, 5, 0}, [] {}},
        {"the same width with a scroll bar", {180, 5, -1}, {180, 40, -1}, [] {}},
        {"the scroll bar gone", {180, 40, 2}, {180, 5, 2}, [] {}},
        {"the selection on another row", {180, 5, 1}, {180, 5, 3}, [] {}},
        {"no row selected", {180, 5, 2}, {180, 5, -1}, [] {}},
        {"a letter of a text changed",
         {180, 5, 0},
         {180, 5, 0},
         [] { row_texts[1][row_texts[1].size() - 1] = 'k'; }},
        {"a text with a blank more at its end",
         {180, 5, 0},
         {180, 5, 0},
         [] { row_texts[2] += ' '; }},
        {"a text made longer than the row",
         {180, 5, 0},
         {180, 5, 0},
         [] { row_texts[3] += " with more words than fit"; }},
        {"more rows drawn since than pictures are kept",
         {180, 40, 0},
         {180, 40, 0},
         [&show] {
             const std::vector<std::string> kept = row_texts;
             for (int round = 0; round < 40; ++round) {
                 for (std::string& text : row_texts) text += static_cast<char>('a' + round % 26);
                 (void)show({180, 40, round % 9});
             }
             row_texts = kept;
             row_texts[4] = "Renamed";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_rows();
        pal_list_forget_row_pictures();
        (void)show(c.before);
        c.change();
        const auto copied = show(c.box);
        pal_list_forget_row_pictures();
        const auto drawn = show(c.box);
        EXPECT_TRUE(same(copied.first, drawn.first));
        EXPECT_EQ(copied.second, drawn.second);
    }
}
