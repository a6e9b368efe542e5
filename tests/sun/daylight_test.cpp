// Where the Sun stands overhead and the phase of the day at a place, against an independent
// reckoning of the Sun (support/solar_reference.h) and the sunrise and twilight times of the
// program's own rise-and-set computation.
#include "sun/daylight.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sun/sun.h"
#include "support/solar_reference.h"

namespace {

struct Moment {
    const char* name;
    int year, month, day, hour, minute;
};

constexpr Moment moments[] = {
    {"june_solstice_noon", 2026, 6, 21, 12, 0}, {"december_solstice", 2026, 12, 21, 3, 30},
    {"march_equinox", 2026, 3, 20, 14, 46},     {"september_equinox", 2026, 9, 23, 0, 5},
    {"early_november", 2026, 11, 3, 18, 0},     {"february", 2027, 2, 11, 9, 15},
    {"year_2000", 2000, 1, 1, 12, 0},           {"polar_night", 2025, 12, 22, 23, 59},
};

class SubsolarPointAt : public ::testing::TestWithParam<Moment> {};

TEST_P(SubsolarPointAt, LiesWhereAnIndependentReckoningPutsTheSun) {
    const Moment& m = GetParam();
    const std::time_t clock = utc_clock(m.year, m.month, m.day, m.hour, m.minute);
    const SubsolarPoint sun = subsolar_point(clock_day_number(static_cast<int32_t>(clock)));
    const ReferenceSun ref = reference_subsolar_point(clock);
    EXPECT_NEAR(sun.latitude, ref.latitude, 0.1);
    EXPECT_NEAR(std::remainder(sun.longitude - ref.longitude, 360.0), 0.0, 0.25);
    EXPECT_GE(sun.longitude, -180.0);
    EXPECT_LT(sun.longitude, 180.0);
}

INSTANTIATE_TEST_SUITE_P(Moments, SubsolarPointAt, ::testing::ValuesIn(moments),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ClockDayNumber, CountsFromTheLastMidnightOf1999) {
    EXPECT_DOUBLE_EQ(clock_day_number(static_cast<int32_t>(utc_clock(1999, 12, 31, 0))), 0.0);
    EXPECT_DOUBLE_EQ(clock_day_number(static_cast<int32_t>(utc_clock(2000, 1, 1, 18))), 1.75);
    EXPECT_DOUBLE_EQ(clock_day_number(static_cast<int32_t>(utc_clock(1999, 12, 30, 12))), -0.5);
}

TEST(SunAltitudeFrom, IsNinetyUnderTheSunAndMinusNinetyOppositeIt) {
    const SubsolarPoint sun{20.0, -45.0, 1.0};
    EXPECT_NEAR(sun_altitude_from(sun, 20.0, -45.0), 90.0, 1e-6);
    EXPECT_NEAR(sun_altitude_from(sun, -20.0, 135.0), -90.0, 1e-6);
    // A quarter of a great circle away the Sun is on the horizon.
    EXPECT_NEAR(sun_altitude_from(sun, 0.0, 45.0), 0.0, 1e-6);
    EXPECT_NEAR(sun_altitude_from(sun, 90.0, 0.0), 20.0, 1e-6);
}

// The phase just after sunrise, just before the end of morning twilight, and in the night before,
// at the times the rise-and-set computation gives for that place and day.
TEST(DayPhaseAt, ChangesAtTheRiseAndTwilightTimesOfSunInfo) {
    struct Place {
        double latitude, longitude;
        int year, month, day;
    };
    const Place places[] = {{40.0, -75.0, 2026, 6, 21},
                            {51.5, 0.0, 2026, 12, 21},
                            {-33.9, 151.2, 2026, 3, 20},
                            {64.1, -21.9, 2026, 9, 23}};
    for (const Place& p : places) {
        double rise = 0, set = 0, dawn = 0, dusk = 0;
        ASSERT_EQ(sun_rise_set({static_cast<int16_t>(p.year), static_cast<int16_t>(p.month),
                                static_cast<int16_t>(p.day)},
                               {p.longitude, p.latitude}, {sun_rise_set_altitude, true}, rise, set),
                  0);
        ASSERT_EQ(
            sun_rise_set({static_cast<int16_t>(p.year), static_cast<int16_t>(p.month),
                          static_cast<int16_t>(p.day)},
                         {p.longitude, p.latitude}, {civil_twilight_altitude, false}, dawn, dusk),
            0);
        const double midnight =
            clock_day_number(static_cast<int32_t>(utc_clock(p.year, p.month, p.day, 0)));
        auto phase_at_hours = [&](double hours) {
            return day_phase_at(subsolar_point(midnight + hours / 24.0), p.latitude, p.longitude);
        };
        // Five minutes either side of each event.
        const double margin = 5.0 / 60.0;
        SCOPED_TRACE(p.latitude);
        EXPECT_EQ(phase_at_hours(rise + margin), DayPhase::day);
        EXPECT_EQ(phase_at_hours(rise - margin), DayPhase::civil_twilight);
        EXPECT_EQ(phase_at_hours(dawn + margin), DayPhase::civil_twilight);
        EXPECT_EQ(phase_at_hours(dawn - margin), DayPhase::night);
        EXPECT_EQ(phase_at_hours(set - margin), DayPhase::day);
        EXPECT_EQ(phase_at_hours(dusk + margin), DayPhase::night);
    }
}

TEST(DayPhaseName, NamesEachPhase) {
    EXPECT_STREQ(day_phase_name(DayPhase::day), "day");
    EXPECT_STREQ(day_phase_name(DayPhase::civil_twilight), "civil twilight");
    EXPECT_STREQ(day_phase_name(DayPhase::night), "night");
}

}  // namespace
