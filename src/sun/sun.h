// Solar astronomy: rise, set and twilight times, day length, and the Sun's position, right
// ascension, declination, altitude and azimuth. Angles in degrees, longitudes EAST positive,
// times in hours of Universal Time, day numbers (d) in days counted from 2000 January 0.0 UT,
// distances in astronomical units (AU).
#pragma once

#include <cstdint>

// Altitude thresholds of the two events the program shows.
inline constexpr double sun_rise_set_altitude = -35.0 / 60.0;  // with the upper limb
inline constexpr double civil_twilight_altitude = -6.0;        // centre of the Sun

// A day of the Gregorian calendar: the year in full (1995; the program's clock reaches 1902 to
// 2037), the month 1 to 12, the day of the month 1 to 31.
struct SunDate {
    int year;
    int month;
    int day;
};

// Where the Sun is seen from, in degrees: the longitude EAST positive, -180 to 180; the latitude
// north positive, -90 to 90, the poles included.
struct Observer {
    double longitude;
    double latitude;
};

// The Sun crossing an altitude (degrees, negative below the horizon), by its upper limb (the
// Sun's apparent radius at its distance that day counted in) or by its centre.
struct SunEvent {
    double altitude;
    bool upper_limb;
};

// The two events the program shows: sunrise and sunset, the civil twilight's begin and end.
inline constexpr SunEvent sunrise_sunset{sun_rise_set_altitude, true};
inline constexpr SunEvent civil_twilight{civil_twilight_altitude, false};

// x folded into [0, 360).
double fold_360(double x);
// x folded into [-180, 180).
double fold_180(double x);
// The sidereal angle at 0h UT of day number d, degrees in [0, 360).
double sidereal_angle_0h(double d);

// True ecliptic longitude of the Sun (degrees, [0, 360)) and its distance (astronomical units).
void sun_ecliptic_position(double d, double& longitude, double& distance);

// Right ascension (degrees, (-180, 180], not folded), declination (degrees), distance (AU).
void sun_ra_dec(double d, double& right_ascension, double& declination, double& distance);

// Times in hours UT at which the event happens on the given date for the observer (computed
// for the Sun at local noon). Returns -1 when the Sun stays below the event's altitude all day, +1
// when it stays above, else 0. rise and set are written for every status (transit -/+ 0 or 12
// hours at the extremes); they are not folded into 0-24.
int16_t sun_rise_set(const SunDate& date, const Observer& observer, const SunEvent& event,
                     double& rise, double& set);

// Hours the Sun stays above the event's altitude on the given date for the observer, 0.0 to 24.0
// (0.0 and 24.0 at the extremes).
double sun_day_length(const SunDate& date, const Observer& observer, const SunEvent& event);

// Altitude (degrees, -90 to 90, negative below the horizon) and azimuth (degrees from north
// through east, [0, 360]) of the Sun at right ascension / declination (degrees) for the observer,
// at day number d (UT). It counts from the starts of the years 1995-2001, a fixed table; the
// sidereal time uses one constant per year from 1995 to 2000. Always finite, also at a pole or
// with the Sun in the zenith.
void sun_alt_az(double right_ascension, double declination, const Observer& observer, double d,
                double& altitude, double& azimuth);
