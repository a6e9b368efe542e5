// Great-circle distance and initial heading, and the small vector toolkit beneath them.
#pragma once

#include <cstdint>
#include <cstring>

#include "cities/city_table.h"

struct RectVector {
    double x;
    double y;
    double z;
};

struct PolarVector {
    double longitude;  // radians, east positive, [0, 2 pi)
    double latitude;   // radians, [-pi/2, pi/2]
    double radius;
};

double vector_dot(const RectVector& a, const RectVector& b);
void vector_cross(const RectVector& a, const RectVector& b, RectVector& out);  // out may alias
double vector_length(const RectVector& v);
void rect_to_polar(const RectVector& r, PolarVector& p);
void polar_to_rect(const PolarVector& p, RectVector& r);

// What the distances need of a table entry's position, with the short factor of the distances
// (latitude phi and longitude lambda in radians, the longitude west positive): the sine and
// cosine of phi and the unit vector (cos phi cos lambda, cos phi sin lambda, sin phi). Kept for
// each entry and computed again when the entry's latitude or longitude changed, so a distance
// costs the cosine of the longitudes' difference and one arc cosine.
struct CityPoint {
    float latitude = 0.0f;  // what the figures were computed from
    float longitude = 0.0f;
    bool known = false;
    double sin_phi = 0.0;
    double cos_phi = 0.0;
    RectVector unit{0.0, 0.0, 0.0};
};
namespace geometry_detail {
extern CityPoint city_points[city_table_size];
const CityPoint& computed_city_point(int16_t city);
inline uint32_t bits_of(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
}  // namespace geometry_detail
inline const CityPoint& city_point(int16_t city) {
    const CityPoint& p = geometry_detail::city_points[city];
    const City& c = CityTable[city];
    // The bits are compared, so that a NaN is computed once too.
    if (p.known && geometry_detail::bits_of(p.latitude) == geometry_detail::bits_of(c.latitude) &&
        geometry_detail::bits_of(p.longitude) == geometry_detail::bits_of(c.longitude))
        return p;
    return geometry_detail::computed_city_point(city);
}

// Distance between two CityTable entries in miles (use_miles != 0) or kilometres. Returned as a
// double with the precision of a float (the arc is rounded to float); callers store it in floats.
double city_distance(int16_t from_city, int16_t to_city, int16_t use_miles);

// Initial heading in degrees [0, 360) from point 1 to point 2; longitudes EAST positive, degrees.
double initial_heading(double lon1, double lat1, double lon2, double lat2);
