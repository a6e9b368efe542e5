// What the user has chosen about a trip: From, To, the units, the trip total, the way-point
// tolerance and the way-point table with the report's memory of what it last showed.
#pragma once

#include <cstdint>

struct WayPoint {
    int16_t city;    // CityTable index
    float distance;  // From -> city, current units
    float detour;    // d(From, city) + d(city, To) - d(From, To), current units
};

inline constexpr int max_waypoints = 100;

// The part of the route state that the main loop holds and hands to the report.
struct RouteState {
    int16_t from_city = -1;
    int16_t to_city = -1;
    int16_t use_miles = 1;
    float trip_total = 0.0f;
    float leg_distance = 0.0f;
    float waypoint_delta = 50.0f;
    int16_t current_waypoint = 0;
    int16_t report_redraw = 1;
    int16_t show_heading = 0;
};

// Module state of the navigation subsystem: the way-point table and what the report (and the
// map-mode pass) last showed.
struct WayPointTable {
    int16_t waypoint_count = 0;
    WayPoint waypoints[max_waypoints] = {};
    int16_t shown_from = -1;
    int16_t shown_to = -1;
    int16_t shown_waypoint = -1;
    int16_t shown_units = 1;
};

extern WayPointTable route;

// Back to the initial values (tests).
void reset_route_table();
