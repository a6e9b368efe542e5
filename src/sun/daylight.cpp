// Day and night over the whole Earth.
//
// Symbols. d the day number (UT); alpha, delta the Sun's right ascension and declination; r its
// distance; S the sidereal angle of the solar theory at d (the Sun's mean longitude plus 180
// degrees); UT the hours of the day; GHA the Greenwich hour angle of the Sun; phi, lambda a
// place's latitude and east longitude; z the arc from the place to the subsolar point.
//
// Method. The solar theory gives alpha and delta for d. Its sidereal angle, taken at the moment
// itself and advanced by 15 degrees an hour of the day, is Greenwich sidereal time; less alpha it
// is the Sun's hour angle at Greenwich, the same hour angle from which rise and set are computed.
// The Sun stands overhead where the hour angle is zero, at the longitude -GHA, on the parallel of
// delta. From there the altitude anywhere is 90 - z, with
// cos z = sin phi sin delta + cos phi cos delta cos(lambda - subsolar longitude).
#include "sun/daylight.h"

#include <cmath>

#include "nav/units.h"
#include "sun/sun.h"

namespace {

// 1999 December 31, 00:00 UT (2000 January 0.0) in seconds since 1970.
constexpr double clock_of_day_zero = 946598400.0;
constexpr double seconds_per_day = 86400.0;
constexpr double degrees_per_hour = 15.0;
// The apparent radius of the Sun at 1 AU, as rise and set take it.
constexpr double solar_radius_at_1au = 0.2666;

constexpr double rad = solar_radians_per_degree;
constexpr double deg = solar_degrees_per_radian;

}  // namespace

double clock_day_number(int32_t clock_value) {
    return (static_cast<double>(clock_value) - clock_of_day_zero) / seconds_per_day;
}

SubsolarPoint subsolar_point(double d) {
    double alpha = 0, delta = 0, r = 0;
    sun_ra_dec(d, alpha, delta, r);
    const double ut = (d - std::floor(d)) * 24.0;
    const double gha = sidereal_angle_0h(d) + degrees_per_hour * ut - alpha;
    return SubsolarPoint{delta, fold_180(-gha), r};
}

double sun_altitude_from(const SubsolarPoint& sun, double latitude, double longitude) {
    const double phi = latitude * rad;
    const double delta = sun.latitude * rad;
    const double h = (longitude - sun.longitude) * rad;
    double cos_z = std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(h);
    cos_z = std::fmax(-1.0, std::fmin(1.0, cos_z));
    return 90.0 - std::acos(cos_z) * deg;
}

DayPhase day_phase_at(const SubsolarPoint& sun, double latitude, double longitude) {
    const double altitude = sun_altitude_from(sun, latitude, longitude);
    const double radius = solar_radius_at_1au / (sun.distance > 0 ? sun.distance : 1.0);
    if (altitude > sun_rise_set_altitude - radius) return DayPhase::day;
    if (altitude > civil_twilight_altitude) return DayPhase::civil_twilight;
    return DayPhase::night;
}

const char* day_phase_name(DayPhase phase) {
    switch (phase) {
        case DayPhase::day:
            return "day";
        case DayPhase::civil_twilight:
            return "civil twilight";
        case DayPhase::night:
            break;
    }
    return "night";
}
