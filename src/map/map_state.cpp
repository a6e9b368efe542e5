/*
 * Keeps the map module's state in one record; the references alias its members, so they stay valid
 * across a reset.
 */
#include "map/map_state.h"

MapState map_state;

constinit MapDefinition& map_definition = map_state.definition;
constinit MapPicture& map_picture = map_state.picture;
constinit MapCursorState& map_cursor = map_state.cursor;

void reset_map_state() {
    map_state = MapState{};
}
