#include "sun/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "cities/city_table.h"
#include "platform/backends/backend.h"
#include "platform/host/clock.h"
#include "platform/pal.h"
#include "platform/screen/pal_internal.h"

namespace {

struct DayCase {
    int32_t year;
    int16_t month;
    double day, hour, minute, second;
    double expected;
};

TEST(DayNumber, Figures) {
    const DayCase cases[] = {
        {2000, 1, 1, 0, 0, 0, 1.0},
        {2000, 1, 1, 12, 0, 0, 1.5},
        {1999, 12, 31, 0, 0, 0, 0.0},
        {2001, 1, 1, 0, 0, 0, 367.0},
        {2000, 3, 1, 0, 0, 0, 61.0},  // 2000 is a leap year
        {2000, 1, 1, 6, 30, 36, 1.0 + (6 + 30.0 / 60 + 36.0 / 3600) / 24},
        {1995, 6, 21, 17, 0, 0, -1654.0 + 17.0 / 24},
        // 1801 January 1 is 72683 Gregorian days before 2000 January 1; the formula keeps a
        // 1900 February 29 and counts it one lower still.
        {1801, 1, 1, 0, 0, 0, 1.0 - 72683 - 1},
        {2099, 12, 31, 0, 0, 0, 36525.0},
        {1800, 12, 31, 23, 59, 59, -1.0},
        {2100, 1, 1, 0, 0, 0, -1.0},
        {1600, 6, 1, 0, 0, 0, -1.0},
    };
    for (const DayCase& c : cases) {
        EXPECT_NEAR(day_number(c.year, c.month, c.day, c.hour, c.minute, c.second), c.expected,
                    1e-9)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(DayNumber, KeepsA1900LeapDay) {
    EXPECT_EQ(day_number(1900, 3, 1, 0, 0, 0) - day_number(1900, 2, 28, 0, 0, 0), 2.0);
    // From then on the count agrees with the Gregorian calendar: every date to 2099 is one day
    // after the one before.
    double previous = day_number(1900, 3, 1, 0, 0, 0);
    const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int year = 1900; year <= 2099; ++year) {
        for (int month = 1; month <= 12; ++month) {
            if (year == 1900 && month < 3) continue;
            int days = month_days[month - 1];
            if (month == 2 && year % 4 == 0 && year != 1900) days = 29;
            for (int day = 1; day <= days; ++day) {
                if (year == 1900 && month == 3 && day == 1) continue;
                const double n = day_number(year, static_cast<int16_t>(month), day, 0, 0, 0);
                ASSERT_EQ(n - previous, 1.0) << year << "-" << month << "-" << day;
                previous = n;
            }
        }
    }
}

TEST(DayNumber, WholeDaysOfADateAreTheDayNumberAtMidnight) {
    // The rise and set times count whole days with date_day_number; at midnight it is the day
    // number itself, for every day of every month in the accepted range.
    for (int32_t year = 1801; year <= 2099; ++year) {
        for (int16_t month = 1; month <= 12; ++month) {
            for (int32_t day = 1; day <= 31; ++day) {
                ASSERT_EQ(static_cast<double>(date_day_number(year, month, day)),
                          day_number(year, month, day, 0, 0, 0))
                    << year << "-" << month << "-" << day;
            }
        }
    }
    // Outside that range the whole-day count goes on with the same formula.
    EXPECT_EQ(date_day_number(2100, 1, 1) - date_day_number(2099, 12, 31), 1);
    EXPECT_EQ(date_day_number(1801, 1, 1) - date_day_number(1800, 12, 31), 1);
}

TEST(DayNumber, OfACalendarRecord) {
    CalendarTime t{};
    t.year = 95;
    t.month = 6;  // July
    t.day = 4;
    t.hour = 14;
    t.minute = 5;
    t.second = 9;
    EXPECT_EQ(calendar_day_number(t), day_number(1995, 7, 4, 14, 5, 9));
    t.year = 100;
    t.month = 0;
    t.day = 1;
    t.hour = 12;
    t.minute = 0;
    t.second = 0;
    EXPECT_EQ(calendar_day_number(t), 1.5);
}

// A date's record with the weekday taken from the day number (2000 January 1 was a Saturday).
CalendarTime date(int year, int month, int day) {
    CalendarTime t{};
    t.year = static_cast<int16_t>(year - 1900);
    t.month = static_cast<int16_t>(month - 1);
    t.day = static_cast<int16_t>(day);
    const long n = std::lround(day_number(year, static_cast<int16_t>(month), day, 0, 0, 0));
    t.weekday = static_cast<int16_t>(((n + 5) % 7 + 7) % 7);
    return t;
}

struct DstCase {
    int year, month, day;
    int expected;
};

TEST(DstPeriod, BoundaryDates) {
    const DstCase cases[] = {
        {2001, 4, 1, 1},                     // April 1 is a Sunday: the period starts that day
        {2001, 3, 31, 0},  {1996, 4, 1, 0},  // April 1 is a Monday: the first Sunday is April 7
        {1996, 4, 6, 0},   {1996, 4, 7, 1},   {1999, 10, 30, 1},  // October 31 is a Sunday
        {1999, 10, 31, 0}, {1998, 10, 24, 1},                     // October 25 is the last Sunday
        {1998, 10, 25, 0}, {1998, 10, 31, 0}, {1995, 5, 1, 1},   {1995, 9, 30, 1},
        {1995, 11, 1, 0},  {1995, 12, 31, 0}, {1995, 1, 1, 0},
    };
    for (const DstCase& c : cases) {
        EXPECT_EQ(in_dst_period(date(c.year, c.month, c.day)), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(DstPeriod, WholeYearsAgainstTheWeekdayRule) {
    for (int year = 1990; year <= 2037; ++year) {
        // First Sunday of April and last Sunday of October, found by walking the days.
        int first = 1;
        while (date(year, 4, first).weekday != 0) ++first;
        int last = 31;
        while (date(year, 10, last).weekday != 0) --last;
        for (int day = 1; day <= 31; ++day) {
            EXPECT_EQ(in_dst_period(date(year, 3, day)), 0);
            if (day <= 30) {
                EXPECT_EQ(in_dst_period(date(year, 4, day)), day >= first ? 1 : 0);
                EXPECT_EQ(in_dst_period(date(year, 9, day)), 1);
            }
            EXPECT_EQ(in_dst_period(date(year, 10, day)), day < last ? 1 : 0)
                << year << "-10-" << day;
        }
    }
}

struct ZoneCase {
    float gmt_offset;
    char rule;
    int16_t in_period;
    double expected;
    int16_t applied;
};

TEST(ZoneOffset, RulesAndPeriod) {
    const ZoneCase cases[] = {
        {-5.0f, 'n', 1, -4.0, 1}, {-5.0f, 'n', 0, -5.0, 0}, {10.0f, 's', 0, 11.0, 1},
        {10.0f, 's', 1, 10.0, 0}, {5.75f, 'x', 1, 5.75, 0}, {5.75f, 'x', 0, 5.75, 0},
        {1.0f, 'N', 1, 1.0, 0},   {0.0f, '\0', 1, 0.0, 0},  {-3.5f, 's', 0, -2.5, 1},
    };
    for (const ZoneCase& c : cases) {
        City city{};
        city.gmt_offset = c.gmt_offset;
        city.dst_rule = c.rule;
        int16_t applied = -7;
        EXPECT_EQ(city_zone_offset(city, c.in_period, applied), c.expected) << c.rule;
        EXPECT_EQ(applied, c.applied) << c.rule;
    }
}

TEST(ClockLine, NineteenNinetyFiveAndTwoThousand) {
    CalendarTime t{};
    t.year = 95;
    t.month = 6;
    t.day = 4;
    t.weekday = 2;
    t.hour = 14;
    t.minute = 5;
    t.second = 9;
    t.dst = 1;
    char line[80];
    format_clock_line(line, t);
    EXPECT_STREQ(line, "95/07/04 (Tue) 14:05:09 (DST)");

    t = CalendarTime{};
    t.year = 100;
    t.month = 0;
    t.day = 1;
    t.weekday = 6;
    format_clock_line(line, t);
    EXPECT_STREQ(line, "100/01/01 (Sat)  0:00:00 (ST)");

    // The longest line up to 2099.
    t.year = 199;
    t.month = 11;
    t.day = 31;
    t.weekday = 4;
    t.hour = 23;
    t.minute = 59;
    t.second = 59;
    t.dst = 5;
    format_clock_line(line, t);
    EXPECT_STREQ(line, "199/12/31 (Thu) 23:59:59 (DST)");
    EXPECT_LE(std::strlen(line), 30u);

    // A weekday outside the week's seven names reads as Sunday, never past the names.
    for (const int weekday : {7, -1, 100}) {
        t.weekday = static_cast<int16_t>(weekday);
        format_clock_line(line, t);
        EXPECT_STREQ(line, "199/12/31 (Sun) 23:59:59 (DST)") << weekday;
    }
}

TEST(WeekdayNames, Table) {
    const char* expected[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(weekday_names[i], expected[i]);
}

// A display whose clock stands at a fixed moment.
class FixedClock : public Backend {
  public:
    explicit FixedClock(int64_t ms) : ms_(ms) {}
    bool open(const Framebuffer&) override { return true; }
    void close() override {}
    void present(const Framebuffer&) override {}
    bool key_waiting() override { return false; }
    int get_key() override { return key_esc; }
    void delay(int) override {}
    int64_t now_ms() override { return ms_; }

  private:
    int64_t ms_;
};

TEST(LocalClock, ReadsThePlatformClockInLocalTime) {
    const char* old_tz = std::getenv("TZ");
    const std::string saved = old_tz != nullptr ? old_tz : "";
    setenv("TZ", "EST5EDT,M4.1.0,M10.5.0", 1);
    tzset();
    // 1995-07-04 18:05:09 UTC is 14:05:09 daylight time in New York.
    ASSERT_TRUE(pal_graphics_init_with(std::make_unique<FixedClock>(804881109000LL)));
    CalendarTime t{};
    read_local_clock(t);
    PalGraphicsExit();
    EXPECT_EQ(t.year, 95);
    EXPECT_EQ(t.month, 6);
    EXPECT_EQ(t.day, 4);
    EXPECT_EQ(t.hour, 14);
    EXPECT_EQ(t.minute, 5);
    EXPECT_EQ(t.second, 9);
    EXPECT_EQ(t.weekday, 2);
    EXPECT_EQ(t.year_day, 184);
    EXPECT_NE(t.dst, 0);
    if (old_tz != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
