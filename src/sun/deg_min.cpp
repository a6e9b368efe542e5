// Degrees-and-minutes text, used for angles and for times of day.
#include <cmath>
#include <cstdio>

#include "sun/sun_info.h"

const char* format_deg_min(double value, char unit, char end) {
    static char text[32];
    const bool negative = value < 0.0;
    double x = negative ? -value : value;
    // Values the program passes lie within a few hundred units; anything beyond the int range
    // (or not a number) is shown as 0 rather than overflowing the conversion.
    if (!(x < 2147483647.0)) x = 0.0;
    const int whole = static_cast<int>(x);
    const int minutes = static_cast<int>((x - whole) * 60.0);
    if (negative && whole == 0) {
        // Two blanks keep the width of the four-place field of the other forms.
        std::snprintf(text, sizeof text, "  -0%c%02d%c", unit, minutes, end);
    } else {
        std::snprintf(text, sizeof text, "%4d%c%02d%c", negative ? -whole : whole, unit, minutes,
                      end);
    }
    return text;
}
