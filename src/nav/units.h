// The factors between angle units and from arc to distance, each with the exact value and width
// its computation uses. They differ from one another in the last digits on purpose: every figure
// the program shows follows from these values, so a factor is never swapped for a "better" one.
#pragma once

// ---- Full double precision

// pi to double precision.
inline constexpr double pi = 3.14159265358979323846;
// pi / 180 to double precision: the heading, and the Sun's altitude and azimuth.
inline constexpr double radians_per_degree = 0.017453292519943295;

// ---- The solar theory (rise, set, day length, the Sun's position)

// pi / 180 written to 15 significant digits, one unit in the last place above radians_per_degree.
inline constexpr double solar_radians_per_degree = 0.0174532925199433;
// 180 / pi as the solar theory writes it, one unit in the last place below the double nearest to
// 180 / pi.
inline constexpr double solar_degrees_per_radian = 57.295779513082316;
// 2 pi as 6.283185307179587, one unit in the last place above the double nearest to 2 pi: the
// fold of the hour angle of the Sun's altitude and azimuth.
inline constexpr double solar_full_turn = 6.283185307179587;

// ---- The distance and the route drawing: short decimal factors

// pi / 180 rounded to 10 significant digits: the great-circle distance (in and back out) and the
// route drawing.
inline constexpr double short_radians_per_degree = 0.01745329252;
// 180 / pi rounded to 12 significant digits: the route drawing.
inline constexpr double short_degrees_per_radian = 57.2957795131;
// pi cut after 11 significant digits and 2 pi after 10: the route drawing's longitude steps.
inline constexpr double short_pi = 3.1415926535;
inline constexpr double short_two_pi = 6.283185307;

// ---- Distance along a great circle

// A degree of great circle is 60 nautical miles (a minute of arc each) of 1.150779 statute miles.
inline constexpr double statute_miles_per_degree = 69.04674;
// Between the units of a distance shown, in single precision like the figures they convert (the
// way points' distances and detours, the tolerance).
inline constexpr float miles_per_kilometre = 0.62137119f;
inline constexpr float kilometres_per_mile = 1.609344f;
// A degree of great circle in kilometres: a sphere of 6366.68 km radius, a hair under 60 nautical
// miles of 1.852 km (111.12).
inline constexpr double kilometres_per_degree = 111.11957;
