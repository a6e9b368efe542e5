#include "shell/screen_frame.h"

#include "platform/pal.h"

// A blank, the credit text, eight blanks and the program's name.
const char* const title_text = " Orbisto travel companion        Orbisto V2.0";

namespace {

const char* map_labels[10] = {"From",  "To/Add", "Route", "WayPts", "ClrMap",
                              "LdMap", "NearBy", "List",  "SCtry",  "Quit"};
const char* list_labels[10] = {"From",   "To/Add", "Km",  "WayPts", "ClrTot",
                               "AddTot", "Sun",    "Map", "SCtry",  "Quit"};

// The F9 label names what the key switches to.
const char* search_label(int search_by_city) {
    return search_by_city != 0 ? "SCtry" : "SCity";
}

}  // namespace

void draw_text_box(int x, int y, int width, const char* text) {
    PalSetRule(pal_rule_replace);
    PalSetColor(pal_paper);
    PalRect(x, y, x + width, y + 10, 1);
    PalSetColor(pal_ink);
    PalSetClip(x, y, x + width, y + 10);
    PalText(x, y, text);
    PalSetClip(0, 0, pal_screen_width, pal_screen_height);
}

void draw_text_box(const TextBox& box, const char* text) {
    draw_text_box(box.x, box.y, box.width, text);
}

void set_map_labels(int search_by_city) {
    map_labels[8] = search_label(search_by_city);
    PalKeyBar(map_labels);
    PalSetFont(pal_font_normal);
}

void set_list_labels(int search_by_city, int use_miles) {
    list_labels[2] = use_miles != 0 ? "Km" : "Mi";
    list_labels[8] = search_label(search_by_city);
    PalKeyBar(list_labels);
    PalSetFont(pal_font_normal);
}
