// What the map module keeps between calls, in one record with one reset: the definition of the map
// shown and its picture as last drawn, the cursor and the markers, and the city the blinking
// way-point marker was drawn for. The rest of the program names the first three as
// map_definition, map_picture (map_files.h) and map_cursor (projection.h).
#pragma once

#include <cstdint>

#include "map/map_files.h"
#include "map/projection.h"

struct MapState {
    MapDefinition definition{};
    MapPicture picture;
    MapCursorState cursor;
    // The city the blinking way-point marker was drawn for. The way-point table can be refilled
    // while the marker is on (F4, or list mode over the map), so the off phase removes the marker
    // at the city it was drawn at, not at whatever city the remembered index holds by then.
    int16_t marked_waypoint_city = -1;
};

extern MapState map_state;

// Everything back as at the start: no map and no picture of one, the cursor hidden at the centre,
// no marker.
void reset_map_state();
