// Figures without printf: every text compared with what snprintf writes for the same value,
// decimals and width, over values chosen where rounding goes wrong (ties, halves that are not
// exact, the sign of zero, the smallest and largest magnitudes) and over many random ones.
#include "shell/fixed_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// The text fixed_text writes and its returned length, against snprintf's, for a buffer of size.
void expect_as_printf(double value, int decimals, int width, std::size_t size = 64) {
    char want[64];
    char got[64];
    std::memset(got, 'x', sizeof got);
    const int want_length = std::snprintf(want, size, "%*.*f", width, decimals, value);
    const int got_length = fixed_text(got, size, value, decimals, width);
    char shown[64];
    std::snprintf(shown, sizeof shown, "%a", value);
    ASSERT_EQ(got_length, want_length) << shown << " %" << width << "." << decimals << "f";
    if (size > 0) {
        ASSERT_STREQ(got, want) << shown << " %" << width << "." << decimals << "f size " << size;
    }
}

TEST(FixedText, WritesWhatPrintfWritesAtTheEdgesOfRounding) {
    const double values[] = {0.0,
                             -0.0,
                             0.5,
                             1.5,
                             2.5,
                             -0.5,
                             -2.5,
                             0.25,
                             0.75,
                             0.125,
                             0.0625,
                             0.05,  // not exact: just above or below the half
                             0.15,
                             0.35,
                             1.45,
                             2.675,
                             -0.04,
                             -0.4,
                             0.49999999999999994,
                             0.5000000000000001,
                             9.95,
                             99.95,
                             999.5,
                             1e-300,
                             -1e-300,
                             4.9e-324,  // the smallest subnormal
                             std::numeric_limits<double>::min(),
                             1e15,
                             4503599627370495.5,  // just under 2^52
                             4503599627370496.0,  // 2^52: written by snprintf
                             1e300,
                             -1e300,
                             static_cast<double>(FLT_MAX),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::nan(""),
                             12450.049999999999,
                             static_cast<double>(0.05f),
                             static_cast<double>(12345.65f),
                             static_cast<double>(-89.95f)};
    for (const double v : values)
        for (int decimals = 0; decimals <= 3; ++decimals)
            for (const int width : {0, 1, 3, 5, 12}) expect_as_printf(v, decimals, width);
}

TEST(FixedText, CutsTheTextAsSnprintfDoes) {
    for (const std::size_t size : {0, 1, 2, 4, 7})
        for (const int width : {0, 8}) expect_as_printf(-123.456, 1, width, size);
}

TEST(FixedText, WritesWhatPrintfWritesForRandomFigures) {
    std::mt19937_64 random(23);
    std::uniform_real_distribution<double> exponent(-12.0, 16.0);
    std::uniform_int_distribution<int> decimals(0, 3);
    std::uniform_int_distribution<int> width(0, 9);
    for (int i = 0; i < 200000; ++i) {
        double v = std::pow(10.0, exponent(random));
        if ((i & 1) != 0) v = -v;
        // The figures of the screen are floats; half of them so, the rest doubles; every eighth
        // a multiple of a power of two over ten, where ties are common.
        if ((i & 2) != 0) v = static_cast<double>(static_cast<float>(v));
        if ((i & 7) == 4) v = std::ldexp(std::round(std::ldexp(v, 4)), -4);
        expect_as_printf(v, decimals(random), width(random));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
