// The route report of list mode, drawn on the List dialog's screen: the From, To and Via lines and
// the panel of figures (src/nav/route_report_layout.h says where each of them stands). What a pass
// shows is computed apart from the drawing, so that it can be checked without a screen.
#pragma once

#include <cstdint>

#include "nav/route_state.h"

// The report's texts are composed in buffers of this size; snprintf cuts a longer one (only long
// custom names can get there), and the box clips whatever does not fit its width.
inline constexpr int report_text_size = 80;

// One box of the report: whether the pass draws it, and the text it then shows. A box the pass
// does not draw keeps what it showed.
struct ReportLine {
    bool drawn = false;
    char text[report_text_size] = "";
};

// What one pass of the report shows.
struct RouteReportView {
    // The frame lines, and the Way Points list emptied and given its rows again: one (empty) row
    // when there are no way points.
    bool frame = false;
    int16_t waypoint_rows = 1;
    ReportLine from_line;
    ReportLine from_coordinates;
    ReportLine to_line;
    ReportLine to_coordinates;
    ReportLine via_line;
    ReportLine via_coordinates;
    ReportLine distance_line;
    ReportLine total_line;
    // The List dialog's tolerance field, written back in the units shown.
    ReportLine tolerance_field;
    ReportLine waypoint_count_line;
    ReportLine waypoint_distance_line;
    ReportLine waypoint_detour_line;
    // The rows the lists select; -1 leaves a list's selection as it is.
    int16_t cities_row = -1;
    int16_t waypoints_row = -1;
};

// A pass: what it shows, and what the report keeps for the next one.
struct RouteReportPass {
    RouteReportView view;
    // The figures in the units now shown (the leg computed afresh when From, To or the units
    // changed), report_redraw cleared.
    RouteState state;
    // Emptied for a new From/To pair, its figures converted when the units changed, and the
    // record of what is now shown.
    WayPointTable table;
};

// The pass for the main loop's state, the way-point table and the text of the tolerance field
// (read only on a full redraw or a units switch; a text holding no number keeps the tolerance).
// Reads the city table; draws nothing and changes nothing.
RouteReportPass route_report_pass(int16_t selected_city, const RouteState& state,
                                  const WayPointTable& table, const char* tolerance_field);

// The Distance line of a leg: "    Distance: %.1f mi" (or km).
void compose_distance_line(float leg_distance, int16_t use_miles, char (&text)[report_text_size]);

// What the report shows of a way point on a leg of leg_distance (in the units of the way point's
// figures): the Via line "Via:  NAME, COUNTRY" and its coordinates, " Way Pt Dist: D P%" (P the
// share of the leg, 0 on a leg of length 0) and "Way Pt Delta: +DETOUR". Without a way point, or
// for one whose city is outside the table, the Via line is "Via:" and its coordinates are empty;
// without a way point the figure lines hold only their labels. The drawn flags are left clear.
struct WayPointLines {
    ReportLine via_line;
    ReportLine via_coordinates;
    ReportLine distance_line;
    ReportLine detour_line;
};
WayPointLines waypoint_lines(const WayPoint* wp, float leg_distance);

// The initial heading from From to To in degrees (0 to under 360), and the line list mode shows
// after a new To: "Heading: %5.1lf" with the degree sign and blanks that cover the Via line.
double route_heading(int16_t from_city, int16_t to_city);
ReportLine heading_line(int16_t from_city, int16_t to_city);

// One pass over the module's way-point table (route) and the open List dialog: state and route
// take what the pass keeps, then the pass is drawn (but for the Via line when a heading is to
// be shown over it: show_heading set, From and To chosen).
void draw_route_report(int16_t selected_city, RouteState& state);
