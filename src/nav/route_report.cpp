#include "nav/route_report.h"

#include <cstdio>

#include "nav/list_dialog.h"
#include "shell/helpers.h"
#include "shell/screen_frame.h"
#include "cities/city_table.h"
#include "nav/geometry.h"
#include "nav/route_state.h"
#include "platform/pal.h"

namespace {

// Texts are composed in buffers of 80 characters; snprintf cuts a longer one (only long custom
// names can get there), and the box clips whatever does not fit its width.
constexpr int text_size = 80;

constexpr int line_x = 5;
constexpr int line_width = 490;
constexpr int coord_x = 500;
constexpr int coord_width = 138;
constexpr int from_y = 15;
constexpr int to_y = 28;
constexpr int via_y = 40;

constexpr int panel_x = 392;
constexpr int panel_width = 240;
constexpr int distance_y = 74;
constexpr int total_y = 88;
constexpr int count_y = 138;
constexpr int wp_dist_y = 152;
constexpr int wp_delta_y = 166;

bool valid_city(int16_t city) {
    return city >= 0 && city < city_table_size;
}

// The From or To line with its coordinates; an unchosen city leaves only the label.
void draw_city_line(int y, const char* format, int16_t city) {
    char place[text_size] = "";
    char line[text_size];
    char coords[text_size] = "";
    if (valid_city(city)) {
        const City& c = CityTable[city];
        std::snprintf(place, sizeof place, "%s, %s", c.name != nullptr ? c.name : "",
                      city_country(city));
        std::snprintf(coords, sizeof coords, "(%2.1f,%3.1f)", static_cast<double>(c.latitude),
                      static_cast<double>(c.longitude));
    }
    std::snprintf(line, sizeof line, format, place);
    draw_text_box(line_x, y, line_width, line);
    draw_text_box(coord_x, y, coord_width, coords);
}

// The current way point, or null when there is none to show.
const WayPoint* current_entry(int16_t current_waypoint) {
    if (route.waypoint_count <= 0 || current_waypoint < 0 ||
        current_waypoint >= route.waypoint_count)
        return nullptr;
    return &route.waypoints[current_waypoint];
}

void draw_via_line(int16_t current_waypoint) {
    char line[text_size] = "Via:";
    char coords[text_size] = "";
    const WayPoint* wp = current_entry(current_waypoint);
    if (wp != nullptr && valid_city(wp->city)) {
        const City& c = CityTable[wp->city];
        std::snprintf(line, sizeof line, "Via:  %s, %s", c.name != nullptr ? c.name : "",
                      city_country(wp->city));
        std::snprintf(coords, sizeof coords, "(%3.1f,%3.1f)", static_cast<double>(c.latitude),
                      static_cast<double>(c.longitude));
    }
    draw_text_box(line_x, via_y, line_width, line);
    draw_text_box(coord_x, via_y, coord_width, coords);
}

}  // namespace

void show_place_line(const char* first, const char* second) {
    char line[text_size];
    PalSetRule(pal_rule_replace);
    std::snprintf(line, sizeof line, "%s, %s", first, second);
    draw_text_box(5, 179, 513, line);
}

void draw_route_report(int16_t selected_city, int16_t from_city, int16_t to_city,
                       int16_t current_waypoint, int16_t use_miles, int16_t& report_redraw,
                       float& leg_distance, float& trip_total, float& waypoint_delta) {
    const bool redraw = report_redraw != 0;
    const bool units_changed = route.shown_units != use_miles;
    const bool from_changed = from_city != route.shown_from;
    const bool to_changed = to_city != route.shown_to;
    char line[text_size];

    // 1, 2: the frame of the report.
    PalSetRule(pal_rule_replace);
    if (redraw) {
        PalLine(0, 60, 640, 60);
        PalLine(382, 60, 382, 190);
        PalLine(382, 110, 640, 110);
    }

    // 3, 4: From and To only when they changed.
    if (from_changed || redraw) draw_city_line(from_y, "From: %s", from_city);
    if (to_changed || redraw) draw_city_line(to_y, "To:   %s", to_city);

    // 5: the figures kept between calls are in the units last shown; f brings them over. The
    // factor is single precision like the figures it scales.
    const float f = use_miles != 0 ? 0.62137119f : 1.609344f;

    // 6, 7: way points belong to the From/To pair they were found for.
    if (from_changed || to_changed) route.waypoint_count = 0;
    if (units_changed) {
        for (int i = 0; i < route.waypoint_count && i < max_waypoints; ++i) {
            route.waypoints[i].distance *= f;
            route.waypoints[i].detour *= f;
        }
    }

    // 8: the Via line.
    if (current_waypoint != route.shown_waypoint || units_changed || redraw)
        draw_via_line(current_waypoint);

    // 9: the Way Points list.
    if (redraw) {
        PalListClear(&list_dialog, list_item_waypoints);
        PalListRedraw(&list_dialog, list_item_waypoints);
        PalListSetCount(&list_dialog, list_item_waypoints,
                        route.waypoint_count > 0 ? route.waypoint_count : 1);
    }

    // 10: the leg is computed afresh in the new units.
    if (from_changed || to_changed || units_changed || redraw) {
        leg_distance = from_city >= 0 && to_city >= 0
                           ? static_cast<float>(city_distance(from_city, to_city, use_miles))
                           : 0.0f;
        std::snprintf(line, sizeof line, "    Distance: %.1f %s", static_cast<double>(leg_distance),
                      use_miles != 0 ? "mi" : "km");
        draw_text_box(panel_x, distance_y, panel_width, line);
    }

    // 11, 12: the trip total.
    if (units_changed) trip_total = trip_total * f;
    std::snprintf(line, sizeof line, "  Trip Total: %.1f", static_cast<double>(trip_total));
    draw_text_box(panel_x, total_y, panel_width, line);

    // 13: the tolerance field; a text holding no number keeps the value it had.
    if (units_changed || redraw) {
        char field[text_size] = "";
        PalItemGet(&list_dialog, list_item_delta, 0, field, sizeof field);
        scan_float(field, waypoint_delta);
        if (units_changed) waypoint_delta = waypoint_delta * f;
        std::snprintf(field, sizeof field, "%.0f", static_cast<double>(waypoint_delta));
        PalItemSet(&list_dialog, list_item_delta, 0, field);
    }

    // 14 to 16: the way-point figures.
    std::snprintf(line, sizeof line, "     Way Pts: %d", route.waypoint_count);
    draw_text_box(panel_x, count_y, panel_width, line);

    const WayPoint* wp = current_entry(current_waypoint);
    if (wp != nullptr) {
        const float percent = leg_distance > 0.0f ? wp->distance * 100.0f / leg_distance : 0.0f;
        std::snprintf(line, sizeof line, " Way Pt Dist: %.0f %.0f%%",
                      static_cast<double>(wp->distance), static_cast<double>(percent));
    } else {
        std::snprintf(line, sizeof line, " Way Pt Dist: ");
    }
    draw_text_box(panel_x, wp_dist_y, panel_width, line);

    if (wp != nullptr)
        std::snprintf(line, sizeof line, "Way Pt Delta: +%.0f", static_cast<double>(wp->detour));
    else
        std::snprintf(line, sizeof line, "Way Pt Delta: ");
    draw_text_box(panel_x, wp_delta_y, panel_width, line);

    // 17, 18: the list selections follow the route state.
    if (selected_city > -1) PalListSetSel(&list_dialog, list_item_cities, selected_city);
    if (route.waypoint_count > 0 && current_waypoint >= 0)
        PalListSetSel(&list_dialog, list_item_waypoints, current_waypoint);

    // 19: remember what is shown.
    route.shown_from = from_city;
    route.shown_to = to_city;
    route.shown_waypoint = current_waypoint;
    route.shown_units = use_miles;
    report_redraw = 0;
}
