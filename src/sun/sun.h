// Solar astronomy: rise, set and twilight times, day length, and the Sun's position, right
// ascension, declination, altitude and azimuth. Angles in degrees, longitudes EAST positive,
// times in hours of Universal Time, day numbers counted from 2000 January 0.0 UT.
#pragma once

#include <cstdint>

// Altitude thresholds of the two events the program shows.
inline constexpr double sun_rise_set_altitude = -35.0 / 60.0;  // with the upper limb
inline constexpr double civil_twilight_altitude = -6.0;        // centre of the Sun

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

// Times in hours UT at which the Sun crosses altitude (the upper limb when upper_limb != 0) on
// the given date. Returns -1 when the Sun stays below all day, +1 when it stays above, else 0.
// rise and set are written for every status (transit -/+ 0 or 12 hours at the extremes); they
// are not folded into 0-24.
int16_t sun_rise_set(int16_t year, int16_t month, int16_t day, double longitude, double latitude,
                     double altitude, int16_t upper_limb, double& rise, double& set);

// Hours the Sun stays above altitude on the given date: 0.0 and 24.0 at the extremes.
double sun_day_length(int16_t year, int16_t month, int16_t day, double longitude, double latitude,
                      double altitude, int16_t upper_limb);

// Altitude (degrees, negative below the horizon) and azimuth (degrees from north through east,
// [0, 360]) of the Sun at right ascension / declination for an observer, at day number d (UT).
// The first call fills a table of year starts 1995-2001; the sidereal time uses one constant per
// year from 1995 to 2000. Always finite, also at a pole or with the Sun in the zenith.
void sun_alt_az(double right_ascension, double declination, double longitude, double latitude,
                double d, double& altitude, double& azimuth);
