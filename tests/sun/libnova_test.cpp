// Sunrise, sunset, civil twilight and the day length against libnova's solar rise and set (a full
// VSOP87 solar theory).
#include <gtest/gtest.h>
#include <libnova/julian_day.h>
#include <libnova/solar.h>

#include <cmath>
#include <string>

#include "sun/sun.h"

namespace {

struct Place {
    const char* name;
    double latitude;
    double east;  // east positive
};

const Place places[] = {
    {"New York", 40.71, -74.01},
    {"London", 51.51, -0.13},
    {"Tokyo", 35.68, 139.69},
    {"Sydney", -33.87, 151.21},
    {"Rio de Janeiro", -22.91, -43.17},
    {"Cape Town", -33.92, 18.42},
    {"Moscow", 55.76, 37.62},
    {"Anchorage", 61.22, -149.90},
    {"Reykjavik", 64.15, -21.94},
    {"Singapore", 1.29, 103.85},
    {"Buenos Aires", -34.60, -58.38},
    {"Honolulu", 21.31, -157.86},
    {"Cairo", 30.04, 31.24},
    {"Mumbai", 19.08, 72.88},
    {"Los Angeles", 34.05, -118.24},
    {"Auckland", -36.85, 174.76},
    {"Quito", -0.18, -78.47},
    {"Nairobi", -1.29, 36.82},
    {"Beijing", 39.90, 116.41},
    {"Helsinki", 60.17, 24.94},
    {"Oslo", 59.91, 10.75},
    {"Ushuaia", -54.80, -68.30},
    {"Suva", -18.14, 178.44},
    {"Apia", -13.83, -171.76},
    {"Tromso", 69.65, 18.96},
    {"Utqiagvik", 71.29, -156.79},
    {"Longyearbyen", 78.22, 15.65},
    {"McMurdo", -77.85, 166.67},
    {"Murmansk", 68.97, 33.08},
    {"Thule", 76.53, -68.70},
};

// Hours of difference folded into [-12, 12).
double folded_hours(double a, double b) {
    double diff = a - b;
    diff -= 24.0 * std::floor((diff + 12.0) / 24.0);
    return diff;
}

// The two events the Sun Info dialog shows: the Sun's upper limb at -35' (the program's
// threshold less the apparent radius; libnova's standard horizon of -50' holds both), and its
// centre at -6 degrees, civil twilight.
struct Event {
    const char* name;
    double altitude;
    int16_t upper;
    double libnova_horizon;
};
const Event events[] = {
    {"sunrise", sun_rise_set_altitude, 1, LN_SOLAR_STANDART_HORIZON},
    {"civil twilight", civil_twilight_altitude, 0, LN_SOLAR_CIVIL_HORIZON},
};

class LibnovaCheck : public testing::TestWithParam<Event> {};

// Times within three minutes, the day length (set - rise of libnova's times) within four, and the
// same status (always up, always down, or rising and setting) wherever libnova gives one.
TEST_P(LibnovaCheck, TimesStatusAndDayLengthOfThirtyCitiesOnTwelveDates) {
    const Event& event = GetParam();
    int compared = 0;
    int statuses = 0;
    for (const Place& p : places) {
        for (int month = 1; month <= 12; ++month) {
            const int year = 1998;
            const int day = 5;
            const auto m = static_cast<int16_t>(month);
            double rise = 0;
            double set = 0;
            const int16_t status = sun_rise_set({year, m, day}, {p.east, p.latitude},
                                                {event.altitude, event.upper != 0}, rise, set);
            const double length = sun_day_length({year, m, day}, {p.east, p.latitude},
                                                 {event.altitude, event.upper != 0});

            ln_date date{year, month, day, 0, 0, 0};
            const double jd0 = ln_get_julian_day(&date);
            ln_lnlat_posn observer{p.east, p.latitude};

            // Ask libnova about the UT day in which our event falls, so both name the same
            // event when it lies before 0h or after 24h UT of the date.
            auto reference = [&](double hours, bool want_rise, int& ref_status) {
                ln_rst_time rst{};
                ref_status = ln_get_solar_rst_horizon(jd0 + std::floor(hours / 24.0), &observer,
                                                      event.libnova_horizon, &rst);
                return ((want_rise ? rst.rise : rst.set) - jd0) * 24.0;
            };

            int ref_status = 0;
            const double ref_rise = reference(rise, true, ref_status);
            // libnova: 0 rises and sets, 1 stays above, -1 stays below.
            ln_rst_time noon{};
            const int noon_status =
                ln_get_solar_rst_horizon(jd0, &observer, event.libnova_horizon, &noon);
            // The statuses are compared unless the Sun's highest or lowest altitude of the day
            // (from libnova's declination) lies within a quarter degree of the threshold, where
            // the two theories may fall on either side.
            ln_equ_posn sun{};
            ln_get_solar_equ_coords(jd0 + 0.5 - p.east / 360.0, &sun);
            const double highest = 90.0 - std::fabs(p.latitude - sun.dec);
            const double lowest = std::fabs(p.latitude + sun.dec) - 90.0;
            const bool borderline = std::fabs(highest - event.libnova_horizon) < 0.25 ||
                                    std::fabs(lowest - event.libnova_horizon) < 0.25;
            if (!borderline) {
                EXPECT_EQ(status, noon_status) << p.name << " " << month;
                ++statuses;
            }
            if (status == 1) {
                EXPECT_EQ(length, 24.0) << p.name << " " << month;
            } else if (status == -1) {
                EXPECT_EQ(length, 0.0) << p.name << " " << month;
            }
            if (status != 0 || noon_status != 0 || ref_status != 0) continue;
            if (std::fabs(p.latitude) > 60.0) continue;

            int set_status = 0;
            const double ref_set = reference(set, false, set_status);
            ASSERT_EQ(set_status, 0);
            EXPECT_LT(std::fabs(folded_hours(rise, ref_rise)) * 60.0, 3.0)
                << p.name << " 1998-" << month << " rise " << rise << " vs " << ref_rise;
            EXPECT_LT(std::fabs(folded_hours(set, ref_set)) * 60.0, 3.0)
                << p.name << " 1998-" << month << " set " << set << " vs " << ref_set;
            double ref_length = ref_set - ref_rise;
            ref_length -= 24.0 * std::floor(ref_length / 24.0);
            EXPECT_LT(std::fabs(length - ref_length) * 60.0, 4.0)
                << p.name << " 1998-" << month << " day length " << length << " vs " << ref_length;
            ++compared;
        }
    }
    EXPECT_GE(compared, 250);
    EXPECT_GE(statuses, 350);
}

INSTANTIATE_TEST_SUITE_P(SunInfoEvents, LibnovaCheck, testing::ValuesIn(events),
                         [](const testing::TestParamInfo<Event>& event) {
                             return event.index == 0 ? std::string("Sunrise")
                                                     : std::string("CivilTwilight");
                         });

}  // namespace
