/*
 * Checks the solar routines with GoogleTest: angle folding, the Sun's position, rise and set times
 * with day length, altitude and azimuth, and degree-minute texts. Expected values come from fixed
 * figures, from arcs worked by hand and from a second altitude and azimuth calculation written
 * here. For a direction in the sky, day_number turns a date and UT hour into a day count,
 * sun_ra_dec turns that into right ascension and declination, and sun_alt_az takes both together
 * with the same day count. Rise, set and day length start directly from the date. Angles are in
 * degrees, east longitudes are positive, and longitude comes before latitude.
 */
#include "sun/sun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sun/calendar.h"
#include "sun/sun_info.h"

namespace {

// Presets output arguments: EXPECT_NEAR fails on NaN, so an output that the called function leaves
// unwritten cannot pass by accident.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Minus 35 arc minutes, about -0.583 degrees. The cases below pair it with the upper flag set, and
// pair -6.0 with the flag clear.
constexpr double rise_altitude = -35.0 / 60.0;

// The ranges are half open: fold_360 gives [0, 360), so 360 becomes 0, and fold_180 gives [-180,
// 180), so 180 becomes -180.
TEST(Folds, Figures) {
    const double fold360[][2] = {{-10, 350},     {725, 5},  {0, 0},         {360, 0},
                                 {359.5, 359.5}, {-720, 0}, {-0.25, 359.75}};
    for (const auto& c : fold360) EXPECT_NEAR(fold_360(c[0]), c[1], 1e-9) << c[0];
    const double fold180[][2] = {{190, -170}, {180, -180}, {-180, -180}, {179.5, 179.5},
                                 {540, -180}, {-190, 170}, {0, 0}};
    for (const auto& c : fold180) EXPECT_NEAR(fold_180(c[0]), c[1], 1e-9) << c[0];
    EXPECT_NEAR(sidereal_angle_0h(0), 818.9874 - 720, 1e-9);
    // The angle grows by 0.985647352 degrees a day, so 1000 days add 985.647352; the sum
    // 1804.634752 folds to 4.634752.
    EXPECT_NEAR(sidereal_angle_0h(1000), fold_360(818.9874 + 985.647352), 1e-9);
    for (double x = -1000; x < 1000; x += 7.3) {
        EXPECT_GE(fold_360(x), 0.0);
        EXPECT_LT(fold_360(x), 360.0);
        EXPECT_GE(fold_180(x), -180.0);
        EXPECT_LT(fold_180(x), 180.0);
    }
}

TEST(SunPosition, AtTheEpoch) {
    double longitude = nan;
    double distance = nan;
    sun_ecliptic_position(0, longitude, distance);
    EXPECT_NEAR(longitude, 279.0, 0.5);
    EXPECT_NEAR(distance, 0.983, 0.0005);

    double ra = nan;
    double dec = nan;
    double r = nan;
    sun_ra_dec(0, ra, dec, r);
    EXPECT_NEAR(ra, -80.4, 0.05);  // not folded to about 280
    EXPECT_NEAR(dec, -23.1, 0.05);
    // Exact equality on purpose: both functions must report the same distance for the same day,
    // not merely a close one.
    EXPECT_EQ(r, distance);
}

TEST(SunPosition, RangesOverTheYears) {
    // Covers about 19 years on both sides of day 0; the step of 13.7 days does not divide a year
    // evenly, so the samples fall at shifting seasons.
    for (double d = -3000; d < 4000; d += 13.7) {
        double longitude;
        double distance;
        sun_ecliptic_position(d, longitude, distance);
        EXPECT_GE(longitude, 0.0);
        EXPECT_LT(longitude, 360.0);
        EXPECT_GT(distance, 0.98);
        EXPECT_LT(distance, 1.02);
        double ra;
        double dec;
        double r;
        sun_ra_dec(d, ra, dec, r);
        // Right ascension lies in (-180, 180], with the closed end opposite to that of fold_180.
        // Code that needs 0 to 360 has to fold it first.
        EXPECT_GT(ra, -180.0);
        EXPECT_LE(ra, 180.0);
        // The declination cannot exceed the tilt of the Earth's axis, about 23.44 degrees.
        EXPECT_LE(std::fabs(dec), 23.45);
    }
}

// One row of the 1995 table. A length_tolerance of 0 demands the exact value, which the polar rows
// use for 24.0 and 0.0.
struct RiseSetCase {
    const char* what;
    int16_t month, day;
    double longitude, latitude, altitude;
    int16_t upper;
    // 0 when the Sun crosses the altitude, 1 when it stays above it all day, -1 when it stays
    // below.
    int16_t status;
    // Times are not folded into one day: a set of 24.54 means 0.54 UT on the following date, which
    // keeps set - rise equal to the day length.
    double rise, set, tolerance;  // hours UT, tolerance of both
    double length, length_tolerance;
};

TEST(RiseSet, FiguresOf1995) {
    const RiseSetCase cases[] = {
        {"40 N 75 W sunrise", 6, 21, -75, 40, rise_altitude, 1, 0, 9.52, 24.54, 0.005, 15.0, 0.05},
        {"40 N 75 W civil", 6, 21, -75, 40, -6.0, 0, 0, 8.97, 25.08, 0.005, 16.1, 0.05},
        {"70 N June sunrise", 6, 21, 0, 70, rise_altitude, 1, 1, 0.03, 24.03, 0.005, 24.0, 0},
        {"70 N June civil", 6, 21, 0, 70, -6.0, 0, 1, 0.03, 24.03, 0.005, 24.0, 0},
        {"70 N December sunrise", 12, 21, 0, 70, rise_altitude, 1, -1, 11.96, 11.96, 0.005, 0.0, 0},
        {"70 N December civil", 12, 21, 0, 70, -6.0, 0, 0, 9.90, 14.03, 0.005, 4.12, 0.005},
        {"80 N December civil", 12, 21, 0, 80, -6.0, 0, -1, 11.96, 11.96, 0.005, 0.0, 0},
    };
    for (const RiseSetCase& c : cases) {
        double rise = nan;
        double set = nan;
        const int16_t status = sun_rise_set({1995, c.month, c.day}, {c.longitude, c.latitude},
                                            {c.altitude, c.upper != 0}, rise, set);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_NEAR(rise, c.rise, c.tolerance) << c.what;
        EXPECT_NEAR(set, c.set, c.tolerance) << c.what;
        // The length comes from a separate call, not from set - rise, so both functions are held
        // to the table.
        const double length = sun_day_length({1995, c.month, c.day}, {c.longitude, c.latitude},
                                             {c.altitude, c.upper != 0});
        EXPECT_NEAR(length, c.length, c.length_tolerance) << c.what;
    }
}

TEST(RiseSet, StatusTimesAndLengthAgree) {
    // Over latitudes and dates: both outputs written for every status, the polar cases at the
    // transit or the transit -/+ 12 hours, and the day length matching set - rise.
    for (double latitude = -89.5; latitude <= 89.5; latitude += 4.5) {
        for (int16_t month = 1; month <= 12; ++month) {
            for (double longitude : {-170.0, -75.0, 0.0, 30.0, 151.0}) {
                // The flag also selects the altitude: 1 gives the sunrise threshold, 0 gives -6
                // degrees.
                for (int16_t upper : {int16_t{0}, int16_t{1}}) {
                    const double altitude = upper != 0 ? rise_altitude : -6.0;
                    double rise = nan;
                    double set = nan;
                    const int16_t status = sun_rise_set({1997, month, 10}, {longitude, latitude},
                                                        {altitude, upper != 0}, rise, set);
                    const double length = sun_day_length({1997, month, 10}, {longitude, latitude},
                                                         {altitude, upper != 0});
                    ASSERT_FALSE(std::isnan(rise));
                    ASSERT_FALSE(std::isnan(set));
                    // The midpoint is the transit for every status: rise and set lie evenly around
                    // it, both equal it, or they are 12 hours either side.
                    const double transit = (rise + set) / 2;
                    // Mean noon moves one hour per 15 degrees, so longitude 30 gives 10.0 UT. The
                    // 0.3 hours leave room for the equation of time, which reaches about 16
                    // minutes.
                    EXPECT_NEAR(transit, 12.0 - longitude / 15.0, 0.3);
                    if (status == -1) {
                        EXPECT_EQ(rise, set);
                        EXPECT_EQ(length, 0.0);
                    } else if (status == 1) {
                        // Subtracting two times computed from the transit can leave a rounding
                        // error, hence a tolerance here, while the length below must be exactly
                        // 24.
                        EXPECT_NEAR(set - rise, 24.0, 1e-9);
                        EXPECT_EQ(length, 24.0);
                    } else {
                        EXPECT_EQ(status, 0);
                        EXPECT_NEAR(set - rise, length, 1e-6) << latitude << " " << month;
                    }
                }
            }
        }
    }
}

// Cases worked by hand from the diurnal-arc formula alone, whatever the solar theory gives for
// the declination: on the equator with the threshold at the horizon the arc is exactly half a
// turn on every date (12 hours, rise and set 6 hours either side of the transit); half a degree
// from a pole the Sun stays up all through the local summer and down all through the winter.
TEST(RiseSet, HandWorkedCases) {
    // Each row runs for the 15th of both its months and at three longitudes; longitude moves the
    // transit but must not change status or length.
    struct Case {
        const char* what;
        double latitude, altitude;
        int16_t upper;
        int16_t months[2];
        int16_t status;
        double length;
    };
    const Case cases[] = {
        {"equator, horizon", 0.0, 0.0, 0, {3, 12}, 0, 12.0},
        {"equator, horizon, June", 0.0, 0.0, 0, {6, 9}, 0, 12.0},
        {"North, June sunrise", 89.5, rise_altitude, 1, {5, 7}, 1, 24.0},
        {"North, December sunrise", 89.5, rise_altitude, 1, {11, 12}, -1, 0.0},
        {"North, December civil", 89.5, -6.0, 0, {12, 1}, -1, 0.0},
        {"South, December sunrise", -89.5, rise_altitude, 1, {12, 1}, 1, 24.0},
        {"South, June civil", -89.5, -6.0, 0, {6, 7}, -1, 0.0},
    };
    for (const Case& c : cases) {
        for (int16_t month : c.months) {
            for (double longitude : {-120.0, 0.0, 75.0}) {
                double rise = nan;
                double set = nan;
                const int16_t status = sun_rise_set({1997, month, 15}, {longitude, c.latitude},
                                                    {c.altitude, c.upper != 0}, rise, set);
                EXPECT_EQ(status, c.status) << c.what << " " << month;
                if (c.status == 0) {
                    // The literal 12.0 holds because the rows with status 0 are both on the
                    // equator with altitude 0. There the cosine of the half arc is 0, giving 90
                    // degrees or 6 hours. A status 0 row for another latitude would need its own
                    // length here.
                    EXPECT_NEAR(set - rise, 12.0, 1e-9) << c.what << " " << month;
                }
                EXPECT_NEAR(sun_day_length({1997, month, 15}, {longitude, c.latitude},
                                           {c.altitude, c.upper != 0}),
                            c.length, 1e-9)
                    << c.what << " " << month;
            }
        }
    }
}

// Sidereal time from the standard linear rule (hours), independent of the year tables.
double standard_gmst(double d) {
    // The rule counts from noon on 1 January 2000, which is d = 1.5, so that moment gives 18.697
    // hours.
    const double g = 18.697374558 + 24.06570982441908 * (d - 1.5);
    // Using floor keeps the result in [0, 24) for earlier dates too: d = 0.5 gives -5.368, floor
    // yields -1, and the result is 18.632.
    return g - 24.0 * std::floor(g / 24.0);
}

// Takes and returns degrees. It shares no code with sun_alt_az, so an error in the tables or
// rotation there is not repeated here.
void reference_alt_az(double ra, double dec, double lon, double lat, double d, double& alt,
                      double& az) {
    const double k = 3.14159265358979323846 / 180.0;
    // Sidereal hours times 15 are degrees. The sum needs no folding because only its sine and
    // cosine are used.
    const double hour_angle = (standard_gmst(d) * 15.0 + lon - ra) * k;
    const double x = std::cos(hour_angle) * std::cos(dec * k);
    const double y = std::sin(hour_angle) * std::cos(dec * k);
    const double z = std::sin(dec * k);
    // Rotate into the horizon frame: x toward north-ish meridian, z up.
    const double xh = x * std::sin(lat * k) - z * std::cos(lat * k);
    // This is the sine of the altitude. The xh above is positive toward the south: for dec 0 on
    // the meridian at 40 N it equals sin 40.
    const double zh = x * std::cos(lat * k) + z * std::sin(lat * k);
    alt = std::asin(zh) / k;
    // atan2 gives 0 for due south and 90 for due west, so adding 180 yields azimuth from north
    // through east: 180 and 270.
    az = std::atan2(y, xh) / k + 180.0;
}

TEST(AltAz, FiguresAt40N75WOnJune21) {
    struct Case {
        double hour, altitude, azimuth, azimuth_tolerance;
    };
    // Hours are UT; at 75 W they are about 7, 12 and 17 local mean time, so the Sun is in the
    // east, near the meridian and in the west.
    const Case cases[] = {{12, 25.6, 80.0, 0.05}, {17, 73.4, 179.0, 0.5}, {22, 26.3, 279.0, 0.5}};
    for (const Case& c : cases) {
        const double d = day_number(1995, 6, 21, c.hour, 0, 0);
        double ra;
        double dec;
        double r;
        sun_ra_dec(d, ra, dec, r);
        double altitude = nan;
        double azimuth = nan;
        sun_alt_az(ra, dec, {-75, 40}, d, altitude, azimuth);
        EXPECT_NEAR(altitude, c.altitude, 0.05) << c.hour;
        EXPECT_NEAR(azimuth, c.azimuth, c.azimuth_tolerance) << c.hour;
    }
    // Just east of south at 17:00.
    const double d = day_number(1995, 6, 21, 17, 0, 0);
    double ra;
    double dec;
    double r;
    sun_ra_dec(d, ra, dec, r);
    double altitude;
    double azimuth;
    sun_alt_az(ra, dec, {-75, 40}, d, altitude, azimuth);
    // The transit falls at about 17.03 UT, midway between the 9.52 and 24.54 of the sunrise case
    // for this place and date, so the Sun has not yet crossed the meridian.
    EXPECT_LT(azimuth, 180.0);
}

TEST(AltAz, YearTablesAgreeWithTheStandardSiderealTime) {
    // Moments from 1990 (before the tables) to 2010 (beyond them, on the 2000 constant).
    for (int year = 1990; year <= 2010; ++year) {
        // Visits months 1, 6 and 11. The cast is there because the addition is done in int.
        for (int16_t month = 1; month <= 12; month = static_cast<int16_t>(month + 5)) {
            for (double hour = 0.5; hour < 24; hour += 5.25) {
                const double d = day_number(year, month, 14, hour, 0, 0);
                double ra;
                double dec;
                double r;
                sun_ra_dec(d, ra, dec, r);
                const double places[][2] = {{-75, 40}, {139.7, 35.7}, {-58.4, -34.6}};
                for (const auto& place : places) {
                    double altitude;
                    double azimuth;
                    sun_alt_az(ra, dec, {place[0], place[1]}, d, altitude, azimuth);
                    double ref_alt;
                    double ref_az;
                    reference_alt_az(ra, dec, place[0], place[1], d, ref_alt, ref_az);
                    EXPECT_NEAR(altitude, ref_alt, 0.1) << year << "/" << month << " " << hour;
                    // Near the zenith a tiny shift in position swings the azimuth widely, so it is
                    // compared only below 80 degrees; the altitude is compared throughout.
                    if (std::fabs(ref_alt) < 80) {
                        double diff = std::fabs(azimuth - ref_az);
                        // Takes the shorter way round the circle: 359.95 against 0.05 differs by
                        // 359.9, which becomes 0.1.
                        if (diff > 180) diff = 360 - diff;
                        EXPECT_LT(diff, 0.2) << year << "/" << month << " " << hour;
                    }
                    EXPECT_GE(azimuth, 0.0);
                    EXPECT_LE(azimuth, 360.0);
                }
            }
        }
    }
}

TEST(AltAz, NeverNaNAtPolesZenithOrMeridian) {
    double ra;
    double dec;
    double r;
    const double d = day_number(1996, 3, 20, 12, 0, 0);
    sun_ra_dec(d, ra, dec, r);
    // Both poles, points very close to them, the equator, and the Sun's own declination, where it
    // passes through the zenith.
    const double latitudes[] = {90, -90, dec, 89.999999, -89.999999, 0};
    for (double latitude : latitudes) {
        // A step of 0.25 is exact in binary, so -180, 0 and 180 are hit exactly.
        for (double lon = -180; lon <= 180; lon += 0.25) {
            double altitude = nan;
            double azimuth = nan;
            sun_alt_az(ra, dec, {lon, latitude}, d, altitude, azimuth);
            ASSERT_TRUE(std::isfinite(altitude)) << latitude << " " << lon;
            ASSERT_TRUE(std::isfinite(azimuth)) << latitude << " " << lon;
            EXPECT_GE(azimuth, 0.0);
            EXPECT_LE(azimuth, 360.0);
            EXPECT_LE(altitude, 90.0);
            EXPECT_GE(altitude, -90.0);
        }
    }
    // At the North Pole the altitude is the declination.
    double altitude;
    double azimuth;
    sun_alt_az(ra, dec, {10, 90}, d, altitude, azimuth);
    EXPECT_NEAR(altitude, dec, 1e-6);
    // Close to the zenith: the observer at the Sun's declination, longitudes in fine steps
    // through the meridian passage.
    double highest = -90;
    for (double lon = -180; lon <= 180; lon += 0.001) {
        sun_alt_az(ra, dec, {lon, dec}, d, altitude, azimuth);
        ASSERT_TRUE(std::isfinite(altitude));
        ASSERT_TRUE(std::isfinite(azimuth));
        if (altitude > highest) highest = altitude;
    }
    // Proves that the sweep really reached the zenith region; otherwise the finite checks could
    // pass without touching the hard case.
    EXPECT_GT(highest, 89.99);
}

// The value is in degrees or hours; unit follows the whole part and end follows the minutes.
struct DegMinCase {
    double value;
    char unit, end;
    const char* expected;
};

TEST(DegMin, Texts) {
    // Minutes are cut off, not rounded: 23.999 has 59.94 minutes and prints 59. The whole part
    // fills four characters including the sign, which survives on zero, as in -0. Literals are
    // split after \xF8 because a hex escape would swallow the digits that follow.
    const DegMinCase cases[] = {
        {-74.0, '\xF8', '\'',
         " -74\xF8"
         "00'"},
        {-0.5, '\xF8', '\'',
         "  -0\xF8"
         "30'"},
        {static_cast<double>(40.0f + 1.0f / 3.0f), '\xF8', '\'',
         "  40\xF8"
         "19'"},
        {0.0, '\xF8', '\'',
         "   0\xF8"
         "00'"},
        {5.5, ':', ' ', "   5:30 "},
        {-0.5, ':', ' ', "  -0:30 "},
        {23.999, ':', ' ', "  23:59 "},
        {179.99, '\xF8', '\'',
         " 179\xF8"
         "59'"},
        {-151.21, '\xF8', '\'',
         "-151\xF8"
         "12'"},
        {12.0 + 59.9 / 60, ':', ' ', "  12:59 "},
    };
    for (const DegMinCase& c : cases)
        EXPECT_STREQ(format_deg_min(c.value, c.unit, c.end), c.expected) << c.value;
    // The time text of the dialog: without its first two characters.
    EXPECT_STREQ(format_deg_min(0.5, ':', ' ') + 2, " 0:30 ");
    // Skipping two characters loses nothing while sign and hours fit in two, as -0 and 23 do.
    EXPECT_STREQ(format_deg_min(-0.5, ':', ' ') + 2, "-0:30 ");
    // One buffer, overwritten by the next call.
    const char* first = format_deg_min(1.0, ':', ' ');
    // The result is ignored; the call only overwrites the text behind first. Callers must copy a
    // text they want to keep past the next call.
    format_deg_min(2.0, ':', ' ');
    EXPECT_STREQ(first, "   2:00 ");
    // Out-of-range input does not overflow the conversion.
    EXPECT_NE(format_deg_min(1e30, ':', ' '), nullptr);
    // Only a non-null result is required here; the text for such input is left open.
    EXPECT_NE(format_deg_min(std::numeric_limits<double>::quiet_NaN(), ':', ' '), nullptr);
}

}  // namespace
