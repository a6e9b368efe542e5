// Day and night over the whole Earth at one moment: the point where the Sun stands overhead, the
// Sun's altitude anywhere from it, and whether a place has day, civil twilight or night. Built on
// the program's own solar theory (sun.h). Angles in degrees, longitudes EAST positive.
#pragma once

#include <cstdint>

// The day number (days since 2000 January 0.0 UT) of a clock value (seconds since 1970 UT).
double clock_day_number(int32_t clock_value);

// Where the Sun stands in the zenith at day number d: its latitude is the Sun's declination, its
// east longitude minus the Greenwich hour angle of the Sun. distance in astronomical units.
struct SubsolarPoint {
    double latitude;
    double longitude;  // east positive, [-180, 180)
    double distance;
};
SubsolarPoint subsolar_point(double d);

// The Sun's geometric altitude (its centre, no refraction) at a place, in degrees, for the Sun
// overhead at the point: 90 degrees less the arc from the place to the point.
double sun_altitude_from(const SubsolarPoint& sun, double latitude, double longitude);

enum class DayPhase : int {
    day,             // the Sun's upper limb above the sunrise altitude
    civil_twilight,  // below that, centre above -6 degrees
    night,
};
// The phase at a place as Sun Info's thresholds draw it: day above the sunrise altitude with the
// Sun's apparent radius, civil twilight down to -6 degrees.
DayPhase day_phase_at(const SubsolarPoint& sun, double latitude, double longitude);
const char* day_phase_name(DayPhase phase);  // "day", "civil twilight", "night"
