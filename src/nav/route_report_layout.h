// Where list mode's route report stands on the screen, named once for the report, the main loop
// and the tests. The report shares the screen with the List dialog (src/nav/list_dialog.*): the
// three lines of the trip run along the top, above the lists, and the panel of figures sits to
// the right of the lists, its frame drawn by the report.
#pragma once

#include "shell/screen_frame.h"

// A straight line of the report's frame, both ends drawn.
struct FrameLine {
    int x1;
    int y1;
    int x2;
    int y2;
};

struct RouteReportLayout {
    // The trip: the place on the left, its coordinates on the right.
    TextBox from_line;
    TextBox from_coordinates;
    TextBox to_line;
    TextBox to_coordinates;
    // The current way point. The main loop writes over it too: the heading after To, and the
    // message while F4 searches.
    TextBox via_line;
    TextBox via_coordinates;
    // The panel: the leg and the trip total above its middle rule, the way-point figures below
    // it (the tolerance field of the List dialog sits between the two).
    TextBox distance_line;
    TextBox total_line;
    TextBox waypoint_count_line;
    TextBox waypoint_distance_line;
    TextBox waypoint_detour_line;
    // The frame, drawn on a full redraw: the rule under the trip lines, the panel's left edge and
    // the panel's middle rule.
    FrameLine top_rule;
    FrameLine panel_edge;
    FrameLine panel_rule;
};

inline constexpr RouteReportLayout route_report_layout{
    .from_line = {5, 15, 490},
    .from_coordinates = {500, 15, 138},
    .to_line = {5, 28, 490},
    .to_coordinates = {500, 28, 138},
    .via_line = {5, 40, 490},
    .via_coordinates = {500, 40, 138},
    .distance_line = {392, 74, 240},
    .total_line = {392, 88, 240},
    .waypoint_count_line = {392, 138, 240},
    .waypoint_distance_line = {392, 152, 240},
    .waypoint_detour_line = {392, 166, 240},
    .top_rule = {0, 60, 640, 60},
    .panel_edge = {382, 60, 382, 190},
    .panel_rule = {382, 110, 640, 110},
};
