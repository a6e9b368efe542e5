// The way-point finder: the cities whose detour From -> city -> To stays under the tolerance.
#include "nav/waypoints.h"

#include <cmath>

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

// The cities far from the great circle through From and To, passed over before their two
// distances are computed. A city at the arc x from that circle (0 to a quarter turn) lies on the
// spherical ellipse of foci From and To through it, whose half minor axis is at least x; the sum
// of its distances to the ends (2a) and the leg L then meet cos a <= cos(L/2) cos x, so its
// detour is at least 2 acos(cos(L/2) cos x) - L. A city whose least detour exceeds the tolerance
// by a margin far above the rounding of the distances (floats: a few thousandths of a mile or
// kilometre) cannot pass the detour test, and the cities found are the same.
class FarFromTheRoute {
  public:
    FarFromTheRoute(int16_t from_city, int16_t to_city, double tolerance_arc) {
        const RectVector& a = city_point(from_city).unit;
        const RectVector& b = city_point(to_city).unit;
        vector_cross(a, b, normal_);
        const double normal_squared = vector_dot(normal_, normal_);
        double c = vector_dot(a, b);
        c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
        const double leg = std::acos(c);
        const double least_detour = tolerance_arc + margin_arc;
        // Near-equal ends leave no circle to measure from, and past half a turn the bound says
        // nothing: every city is tested.
        active_ = normal_squared > 1e-12 && leg + least_detour < 3.0;
        if (!active_) return;
        // cos x below this: the detour exceeds the tolerance; as a bound on (u . normal)^2.
        const double cos_x = std::cos((leg + least_detour) / 2.0) / std::cos(leg / 2.0);
        bound_ = (1.0 - cos_x * cos_x) * normal_squared;
    }

    bool far(int16_t city) const {
        if (!active_) return false;
        const double along_normal = vector_dot(city_point(city).unit, normal_);
        return along_normal * along_normal > bound_;
    }

  private:
    static constexpr double margin_arc = 1e-4;  // about 0.4 miles
    RectVector normal_{0.0, 0.0, 0.0};
    double bound_ = 0.0;
    bool active_ = false;
};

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
    const FarFromTheRoute far_from_the_route(
        from_city, to_city,
        static_cast<double>(waypoint_delta) / per_degree * short_radians_per_degree);

    const int16_t count =
        city_count < city_table_size ? city_count : static_cast<int16_t>(city_table_size);
    // The cities in the band and near the circle, in table order. Each test is written down
    // and counted rather than jumped over: the cities fall on either side of the band's edges at
    // random, which a jump mispredicts.
    int16_t near[city_table_size];
    int16_t near_count = 0;
    for (int16_t i = 0; i < count; ++i) {
        const City& c = CityTable[i];
        const bool in_longitude = wraps ? ((c.longitude >= lon_max) | (c.longitude <= lon_min))
                                        : ((lon_min <= c.longitude) & (c.longitude <= lon_max));
        near[near_count] = i;
        near_count = static_cast<int16_t>(
            near_count + (in_longitude & passes_latitude(c.latitude, lat_min, lat_max) &
                          (i != from_city) & (i != to_city)));
    }
    int16_t kept = 0;
    for (int16_t k = 0; k < near_count; ++k) {
        near[kept] = near[k];
        kept = static_cast<int16_t>(kept + !far_from_the_route.far(near[k]));
    }
    for (int16_t k = 0; k < kept; ++k) {
        const int16_t i = near[k];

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
