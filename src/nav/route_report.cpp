#include "nav/route_report.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "cities/city_table.h"
#include "nav/geometry.h"
#include "nav/list_dialog.h"
#include "nav/route_report_layout.h"
#include "nav/units.h"
#include "platform/pal.h"
#include "platform/screen/redraw.h"
#include "shell/fixed_text.h"
#include "shell/helpers.h"
#include "shell/screen_frame.h"

namespace {

// The last text composed at one place of the report and the inputs it was composed from: the
// report composes the same texts on almost every pass, and a text whose inputs did not change is
// copied instead of formatted again. It only saves work; the texts are the same either way.
struct ComposedText {
    bool kept = false;
    std::string inputs;
    char text[report_text_size] = "";
};

void append_input(std::string& inputs, const char* text) {
    inputs.append(text != nullptr ? text : "");
    inputs.push_back('\0');
}

template <typename T>
requires std::is_arithmetic_v<T>
void append_input(std::string& inputs, T value) {
    inputs.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads kept inputs (as append_input wrote them) against the inputs of the moment, in order.
struct KeptInputs {
    const std::string& kept;
    std::size_t at = 0;

    bool same(const char* text) {
        const std::string_view now(text != nullptr ? text : "");
        if (kept.size() - at < now.size() + 1 || kept.compare(at, now.size(), now) != 0 ||
            kept[at + now.size()] != '\0')
            return false;
        at += now.size() + 1;
        return true;
    }
    // The value's bytes, as append_input keeps them (so a number compares as its bytes).
    template <typename T>
    requires std::is_arithmetic_v<T>
    bool same(T value) {
        using Bytes = std::array<char, sizeof(T)>;
        if (kept.size() - at < sizeof value) return false;
        Bytes kept_bytes{}, now_bytes{};
        std::memcpy(kept_bytes.data(), kept.data() + at, sizeof value);
        std::memcpy(now_bytes.data(), &value, sizeof value);
        if (kept_bytes != now_bytes) return false;
        at += sizeof value;
        return true;
    }
};

// Text written into a report buffer, cut as snprintf cuts it.
class ReportText {
  public:
    explicit ReportText(char (&text)[report_text_size]) : text_(text) { text_[0] = '\0'; }
    void add(std::string_view s) {
        const std::size_t room = sizeof text_ - 1 - length_;
        const std::size_t k = s.size() < room ? s.size() : room;
        std::memcpy(text_ + length_, s.data(), k);
        length_ += k;
        text_[length_] = '\0';
    }
    void add_figure(float value, int decimals, int width = 0) {
        add_figure(static_cast<double>(value), decimals, width);
    }
    void add_figure(double value, int decimals, int width = 0) {
        const std::size_t room = sizeof text_ - 1 - length_;
        const auto n =
            static_cast<std::size_t>(fixed_text(text_ + length_, room + 1, value, decimals, width));
        length_ += n < room ? n : room;
    }

  private:
    char (&text_)[report_text_size];
    std::size_t length_ = 0;
};

// The text write(text) writes from the inputs format and args (the text snprintf(text, format,
// args...) writes), through the text last composed at this place (memo).
template <typename Write, typename... Args>
void compose_by(ComposedText& memo, char (&out)[report_text_size], const Write& write,
                const char* format, const Args&... args) {
    KeptInputs kept{memo.inputs};
    const bool same =
        memo.kept && kept.same(format) && (kept.same(args) && ...) && kept.at == memo.inputs.size();
    if (!same) {
        memo.inputs.clear();
        append_input(memo.inputs, format);
        (append_input(memo.inputs, args), ...);
        write(memo.text);
        memo.kept = true;
    }
    std::memcpy(out, memo.text, sizeof out);
}

// snprintf(out, format, args...) through the text last composed at this place (memo).
template <typename... Args>
void compose(ComposedText& memo, char (&out)[report_text_size], const char* format,
             const Args&... args) {
    compose_by(
        memo, out, [&](auto& text) { std::snprintf(text, sizeof text, format, args...); }, format,
        args...);
}

// The texts of a city's line and coordinates, composed at one place of the report.
struct ComposedCity {
    ComposedText place, line, coordinates;
};

// The From or To line (its label, then the city) with its coordinates; an unchosen city leaves
// only the label.
void compose_city_line(ComposedCity& memo, const char* label, int16_t city, ReportLine& line,
                       ReportLine& coords) {
    char place[report_text_size] = "";
    if (city_in_table(city)) {
        const City& c = CityTable[city];
        const char* name = c.name != nullptr ? c.name : "";
        const char* country = city_country(city);
        compose_by(
            memo.place, place,
            [&](auto& text) {
                ReportText t(text);
                t.add(name);
                t.add(", ");
                t.add(country);
            },
            "%s, %s", name, country);
        compose_by(
            memo.coordinates, coords.text,
            [&](auto& text) {
                ReportText t(text);
                t.add("(");
                t.add_figure(c.latitude, 1, 2);
                t.add(",");
                t.add_figure(c.longitude, 1, 3);
                t.add(")");
            },
            "(%2.1f,%3.1f)", static_cast<double>(c.latitude), static_cast<double>(c.longitude));
    }
    compose_by(
        memo.line, line.text,
        [&](auto& text) {
            ReportText t(text);
            t.add(label);
            t.add(place);
        },
        label, static_cast<const char*>(place));
}

// The current way point, or null when there is none to show.
const WayPoint* current_entry(const WayPointTable& table, int16_t current_waypoint) {
    if (table.waypoint_count <= 0 || current_waypoint < 0 ||
        current_waypoint >= table.waypoint_count)
        return nullptr;
    return &table.waypoints[current_waypoint];
}

void mark_drawn(ReportLine& line, ReportLine& coords, bool drawn) {
    line.drawn = drawn;
    coords.drawn = drawn;
}

// A frame line, drawn again only when the screen no longer shows its last drawing there (a
// dialog or a list may have drawn over it).
void draw_frame_line(RedrawMemo& memo, const FrameLine& l) {
    const int x1 = std::min(l.x1, l.x2), y1 = std::min(l.y1, l.y2);
    const int x2 = std::max(l.x1, l.x2), y2 = std::max(l.y1, l.y2);
    if (pal_redraw_unneeded(memo, x1, y1, x2, y2, {})) return;
    pal_redraw_start(memo, x1, y1, x2, y2, {});
    PalLine(l.x1, l.y1, l.x2, l.y2);
    pal_redraw_keep(memo);
}

void draw_line(const TextBox& box, const ReportLine& line) {
    if (line.drawn) draw_text_box(box, line.text);
}

// The rows the two lists select for the route state: the city chosen and the current way point,
// -1 where the list's selection stays as it is.
struct ListRows {
    int16_t cities, waypoints;
};
ListRows list_rows(int16_t selected_city, const WayPointTable& t, int16_t current) {
    return {selected_city > -1 ? selected_city : int16_t{-1},
            t.waypoint_count > 0 && current >= 0 ? current : int16_t{-1}};
}

void select_list_rows(int16_t cities_row, int16_t waypoints_row) {
    if (cities_row >= 0) PalListSetSel(&list_dialog, list_item_cities, cities_row);
    if (waypoints_row >= 0) PalListSetSel(&list_dialog, list_item_waypoints, waypoints_row);
}

void draw_view(const RouteReportView& v) {
    const RouteReportLayout& layout = route_report_layout;
    PalSetRule(pal_rule_replace);
    if (v.frame) {
        static RedrawMemo top_rule, panel_edge, panel_rule;
        draw_frame_line(top_rule, layout.top_rule);
        draw_frame_line(panel_edge, layout.panel_edge);
        draw_frame_line(panel_rule, layout.panel_rule);
    }
    draw_line(layout.from_line, v.from_line);
    draw_line(layout.from_coordinates, v.from_coordinates);
    draw_line(layout.to_line, v.to_line);
    draw_line(layout.to_coordinates, v.to_coordinates);
    draw_line(layout.via_line, v.via_line);
    draw_line(layout.via_coordinates, v.via_coordinates);
    if (v.frame) {
        PalListRefill(&list_dialog, list_item_waypoints, v.waypoint_rows);
    }
    draw_line(layout.distance_line, v.distance_line);
    draw_line(layout.total_line, v.total_line);
    if (v.tolerance_field.drawn)
        PalItemSet(&list_dialog, list_item_delta, 0, v.tolerance_field.text);
    draw_line(layout.waypoint_count_line, v.waypoint_count_line);
    draw_line(layout.waypoint_distance_line, v.waypoint_distance_line);
    draw_line(layout.waypoint_detour_line, v.waypoint_detour_line);
    select_list_rows(v.cities_row, v.waypoints_row);
}

}  // namespace

RouteReportPass route_report_pass(int16_t selected_city, const RouteState& state,
                                  const WayPointTable& table, const char* tolerance_field) {
    RouteReportPass pass{{}, state, table};
    RouteReportView& v = pass.view;
    RouteState& s = pass.state;
    WayPointTable& t = pass.table;

    const int16_t from = s.from_city;
    const int16_t to = s.to_city;
    const int16_t miles = s.use_miles;
    const int16_t current = s.current_waypoint;
    const bool redraw = s.report_redraw != 0;
    const bool units_changed = t.shown_units != miles;
    const bool pair_changed = from != t.shown_from || to != t.shown_to;

    // The figures kept between passes are in the units last shown; f brings them over. The factor
    // is single precision like the figures it scales.
    const float f = miles != 0 ? miles_per_kilometre : kilometres_per_mile;

    // Way points belong to the From/To pair they were found for.
    if (pair_changed) t.waypoint_count = 0;
    if (units_changed) {
        for (int i = 0; i < t.waypoint_count && i < max_waypoints; ++i) {
            t.waypoints[i].distance *= f;
            t.waypoints[i].detour *= f;
        }
    }
    const WayPoint* wp = current_entry(t, current);

    v.frame = redraw;
    v.waypoint_rows = t.waypoint_count > 0 ? t.waypoint_count : int16_t{1};

    // From and To only when they changed.
    static ComposedCity from_texts, to_texts;
    compose_city_line(from_texts, "From: ", from, v.from_line, v.from_coordinates);
    mark_drawn(v.from_line, v.from_coordinates, from != t.shown_from || redraw);
    compose_city_line(to_texts, "To:   ", to, v.to_line, v.to_coordinates);
    mark_drawn(v.to_line, v.to_coordinates, to != t.shown_to || redraw);

    // The Via line when the current way point or the units changed (composed below with the
    // way point's figures, which need the leg).
    mark_drawn(v.via_line, v.via_coordinates,
               current != t.shown_waypoint || units_changed || redraw);

    // The leg is computed afresh, in the new units, when anything it depends on changed.
    v.distance_line.drawn = pair_changed || units_changed || redraw;
    if (v.distance_line.drawn) {
        s.leg_distance =
            from >= 0 && to >= 0 ? static_cast<float>(city_distance(from, to, miles)) : 0.0f;
    }
    static ComposedText total_text, tolerance_text, count_text;
    compose_distance_line(s.leg_distance, miles, v.distance_line.text);

    if (units_changed) s.trip_total = s.trip_total * f;
    v.total_line.drawn = true;
    compose_by(
        total_text, v.total_line.text,
        [&](auto& text) {
            ReportText line(text);
            line.add("  Trip Total: ");
            line.add_figure(s.trip_total, 1);
        },
        "  Trip Total: %.1f", s.trip_total);

    // The tolerance is read back from its field first: the user may have typed in it.
    v.tolerance_field.drawn = units_changed || redraw;
    if (v.tolerance_field.drawn) {
        scan_float(tolerance_field != nullptr ? tolerance_field : "", s.waypoint_delta);
        if (units_changed) s.waypoint_delta = s.waypoint_delta * f;
        compose(tolerance_text, v.tolerance_field.text, "%.0f",
                static_cast<double>(s.waypoint_delta));
    }

    // The way-point figures on every pass.
    v.waypoint_count_line.drawn = true;
    compose(count_text, v.waypoint_count_line.text, "     Way Pts: %d", t.waypoint_count);
    const WayPointLines lines = waypoint_lines(wp, s.leg_distance);
    std::memcpy(v.via_line.text, lines.via_line.text, sizeof v.via_line.text);
    std::memcpy(v.via_coordinates.text, lines.via_coordinates.text, sizeof v.via_coordinates.text);
    v.waypoint_distance_line = lines.distance_line;
    v.waypoint_detour_line = lines.detour_line;
    v.waypoint_distance_line.drawn = true;
    v.waypoint_detour_line.drawn = true;

    // The lists' selections follow the route state.
    const ListRows rows = list_rows(selected_city, t, current);
    v.cities_row = rows.cities;
    v.waypoints_row = rows.waypoints;

    t.shown_from = from;
    t.shown_to = to;
    t.shown_waypoint = current;
    t.shown_units = miles;
    s.report_redraw = 0;
    return pass;
}

namespace {

// What the boxes a pass draws every time show, and the mark of the pass that last drew them.
// Without a full redraw and with From, To, the current way point and the units as last shown, a
// pass changes nothing of the state and draws only those boxes (the trip total and the way-point
// figures); from the same figures, under the same drawing state, over boxes that nothing has
// drawn on since, it would change no pixel, and is left out.
struct ShownFigures {
    RedrawMark mark;
    float trip_total = 0.0f;
    float leg_distance = 0.0f;
    int16_t waypoint_count = 0;
    bool waypoint = false;  // a current way point, of these figures
    float waypoint_distance = 0.0f;
    float waypoint_detour = 0.0f;

    // The figures as their texts take them: a float by its bytes.
    static uint32_t bits(float value) {
        uint32_t b = 0;
        std::memcpy(&b, &value, sizeof b);
        return b;
    }
    static bool same(float a, float b) { return bits(a) == bits(b); }

    void take(const RouteState& s, const WayPointTable& t) {
        trip_total = s.trip_total;
        leg_distance = s.leg_distance;
        waypoint_count = t.waypoint_count;
        const WayPoint* wp = current_entry(t, s.current_waypoint);
        waypoint = wp != nullptr;
        waypoint_distance = wp != nullptr ? wp->distance : 0.0f;
        waypoint_detour = wp != nullptr ? wp->detour : 0.0f;
    }

    bool unchanged(const RouteState& s, const WayPointTable& t) const {
        if (s.report_redraw != 0 || t.shown_from != s.from_city || t.shown_to != s.to_city ||
            t.shown_waypoint != s.current_waypoint || t.shown_units != s.use_miles ||
            t.waypoint_count != waypoint_count || !same(s.trip_total, trip_total) ||
            !same(s.leg_distance, leg_distance))
            return false;
        const WayPoint* wp = current_entry(t, s.current_waypoint);
        if ((wp != nullptr) != waypoint) return false;
        if (wp != nullptr &&
            (!same(wp->distance, waypoint_distance) || !same(wp->detour, waypoint_detour)))
            return false;
        if (!pal_redraw_mark_state_same(mark)) return false;
        // The total's box, and the three way-point boxes below it together.
        const RouteReportLayout& layout = route_report_layout;
        const TextBox& total = layout.total_line;
        const TextBox& first = layout.waypoint_count_line;
        const TextBox& last = layout.waypoint_detour_line;
        static_assert(route_report_layout.waypoint_count_line.x ==
                          route_report_layout.waypoint_detour_line.x &&
                      route_report_layout.waypoint_count_line.width ==
                          route_report_layout.waypoint_detour_line.width &&
                      route_report_layout.waypoint_distance_line.y >
                          route_report_layout.waypoint_count_line.y &&
                      route_report_layout.waypoint_detour_line.y >
                          route_report_layout.waypoint_distance_line.y);
        return pal_redraw_mark_untouched(mark, total.x, total.y, total.x + total.width,
                                         total.y + text_box_rows) &&
               pal_redraw_mark_untouched(mark, first.x, first.y, first.x + first.width,
                                         last.y + text_box_rows);
    }
};
ShownFigures shown_figures;

}  // namespace

void draw_route_report(int16_t selected_city, RouteState& state) {
    PalSetRule(pal_rule_replace);
    if (shown_figures.unchanged(state, route)) {
        // As the boxes' drawings would leave it.
        PalSetColor(pal_ink);
        pal_clip_whole_screen();
        // The lists' selections still follow the route state (a typed letter moves the city).
        const ListRows rows = list_rows(selected_city, route, state.current_waypoint);
        select_list_rows(rows.cities, rows.waypoints);
        return;
    }
    pal_redraw_mark_begin(shown_figures.mark);
    char field[report_text_size] = "";
    PalItemGet(&list_dialog, list_item_delta, 0, field, sizeof field);
    RouteReportPass pass = route_report_pass(selected_city, state, route, field);
    // The Way Points list draws its rows from route, so the table is brought up to date first.
    route = pass.table;
    state = pass.state;
    // The heading of a new To goes over the Via line right after the pass (the main loop draws
    // it): the line is left to it.
    if (state.show_heading != 0 && state.from_city >= 0 && state.to_city >= 0)
        pass.view.via_line.drawn = false;
    draw_view(pass.view);
    shown_figures.take(state, route);
    pal_redraw_mark_end(shown_figures.mark);
}

double route_heading(int16_t from_city, int16_t to_city) {
    const City& from = CityTable[from_city];
    const City& to = CityTable[to_city];
    // The stored longitudes are west positive; the heading takes them east positive.
    return initial_heading(-static_cast<double>(from.longitude), static_cast<double>(from.latitude),
                           -static_cast<double>(to.longitude), static_cast<double>(to.latitude));
}

ReportLine heading_line(int16_t from_city, int16_t to_city) {
    ReportLine line;
    line.drawn = true;
    ReportText t(line.text);  // "Heading: %5.1lf\xF8%27s" with a blank text
    t.add("Heading: ");
    t.add_figure(route_heading(from_city, to_city), 1, 5);
    t.add("\xF8");
    t.add("                           ");
    return line;
}

void compose_distance_line(float leg_distance, int16_t use_miles, char (&text)[report_text_size]) {
    ReportText line(text);
    line.add("    Distance: ");
    line.add_figure(leg_distance, 1);
    line.add(use_miles != 0 ? " mi" : " km");
}

WayPointLines waypoint_lines(const WayPoint* wp, float leg_distance) {
    WayPointLines lines;
    if (wp == nullptr || !city_in_table(wp->city)) {
        std::snprintf(lines.via_line.text, sizeof lines.via_line.text, "Via:");
    } else {
        const City& c = CityTable[wp->city];
        ReportText via(lines.via_line.text);
        via.add("Via:  ");
        via.add(c.name != nullptr ? c.name : "");
        via.add(", ");
        via.add(city_country(wp->city));
        ReportText coordinates(lines.via_coordinates.text);
        coordinates.add("(");
        coordinates.add_figure(c.latitude, 1, 3);
        coordinates.add(",");
        coordinates.add_figure(c.longitude, 1, 3);
        coordinates.add(")");
    }
    ReportText distance(lines.distance_line.text);
    distance.add(" Way Pt Dist: ");
    ReportText detour(lines.detour_line.text);
    detour.add("Way Pt Delta: ");
    if (wp != nullptr) {
        const float percent = leg_distance > 0.0f ? wp->distance * 100.0f / leg_distance : 0.0f;
        distance.add_figure(wp->distance, 0);
        distance.add(" ");
        distance.add_figure(percent, 0);
        distance.add("%");
        detour.add("+");
        detour.add_figure(wp->detour, 0);
    }
    return lines;
}
