// Great-circle distance and initial heading, and the small vector toolkit beneath them.
#pragma once

#include <cstdint>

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

// Distance between two CityTable entries in miles (use_miles != 0) or kilometres. Returned as a
// double with the precision of a float (the arc is rounded to float); callers store it in floats.
double city_distance(int16_t from_city, int16_t to_city, int16_t use_miles);

// Initial heading in degrees [0, 360) from point 1 to point 2; longitudes EAST positive, degrees.
double initial_heading(double lon1, double lat1, double lon2, double lat2);
