/*
 * Holds the one way-point table that the finder fills and the report draws from.
 */
#include "nav/route_state.h"

WayPointTable route;

void reset_route_table() {
    route = WayPointTable{};
}
