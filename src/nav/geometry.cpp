// Great-circle distance, initial heading and the vector toolkit they rest on.
//
// Symbols. phi is a latitude and lambda a longitude, in radians (the city table holds degrees,
// west positive); theta is the central angle between two points, in radians, and s its cosine.
// In the heading, a and b are the unit vectors of the two points, east and north the unit vectors
// that point east and north along the surface at a, e and n the components of b along them, and h
// the heading in degrees clockwise from north.
//
// Method. The distance follows the spherical law of cosines,
// cos theta = sin phi_a sin phi_b + cos phi_a cos phi_b cos(lambda_a - lambda_b): theta is turned
// back into degrees of arc and multiplied by the distance per degree. The heading projects b onto
// the plane that touches the sphere at a: east is the point on the equator 90 degrees east of a,
// north is a x east, and the angle of (e, n) counted counter-clockwise from east gives the heading
// as 90 degrees less that angle.
#include "nav/geometry.h"

#include <cmath>

#include "cities/city_table.h"
#include "nav/units.h"

namespace {

// Ratios at or beyond this are treated as a right angle, so atan never sees a huge quotient.
constexpr double ratio_guard = 1000000.0;

constexpr double quarter_turn = pi / 2.0;
constexpr double half_turn = pi;
constexpr double three_quarter_turn = 3.0 * pi / 2.0;
constexpr double full_turn = 2.0 * pi;

// A heading this close to a full turn (degrees) is shown as north.
constexpr double heading_fold_threshold = 359.9999;

}  // namespace

double vector_dot(const RectVector& a, const RectVector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void vector_cross(const RectVector& a, const RectVector& b, RectVector& out) {
    const RectVector u = a;
    const RectVector v = b;
    out.x = u.y * v.z - u.z * v.y;
    out.y = u.z * v.x - u.x * v.z;
    out.z = u.x * v.y - u.y * v.x;
}

double vector_length(const RectVector& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void rect_to_polar(const RectVector& r, PolarVector& p) {
    const double x = r.x;
    const double y = r.y;
    const double z = r.z;

    const double radius = std::sqrt(x * x + y * y + z * z);

    // Longitude from the signs of x and y; only the one-argument arctangent is used and the
    // quadrant comes from the case analysis.
    double longitude;
    if (x > 0.0) {
        if (y >= 0.0) {
            longitude = (y / x < ratio_guard) ? std::atan(y / x) : quarter_turn;
        } else {
            longitude = (-y / x < ratio_guard) ? std::atan(y / x) + full_turn : three_quarter_turn;
        }
    } else if (x == 0.0) {
        longitude = (y >= 0.0) ? quarter_turn : three_quarter_turn;
    } else {
        if (std::fabs(y / x) < ratio_guard) {
            longitude = std::atan(y / x) + half_turn;
        } else {
            longitude = (y >= 0.0) ? quarter_turn : three_quarter_turn;
        }
    }

    const double rho = std::sqrt(x * x + y * y);
    double latitude;
    if (rho != 0.0 && std::fabs(z / rho) < ratio_guard) {
        latitude = std::atan(z / rho);
    } else {
        latitude = (z >= 0.0) ? quarter_turn : -quarter_turn;
    }

    p.longitude = longitude;
    p.latitude = latitude;
    p.radius = radius;
}

void polar_to_rect(const PolarVector& p, RectVector& r) {
    const double radius = p.radius;
    const double latitude = p.latitude;
    const double longitude = p.longitude;
    r.x = radius * std::cos(latitude) * std::cos(longitude);
    r.y = radius * std::cos(latitude) * std::sin(longitude);
    r.z = radius * std::sin(latitude);
}

CityPoint geometry_detail::city_points[city_table_size];

const CityPoint& geometry_detail::computed_city_point(int16_t city) {
    CityPoint& p = city_points[city];
    const City& c = CityTable[city];
    const double phi = static_cast<double>(c.latitude) * short_radians_per_degree;
    const double lambda = static_cast<double>(c.longitude) * short_radians_per_degree;
    p.latitude = c.latitude;
    p.longitude = c.longitude;
    p.known = true;
    p.sin_phi = std::sin(phi);
    p.cos_phi = std::cos(phi);
    p.unit = {p.cos_phi * std::cos(lambda), p.cos_phi * std::sin(lambda), p.sin_phi};
    return p;
}

double city_distance(int16_t from_city, int16_t to_city, int16_t use_miles) {
    const City& a = CityTable[from_city];
    const City& b = CityTable[to_city];

    // The distance converts with the short factor on the way in and back to degrees of arc on
    // the way out, so the figures of every distance in the program follow from its exact value.
    const double lambda_a = static_cast<double>(a.longitude) * short_radians_per_degree;
    const double lambda_b = static_cast<double>(b.longitude) * short_radians_per_degree;
    const CityPoint& point_a = city_point(from_city);
    const CityPoint& point_b = city_point(to_city);

    // The sum of products is carried in extended precision and only then narrowed for acos.
    // Narrowing can still push it a hair past 1 for a city and itself, so it is kept in range.
    const long double s =
        static_cast<long double>(point_a.sin_phi) * static_cast<long double>(point_b.sin_phi) +
        static_cast<long double>(point_a.cos_phi) * static_cast<long double>(point_b.cos_phi) *
            static_cast<long double>(std::cos(lambda_a - lambda_b));
    double s_double = static_cast<double>(s);
    if (s_double > 1.0) s_double = 1.0;
    if (s_double < -1.0) s_double = -1.0;

    // The arc is rounded to float: this sets the precision of every distance in the program.
    const float theta = static_cast<float>(std::acos(s_double));

    const double per_degree = use_miles != 0 ? statute_miles_per_degree : kilometres_per_degree;
    return per_degree * (static_cast<double>(theta) / short_radians_per_degree);
}

double initial_heading(double lon1, double lat1, double lon2, double lat2) {
    const double k = radians_per_degree;  // the heading converts at full double precision

    const PolarVector polar_b{lon2 * k, lat2 * k, 1.0};
    const PolarVector polar_a{lon1 * k, lat1 * k, 1.0};
    const PolarVector polar_east{(lon1 + 90.0) * k, 0.0, 1.0};

    RectVector b;
    RectVector a;
    RectVector east;
    polar_to_rect(polar_b, b);
    polar_to_rect(polar_a, a);
    polar_to_rect(polar_east, east);

    RectVector north;
    vector_cross(a, east, north);

    const double e = vector_dot(b, east);
    const double n = vector_dot(b, north);

    // Direction of B seen from A, counter-clockwise from east. For identical or antipodal points
    // e and n are rounding residues: the result is meaningless but always a finite number,
    // because rect_to_polar guards every division.
    const RectVector local{e, n, 0.0};
    PolarVector direction;
    rect_to_polar(local, direction);

    double h = -(direction.longitude / k - 90.0);
    if (h < 0.0) h += 360.0;
    if (h > heading_fold_threshold) h = 0.0;
    // -(90 - 90) is a negative zero; due north is reported as a positive zero.
    if (h == 0.0) h = 0.0;
    return h;
}
