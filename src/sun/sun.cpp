// Solar astronomy: where the Sun stands and when it crosses an altitude.
//
// Symbols. Angles are in degrees unless said otherwise; d is the day number, days since
// 2000 January 0.0 UT.
//   M        mean anomaly: the Sun's angle from perihelion had it moved at its mean rate
//   w        longitude of perihelion
//   e        eccentricity of the Earth's orbit
//   E        eccentric anomaly, the solution of Kepler's equation M = E - e sin E
//   x, y, z  rectangular coordinates: in the orbit's plane with x towards perihelion (units of
//            the orbit's semi-major axis); in sun_ra_dec ecliptic, then equatorial, in AU
//   v        true anomaly: the angle from perihelion the Sun has actually covered
//   r        the Sun's distance, astronomical units (AU)
//   lambda   true ecliptic longitude, v + w
//   epsilon  obliquity of the ecliptic
//   alpha    right ascension; delta declination (radians in sun_alt_az)
//   s        local sidereal angle at the moment of the computation
//   h        altitude an event is taken at; q the cosine of the hour angle at which the Sun's
//            centre stands there; t half the arc above it, hours
//   D        days since 0h of January 1 of the year of the sidereal table; k its whole days
//   G        Greenwich sidereal time, hours; L local sidereal time, hours
//   H        hour angle, radians; phi the observer's latitude, radians
//   a, A     altitude (radians until the end) and azimuth
//
// Method. Rise, set and day length take the Sun once, at local mean noon of the date: the mean
// elements give M, w and e, one first-order step of Kepler's equation gives E, and from it the
// position in the orbit, v, r and lambda; the obliquity turns lambda into alpha and delta. The
// Sun crosses the meridian when the local sidereal angle comes round to alpha, and the hour angle
// at altitude h follows from cos t = (sin h - sin latitude sin delta) / (cos latitude cos delta).
// Altitude and azimuth take a sidereal time of their own, built from one constant per year, and
// solve the triangle of the pole, the zenith and the Sun for a and A.
#include "sun/sun.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "nav/units.h"
#include "sun/calendar.h"

namespace {

// The solar theory converts with its own factors; sun_alt_az converts with pi / 180 at full
// double precision instead.
constexpr double rad = solar_radians_per_degree;
constexpr double deg = solar_degrees_per_radian;

// Stored 1/360: the folds multiply instead of dividing.
constexpr double inverse_360 = 0.002777777777777778;

// Mean elements, linear in the days since 2000 January 0.0 UT.
constexpr double mean_anomaly_epoch = 356.047;
constexpr double mean_anomaly_rate = 0.9856002585;
constexpr double perihelion_epoch = 282.9404;
constexpr double perihelion_rate = 4.70935e-5;
constexpr double eccentricity_epoch = 0.016709;
constexpr double eccentricity_rate = -1.151e-9;
constexpr double obliquity_epoch = 23.4393;
constexpr double obliquity_rate = -3.563e-7;

// Sidereal angle at 0h UT taken from the Sun's mean longitude: 180 + 356.047 + 282.9404 and
// 0.9856002585 + 4.70935e-5 per day.
constexpr double sidereal_epoch = 818.9874;
constexpr double sidereal_rate = 0.985647352;

constexpr double solar_radius_at_1au = 0.2666;
// Arcs of hour angle in degrees are divided by this to give hours (a division, not a product
// with a stored 1/15, which rounds differently in the last place).
constexpr double degrees_per_hour = 15.0;
// Twice the diurnal arc in hours: 2/15.
constexpr double day_length_factor = 0.13333333333333333;

// The sidereal-time rule of sun_alt_az.
constexpr double sidereal_gain_per_day = 0.0657098;  // hours
constexpr double sidereal_to_solar = 1.002738;
constexpr int year_table_first = 95;  // 1995, years since 1900
constexpr int year_table_size = 7;    // 1995 - 2001
// 24 h minus the Greenwich mean sidereal time at 0h UT of January 0 of 1995 - 2000.
constexpr double gst_year_constants[6] = {17.387349, 17.403263, 17.353468,
                                          17.369382, 17.385297, 17.401211};

// The day numbers of 0h on January 1 of 1995 - 2001, as calendar_day_number counts them. They
// depend on nothing but the years, so they are worked out once and never change.
const std::array<double, year_table_size>& year_starts_table() {
    static const std::array<double, year_table_size> starts = [] {
        std::array<double, year_table_size> table{};
        for (int i = 0; i < year_table_size; ++i) {
            CalendarTime t{};
            t.year = static_cast<int16_t>(year_table_first + i);
            t.month = 0;
            t.day = 1;
            table[static_cast<std::size_t>(i)] = calendar_day_number(t);
        }
        return table;
    }();
    return starts;
}

// Day number of local mean noon, in UT, of a date at an east longitude (degrees).
double noon_day_number(const SunDate& date, double longitude) {
    const int32_t n = date_day_number(date.year, date.month, date.day);
    return n + 0.5 - longitude / 360.0;
}

// Cosine of the hour angle at which the Sun's centre stands at altitude h.
double diurnal_arc_cosine(double h, double latitude, double sin_delta, double cos_delta) {
    return (std::sin(h * rad) - std::sin(latitude * rad) * sin_delta) /
           (std::cos(latitude * rad) * cos_delta);
}

double clamp_unit(double q) {
    if (std::isnan(q)) return 1.0;
    if (q > 1.0) return 1.0;
    if (q < -1.0) return -1.0;
    return q;
}

}  // namespace

double fold_360(double x) {
    return x - 360.0 * std::floor(x * inverse_360);
}

double fold_180(double x) {
    return x - 360.0 * std::floor(x * inverse_360 + 0.5);
}

double sidereal_angle_0h(double d) {
    return fold_360(sidereal_epoch + sidereal_rate * d);
}

void sun_ecliptic_position(double d, double& longitude, double& distance) {
    const double M = fold_360(mean_anomaly_epoch + mean_anomaly_rate * d);
    const double w = perihelion_epoch + perihelion_rate * d;
    const double e = eccentricity_epoch + eccentricity_rate * d;

    // Kepler's equation, one first-order step.
    const double E = M + e * deg * std::sin(M * rad) * (1.0 + e * std::cos(M * rad));

    const double x = std::cos(E * rad) - e;
    const double y = std::sqrt(1.0 - e * e) * std::sin(E * rad);

    distance = std::sqrt(x * x + y * y);
    const double v = std::atan2(y, x) * deg;
    double lambda = v + w;
    if (lambda >= 360.0) lambda -= 360.0;
    longitude = lambda;
}

void sun_ra_dec(double d, double& right_ascension, double& declination, double& distance) {
    double lambda;
    double r;
    sun_ecliptic_position(d, lambda, r);
    distance = r;

    double x = r * std::cos(lambda * rad);
    double y = r * std::sin(lambda * rad);

    const double epsilon = obliquity_epoch + obliquity_rate * d;
    const double z = y * std::sin(epsilon * rad);
    y = y * std::cos(epsilon * rad);

    right_ascension = std::atan2(y, x) * deg;
    declination = std::atan2(z, std::sqrt(x * x + y * y)) * deg;
}

int16_t sun_rise_set(const SunDate& date, const Observer& observer, const SunEvent& event,
                     double& rise, double& set) {
    const double longitude = observer.longitude;
    const double latitude = observer.latitude;
    const double d = noon_day_number(date, longitude);

    const double s = fold_360(sidereal_angle_0h(d) + 180.0 + longitude);

    double alpha;
    double delta;
    double r;
    sun_ra_dec(d, alpha, delta, r);

    const double transit = 12.0 - fold_180(s - alpha) / degrees_per_hour;

    const double radius = solar_radius_at_1au / r;
    double h = event.altitude;
    if (event.upper_limb) h -= radius;

    const double q = diurnal_arc_cosine(h, latitude, std::sin(delta * rad), std::cos(delta * rad));

    int16_t status;
    double t;
    if (q >= 1.0) {
        status = -1;
        t = 0.0;
    } else if (q <= -1.0) {
        status = 1;
        t = 12.0;
    } else {
        status = 0;
        t = std::acos(q) * deg / degrees_per_hour;
    }
    rise = transit - t;
    set = transit + t;
    return status;
}

double sun_day_length(const SunDate& date, const Observer& observer, const SunEvent& event) {
    const double latitude = observer.latitude;
    const double d = noon_day_number(date, observer.longitude);
    const double epsilon = obliquity_epoch + obliquity_rate * d;

    double lambda;
    double r;
    sun_ecliptic_position(d, lambda, r);

    const double sin_delta = std::sin(epsilon * rad) * std::sin(lambda * rad);
    const double cos_delta = std::sqrt(1.0 - sin_delta * sin_delta);

    const double radius = solar_radius_at_1au / r;
    double h = event.altitude;
    if (event.upper_limb) h -= radius;

    const double q = diurnal_arc_cosine(h, latitude, sin_delta, cos_delta);
    if (q >= 1.0) return 0.0;
    if (q <= -1.0) return 24.0;
    // The arc in degrees first, then the factor.
    return day_length_factor * (std::acos(q) * deg);
}

void sun_alt_az(double right_ascension, double declination, const Observer& observer, double d,
                double& altitude, double& azimuth) {
    const std::array<double, year_table_size>& year_starts = year_starts_table();
    const double longitude = observer.longitude;
    const double latitude = observer.latitude;

    int i = 0;
    while (i < year_table_size && !(year_starts[i] > d)) ++i;
    i -= 1;
    if (i < 0) i = 0;
    if (i > 5) i = 5;

    const double D = d - year_starts[i];
    const double k = std::trunc(D);
    const double G = (k + 1.0) * sidereal_gain_per_day - gst_year_constants[i] +
                     (D - k) * 24.0 * sidereal_to_solar;

    double L = G + longitude / degrees_per_hour;
    if (L < 0.0) L += 24.0;
    if (L >= 24.0) L -= 24.0;

    double H = (degrees_per_hour * L - right_ascension) * radians_per_degree;
    if (H < 0.0) H += solar_full_turn;

    const double delta = declination * radians_per_degree;
    const double phi = latitude * radians_per_degree;

    // Rounding can carry either quotient a hair outside [-1, 1] (the Sun on the meridian); at a
    // pole or with the Sun in the zenith the azimuth quotient has a zero denominator. Both are
    // clamped (0/0 counts as 1, azimuth north) so the result is always a finite number.
    const double sin_a =
        clamp_unit(std::sin(delta) * std::sin(phi) + std::cos(delta) * std::cos(phi) * std::cos(H));
    const double a = std::asin(sin_a);

    const double cos_A =
        clamp_unit((std::sin(delta) - sin_a * std::sin(phi)) / (std::cos(a) * std::cos(phi)));
    double A = std::acos(cos_A) / radians_per_degree;
    if (std::sin(H) >= 0.0) A = 360.0 - A;

    altitude = a / radians_per_degree;
    azimuth = A;
}
