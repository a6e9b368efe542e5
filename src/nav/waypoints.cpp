// The way-point finder: the cities whose detour From -> city -> To stays under the tolerance.
#include "nav/waypoints.h"

#include "cities/city_table.h"
#include "nav/geometry.h"
#include "nav/route_state.h"
#include "nav/units.h"

namespace {

// The latitude test depends on where the band lies relative to the equator. A band wholly
// north has no upper bound (cities north of both ends can still lie near the great circle, which
// bows poleward), and likewise a band wholly south has no lower bound.
bool passes_latitude(float latitude, float lat_min, float lat_max) {
    if (lat_min > 0.0f && lat_max > 0.0f) return latitude >= lat_min;
    if (lat_min < 0.0f && lat_max < 0.0f) return latitude <= lat_max;
    if (lat_min < 0.0f && lat_max > 0.0f) return lat_min <= latitude && latitude <= lat_max;
    return true;  // a bound exactly on the equator
}

}  // namespace

void find_way_points(int16_t from_city, int16_t to_city, int16_t city_count, float waypoint_delta,
                     int16_t use_miles) {
    route.waypoint_count = 0;
    if (from_city < 0 || to_city < 0) return;

    // The tolerance divided by the distance per degree is the margin in degrees.
    const double per_degree = use_miles != 0 ? statute_miles_per_degree : kilometres_per_degree;
    const float margin_degrees =
        static_cast<float>(static_cast<double>(waypoint_delta) / per_degree);

    const City& from = CityTable[from_city];
    const City& to = CityTable[to_city];

    float lat_min = from.latitude < to.latitude ? from.latitude : to.latitude;
    float lat_max = from.latitude < to.latitude ? to.latitude : from.latitude;
    lat_min -= margin_degrees;
    lat_max += margin_degrees;

    float lon_min = from.longitude < to.longitude ? from.longitude : to.longitude;
    float lon_max = from.longitude < to.longitude ? to.longitude : from.longitude;
    const bool wraps = !(lon_max - lon_min < 180.0f);
    if (!wraps) {
        lon_min -= margin_degrees;
        lon_max += margin_degrees;
    } else {
        // The band runs the other way round, across the 180 degree meridian: outside
        // [lon_min, lon_max], which the margin narrows.
        lon_min += margin_degrees;
        lon_max -= margin_degrees;
    }

    const float leg = static_cast<float>(city_distance(from_city, to_city, use_miles));

    const int16_t count =
        city_count < city_table_size ? city_count : static_cast<int16_t>(city_table_size);
    for (int16_t i = 0; i < count; ++i) {
        const City& c = CityTable[i];
        const bool in_longitude = wraps ? (c.longitude >= lon_max || c.longitude <= lon_min)
                                        : (lon_min <= c.longitude && c.longitude <= lon_max);
        if (!in_longitude) continue;
        if (!passes_latitude(c.latitude, lat_min, lat_max)) continue;
        if (i == from_city || i == to_city) continue;

        const float d_a = static_cast<float>(city_distance(from_city, i, use_miles));
        const float d_b = static_cast<float>(city_distance(to_city, i, use_miles));
        const float detour = d_a + d_b - leg;
        if (!((detour < 0.0f ? -detour : detour) < waypoint_delta)) continue;

        WayPoint& w = route.waypoints[route.waypoint_count];
        w.city = i;
        w.distance = d_a;
        w.detour = detour;
        route.waypoint_count += 1;
        if (route.waypoint_count >= max_waypoints) break;
    }

    sort_way_points();
}

void sort_way_points() {
    int n = route.waypoint_count;
    for (int pass = 0; pass < route.waypoint_count; ++pass) {
        // The first of several equal maxima is taken, and it is exchanged with the last
        // unsorted entry; equal distances therefore do not keep their table order.
        int best = 0;
        float best_distance = -1.0f;
        for (int j = 0; j < n; ++j) {
            if (route.waypoints[j].distance > best_distance) {
                best_distance = route.waypoints[j].distance;
                best = j;
            }
        }
        const WayPoint held = route.waypoints[best];
        route.waypoints[best] = route.waypoints[n - 1];
        route.waypoints[n - 1] = held;
        n -= 1;
    }
}
