// An independent reckoning of where the Sun stands overhead, for checking the program's own: the
// low-precision solar coordinates of the Astronomical Almanac (good to 0.01 degree from 1950 to
// 2050) and the Greenwich mean sidereal time of the IAU expression in hours.
#pragma once

#include <cmath>
#include <ctime>

struct ReferenceSun {
    double latitude;   // the declination, degrees
    double longitude;  // east positive, degrees, [-180, 180)
};

inline ReferenceSun reference_subsolar_point(std::time_t utc_seconds) {
    const double pi = 3.14159265358979323846;
    const double r = pi / 180.0;
    // Days from J2000.0 (2000 January 1, 12:00 UT; 946728000 seconds after 1970).
    const double n = (static_cast<double>(utc_seconds) - 946728000.0) / 86400.0;
    const double mean_longitude = 280.460 + 0.9856474 * n;
    const double mean_anomaly = (357.528 + 0.9856003 * n) * r;
    const double ecliptic_longitude =
        (mean_longitude + 1.915 * std::sin(mean_anomaly) + 0.020 * std::sin(2 * mean_anomaly)) * r;
    const double obliquity = (23.439 - 0.0000004 * n) * r;
    const double right_ascension = std::atan2(std::cos(obliquity) * std::sin(ecliptic_longitude),
                                              std::cos(ecliptic_longitude)) /
                                   r;
    const double declination = std::asin(std::sin(obliquity) * std::sin(ecliptic_longitude)) / r;
    const double sidereal_hours = 18.697374558 + 24.06570982441908 * n;
    double longitude = right_ascension - 15.0 * sidereal_hours;
    longitude -= 360.0 * std::floor((longitude + 180.0) / 360.0);
    return ReferenceSun{declination, longitude};
}

// Clock seconds of a UTC date and time.
inline std::time_t utc_clock(int year, int month, int day, int hour, int minute = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return timegm(&t);
}
