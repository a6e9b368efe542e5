// What map mode draws over the map, and where, named once for the map module, the main loop and
// the tests: the status line and the cursor read-out under the map, the range the cursor moves in
// and the sizes of the markers.
#pragma once

#include "shell/screen_frame.h"

struct MapModeLayout {
    // The status line: the selected city, or the Via line after Left or Right. It ends where the
    // cursor read-out begins.
    TextBox place_line;
    // The cursor's longitude and latitude, or its pixel (key 5 switches).
    TextBox cursor_readout;
    // The cursor's centre stays within these, edges included: below the title bar and above the
    // status line.
    int cursor_left;
    int cursor_right;
    int cursor_top;
    int cursor_bottom;
    // Half the size of each marker: the cursor (a plus), From and To (crosses), and the way points
    // and the NearBy city (pluses).
    int cursor_half_size;
    int route_marker_half_size;
    int waypoint_half_size;
};

inline constexpr MapModeLayout map_mode_layout{
    .place_line = {5, 179, 513},
    .cursor_readout = {518, 179, 130},
    .cursor_left = 0,
    .cursor_right = 639,
    .cursor_top = 13,
    .cursor_bottom = 177,
    .cursor_half_size = 15,
    .route_marker_half_size = 4,
    .waypoint_half_size = 3,
};
