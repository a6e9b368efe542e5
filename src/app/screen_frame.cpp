/*
 * Holds the title bar's text and paints single lines of text over a cleared strip of the screen.
 */
#include "app/screen_frame.h"

#include "platform/pal.h"

const char* const title_text = " Orbisto travel companion        Orbisto V2.0";

void draw_text_box(int x, int y, int width, const char* text) {
    PalSetRule(pal_rule_replace);
    PalSetColor(pal_paper);
    PalRect(x, y, x + width, y + 10, 1);
    PalSetColor(pal_ink);
    PalSetClip(x, y, x + width, y + 10);
    PalText(x, y, text);
    // Without this, later drawing would stay cut to the box.
    PalSetClip(0, 0, pal_screen_width, pal_screen_height);
}

void set_map_labels(int) {}
void set_list_labels(int, int) {}
