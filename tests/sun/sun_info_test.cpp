// The Sun Info dialog, driven in-process through the headless backend (key script, virtual
// clock) and read back from the screen; and once through the real program from list mode.
#include "sun/sun_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cities/city_table.h"
#include "cities/world_reader.h"
#include "nav/list_dialog.h"
#include "nav/route_report_layout.h"
#include "nav/route_state.h"
#include "platform/backends/headless.h"
#include "platform/host/clock.h"
#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/pal_internal.h"
#include "platform/scripting/key_script.h"
#include "sun/calendar.h"
#include "sun/sun.h"
#include "sun/sun_info_dialog.h"
#include "sun/sun_info_layout.h"
#include "support/city_table_fixture.h"
#include "support/golden.h"
#include "support/headless_screen.h"
#include "support/run_orbisto.h"
#include "support/sun_boxes.h"

namespace {

// Fixture cities: latitude north positive, longitude WEST positive.
enum : int16_t {
    new_york,
    lima_south,
    kathmandu,
    tromso,
    equator_town,
    late_set,
    early_rise,
    boston,
    rs_town,
    city_count
};

void fill_cities() {
    reset_city_table();
    fixture::put_city(new_york, "New York", 40.7f, 74.0f, -5.0f, 'n', "USA");
    fixture::put_city(lima_south, "Lima", -12.05f, 77.04f, -5.0f, 's', "Peru");
    fixture::put_city(kathmandu, "Kathmandu", 27.7f, -85.3f, 5.75f, 'x', "Nepal");
    fixture::put_city(tromso, "Tromso", 70.0f, -19.0f, 1.0f, 'n', "Norway");
    fixture::put_city(equator_town, "Macapa", -0.5f, 51.07f, -3.0f, 'x', "Brazil");
    fixture::put_city(late_set, "Late Set", 40.0f, 75.0f, 0.0f, 'x', "Nowhere");
    fixture::put_city(early_rise, "Early Rise", 0.0f, 0.0f, -6.5f, 'x', "Nowhere");
    fixture::put_city(boston, "Boston", 42.36f, 71.06f, -5.0f, 'n', nullptr, new_york);
    fixture::put_city(rs_town, "Dawn", 40.0f, 75.0f, -5.0f, 'x', "Nowhere");
}

// The screen reader drops trailing blanks; leading ones are part of the text.
std::string trim(const std::string& s) {
    const auto last = s.find_last_not_of(' ');
    return last == std::string::npos ? "" : s.substr(0, last + 1);
}

// "read" of one item of the open dialog by the item's own rectangle; the first item of a row of
// times covers its neighbours, so its own time is read up to where the next one starts unless
// `wide`.
std::string read_item(SunInfoItem item, bool wide = false) {
    for (const SunTimesItems& row : {sun_info_layout.sun_row, sun_info_layout.civil_row}) {
        if (item == row.first && !wide) return "\n" + read_step(sun_first_time_box(row)) + "\n";
    }
    return "\n" + read_step(sun_item_box(item)) + "\n";
}

// Everything the dialog computes, read in this order.
const SunInfoItem all_items[] = {sun_item_city,         sun_item_country,     sun_item_longitude,
                                 sun_item_latitude,     sun_item_sunrise,     sun_item_sunset,
                                 sun_item_day_length,   sun_item_civil_begin, sun_item_civil_end,
                                 sun_item_civil_length, sun_item_position,    sun_item_clock_line,
                                 sun_item_zone_line};
std::string read_all() {
    std::string s;
    for (SunInfoItem item : all_items) s += read_item(item);
    return s;
}

// A time of day as the dialog shows it.
std::string time_of(double hours) {
    return trim(format_deg_min(hours, ':', ' ') + 2);
}

double local(double ut, double zone) {
    const double v = ut + zone;
    return v >= 24.0 ? v - 24.0 : v;
}

// What the dialog should show for a city at a clock value, from the arithmetic functions.
struct Shown {
    std::vector<std::string> items;  // in the order of all_items
    double rise, set;                // local hours
    CalendarTime t;
};

Shown expected_for(int16_t index, int32_t clock_value) {
    const City& c = CityTable[index];
    Shown s{};
    clock_to_calendar(clock_value, s.t);
    s.t.dst = in_dst_period(s.t);
    int16_t applied = 0;
    const double zone = city_zone_offset(c, s.t.dst, applied);
    const auto Y = static_cast<int16_t>(s.t.year + 1900);
    const auto M = static_cast<int16_t>(s.t.month + 1);
    const int16_t D = s.t.day;
    const double lambda = -static_cast<double>(c.longitude);
    const double phi = static_cast<double>(c.latitude);

    auto row = [&](double altitude, int16_t upper, double& begin, double& end) {
        const double length = sun_day_length({Y, M, D}, {lambda, phi}, {altitude, upper != 0});
        const int16_t status =
            sun_rise_set({Y, M, D}, {lambda, phi}, {altitude, upper != 0}, begin, end);
        begin = local(begin, zone);
        end = local(end, zone);
        if (status == 0)
            return std::vector<std::string>{time_of(begin), time_of(end), time_of(length)};
        return std::vector<std::string>{status < 0 ? "Sun below horizon" : "Sun above horizon", "",
                                        ""};
    };

    std::string latlon[2] = {trim(format_deg_min(lambda, '\xF8', '\'')),
                             trim(format_deg_min(phi, '\xF8', '\''))};
    s.items = {c.name, city_country(index), latlon[0], latlon[1]};
    double civil_begin;
    double civil_end;
    for (const std::string& v : row(sun_rise_set_altitude, 1, s.rise, s.set)) s.items.push_back(v);
    for (const std::string& v : row(civil_twilight_altitude, 0, civil_begin, civil_end))
        s.items.push_back(v);

    const double d = calendar_day_number(s.t) - zone / 24.0;
    double ra;
    double dec;
    double r;
    sun_ra_dec(d, ra, dec, r);
    double altitude;
    double azimuth;
    sun_alt_az(ra, dec, {lambda, phi}, d, altitude, azimuth);
    std::string position = format_deg_min(azimuth, '\xF8', '\'');
    position += "  ";
    position += format_deg_min(altitude, '\xF8', '\'');
    s.items.push_back(trim(position));

    char line[80];
    format_clock_line(line, s.t);
    s.items.push_back(trim(line));
    s.items.push_back("");  // the zone line stays empty for the first seconds
    return s;
}

std::string clock_line_at(int32_t clock_value) {
    CalendarTime t{};
    clock_to_calendar(clock_value, t);
    t.dst = in_dst_period(t);
    char line[80];
    format_clock_line(line, t);
    return trim(line);
}

// Fills a part of the screen with a pattern standing for the list screen.
void draw_list_screen() {
    PalSetColor(pal_ink);
    PalSetRule(pal_rule_replace);
    PalText(5, 15, "From: Somewhere, Someland");
    for (int x = 0; x < 640; x += 7) PalLine(x, 0, 639 - x, 199);
    PalRect(100, 50, 300, 120, 1);
}

class SunInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        saved_tz_ = tz != nullptr ? tz : "";
        had_tz_ = tz != nullptr;
        fill_cities();
        reset_route_table();
    }
    void TearDown() override {
        if (had_tz_) {
            setenv("TZ", saved_tz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        reset_city_table();
        reset_route_table();
    }

    struct Run {
        std::vector<std::string> readout;
        std::vector<std::string> texts;  // every item's text as the dialog left it
        bool screen_restored = false;
        std::size_t steps_left = 0;
        int32_t start = 0;
    };

    // Shows the dialog with the script as its keyboard and the clock starting at `clock` (local
    // time of tz). The script must close the dialog: a script that runs out ends the process.
    Run run(int16_t selected, int16_t waypoint, int16_t focus, const char* clock,
            const std::string& script, const char* tz = "UTC") {
        Run result;
        setenv("TZ", tz, 1);
        tzset();
        int64_t ms = 0;
        EXPECT_TRUE(parse_clock_start(clock, ms)) << clock;
        result.start = static_cast<int32_t>(ms / 1000);
        const std::filesystem::path readout = dir_ / "readout.txt";
        std::filesystem::remove(readout);
        HeadlessBackend* raw = open_headless(script, ms, readout.string());
        if (raw == nullptr) return result;

        draw_list_screen();
        auto before = std::make_unique<Framebuffer>(pal_framebuffer());
        char text_buffer[80] = "";
        show_sun_info(selected, waypoint, focus, text_buffer);
        result.screen_restored =
            std::memcmp(before->pixel, pal_framebuffer().pixel, sizeof before->pixel) == 0;
        result.steps_left = raw->steps_left();
        for (int i = 0; i < sun_info_dialog.item_count; ++i) {
            char text[100];
            PalItemGet(&sun_info_dialog, i, 0, text, sizeof text);
            result.texts.emplace_back(text);
        }
        PalGraphicsExit();

        std::FILE* f = std::fopen(readout.c_str(), "rb");
        if (f != nullptr) {
            char line[256];
            while (std::fgets(line, sizeof line, f) != nullptr) {
                std::string s(line);
                if (!s.empty() && s.back() == '\n') s.pop_back();
                result.readout.push_back(trim(s));
            }
            std::fclose(f);
        }
        return result;
    }

    TempDir dir_;
    std::string saved_tz_;
    bool had_tz_ = false;
};

// ---- What the dialog shows, without a screen ------------------------------------------------

class SunInfoFiguresTest : public SunInfoTest {
  protected:
    // The clock value of a local time in the zone tz, which stays set for the test.
    static int32_t clock_at(const char* moment, const char* tz = "UTC") {
        setenv("TZ", tz, 1);
        tzset();
        int64_t ms = 0;
        EXPECT_TRUE(parse_clock_start(moment, ms)) << moment;
        return static_cast<int32_t>(ms / 1000);
    }
    // The place and the figures as the screen shows them, in the order of all_items; the zone
    // line is empty as at the opening (it waits for a key or a pause).
    static std::vector<std::string> shown_texts(int16_t city, int32_t clock_value) {
        const SunInfoPlace p = sun_info_place(city);
        const SunInfoFigures f = sun_info_figures(city, clock_value);
        return {p.city,
                p.country,
                trim(p.longitude),
                trim(p.latitude),
                trim(f.sun.first),
                trim(f.sun.second),
                trim(f.sun.length),
                trim(f.civil.first),
                trim(f.civil.second),
                trim(f.civil.length),
                trim(f.position),
                trim(f.clock_line),
                ""};
    }
};

TEST_F(SunInfoFiguresTest, PlaceAndFiguresAreThoseOfTheArithmetic) {
    const char* moments[] = {"1995-07-04 12:00:00", "1995-12-22 06:30:00", "2000-03-20 23:59:30"};
    for (int16_t city : {new_york, lima_south, kathmandu, equator_town, tromso}) {
        for (const char* moment : moments) {
            const int32_t t = clock_at(moment);
            EXPECT_EQ(shown_texts(city, t), expected_for(city, t).items)
                << CityTable[city].name << " " << moment;
        }
    }
}

TEST_F(SunInfoFiguresTest, ZoneLines) {
    const int32_t july = clock_at("1995-07-04 12:00:00");
    EXPECT_STREQ(sun_info_figures(new_york, july).zone_line, "Local Time = GMT -5.0 +1.0 (DST)");
    EXPECT_STREQ(sun_info_figures(lima_south, july).zone_line, "Local Time = GMT -5.0 +0.0 (ST)");
    EXPECT_STREQ(sun_info_figures(kathmandu, july).zone_line, "Local Time = GMT +5.8 +0.0 (ST)");
    // In January the southern rule applies its hour and the northern one does not.
    const int32_t january = clock_at("1995-01-10 12:00:00");
    EXPECT_STREQ(sun_info_figures(lima_south, january).zone_line,
                 "Local Time = GMT -5.0 +1.0 (DST)");
    EXPECT_STREQ(sun_info_figures(new_york, january).zone_line, "Local Time = GMT -5.0 +0.0 (ST)");
    EXPECT_STREQ(sun_info_figures(new_york, january).clock_line, "95/01/10 (Tue) 12:00:00 (ST)");
}

TEST_F(SunInfoFiguresTest, DaysWithoutSunriseOrSunsetShowTheMessageAlone) {
    const SunInfoFigures june = sun_info_figures(tromso, clock_at("1995-06-25 12:00:00"));
    EXPECT_GT(june.sun.status, 0);
    EXPECT_STREQ(june.sun.first, "Sun above horizon");
    EXPECT_STREQ(june.sun.second, "");
    EXPECT_STREQ(june.sun.length, "");
    EXPECT_STREQ(june.civil.first, "Sun above horizon");

    const SunInfoFigures december = sun_info_figures(tromso, clock_at("1995-12-22 12:00:00"));
    EXPECT_LT(december.sun.status, 0);
    EXPECT_STREQ(december.sun.first, "Sun below horizon");
    EXPECT_STREQ(december.sun.second, "");
    // Civil twilight still has times.
    EXPECT_EQ(december.civil.status, 0);
    EXPECT_NE(std::string(december.civil.first).find(':'), std::string::npos);
    EXPECT_NE(std::string(december.civil.length).find(':'), std::string::npos);
}

TEST_F(SunInfoFiguresTest, TheCityComesFromTheFocusedList) {
    WayPointTable table;
    table.waypoint_count = 2;
    table.waypoints[0] = WayPoint{kathmandu, 1.0f, 0.0f};
    table.waypoints[1] = WayPoint{boston, 2.0f, 0.0f};
    EXPECT_EQ(sun_info_city(new_york, 1, list_item_cities, table), new_york);
    EXPECT_EQ(sun_info_city(new_york, 1, list_item_waypoints, table), boston);
    EXPECT_EQ(sun_info_city(tromso, 0, list_item_waypoints, table), kathmandu);
    EXPECT_EQ(sun_info_city(tromso, 1, list_item_delta, table), tromso);
    EXPECT_EQ(sun_info_city(tromso, -1, list_item_waypoints, table), tromso);
    EXPECT_EQ(sun_info_city(tromso, 2, list_item_waypoints, table), tromso);  // past the end
    table.waypoint_count = 0;
    EXPECT_EQ(sun_info_city(tromso, 0, list_item_waypoints, table), tromso);
}

TEST_F(SunInfoFiguresTest, EachStepButtonMovesByItsStep) {
    ASSERT_EQ(sun_info_dialog.item_count, sun_item_count);
    struct Case {
        SunInfoItem item;
        const char* label;
        int64_t seconds;
    };
    const Case cases[] = {
        {sun_item_year_forward, "+y", 31536000},    {sun_item_year_back, "-y", -31536000},
        {sun_item_month_forward, "+m", 2592000},    {sun_item_month_back, "-m", -2592000},
        {sun_item_week_forward, "+w", 604800},      {sun_item_week_back, "-w", -604800},
        {sun_item_day_forward, "+d", 86400},        {sun_item_day_back, "-d", -86400},
        {sun_item_hour_forward, "+h", 3600},        {sun_item_hour_back, "-h", -3600},
        {sun_item_five_minutes_forward, "+m", 300}, {sun_item_five_minutes_back, "-m", -300},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(sun_info_dialog.items[c.item].label, c.label) << c.item;
        EXPECT_EQ(sun_info_step_seconds(c.item), c.seconds) << c.label;
    }
    EXPECT_STREQ(sun_info_dialog.items[sun_item_close].label, "Close");
    EXPECT_STREQ(sun_info_dialog.items[sun_item_rise_set].label, "R/S");
    EXPECT_STREQ(sun_info_dialog.items[sun_item_now].label, "Now");
    for (int other : {int{sun_item_close}, int{sun_item_rise_set}, int{sun_item_now},
                      int{sun_item_city}, dlg_cancel, dlg_quit, int{sun_item_count}})
        EXPECT_EQ(sun_info_step_seconds(other), 0) << other;
}

TEST_F(SunInfoFiguresTest, RiseSetGoesToTheMiddleOfTheDayThenSunsetThenSunrise) {
    const int32_t start = clock_at("1995-06-21 03:00:00");
    const SunInfoFigures day = sun_info_figures(rs_town, start);
    const int32_t midnight = start - 3 * 3600;
    const int32_t rise = midnight + static_cast<int32_t>(day.rise * 3600);
    const int32_t set = midnight + static_cast<int32_t>(day.set * 3600);
    const auto middle = static_cast<int32_t>((int64_t{rise} + set) / 2);
    // R/S goes by the figures shown for the moment it is pressed at.
    auto target = [](int32_t t) {
        return sun_info_rise_set_target(sun_info_figures(rs_town, t), t);
    };
    EXPECT_EQ(target(start), middle);
    EXPECT_EQ(target(middle), set);
    EXPECT_EQ(target(set), rise);
    // Five minutes either side of the events.
    EXPECT_EQ(target(rise + 299), middle);
    EXPECT_EQ(target(rise + 300), set);
    EXPECT_EQ(target(set - 300), set);
    EXPECT_EQ(target(set - 299), rise);
}

TEST_F(SunInfoFiguresTest, RiseSetLeavesTheMomentForTimesOutOfRange) {
    const int32_t start = clock_at("1995-06-21 03:00:00");
    SunInfoFigures f = sun_info_figures(rs_town, start);
    f.rise = std::nan("");
    EXPECT_EQ(sun_info_rise_set_target(f, start), start);
    // A sunset a million hours on: the midpoint lies past the end of the clock.
    f = sun_info_figures(rs_town, start);
    f.set = 1e6;
    EXPECT_EQ(sun_info_rise_set_target(f, start), start);
}

// ---- The dialog on the screen ---------------------------------------------------------------

TEST_F(SunInfoTest, OpensWithTheFiguresOfTheArithmetic) {
    const char* moments[] = {"1995-07-04 12:00:00", "1995-12-22 06:30:00", "2000-03-20 23:59:30"};
    for (int16_t city : {new_york, lima_south, kathmandu, equator_town}) {
        for (const char* moment : moments) {
            const Run r = run(city, -1, 0, moment, read_all() + "Esc");
            const Shown expected = expected_for(city, r.start);
            EXPECT_EQ(r.readout, expected.items) << CityTable[city].name << " " << moment;
            EXPECT_TRUE(r.screen_restored);
        }
    }
}

TEST_F(SunInfoTest, CityComesFromTheFocusedList) {
    route.waypoint_count = 2;
    route.waypoints[0] = WayPoint{kathmandu, 1.0f, 0.0f};
    route.waypoints[1] = WayPoint{boston, 2.0f, 0.0f};
    const std::string script = read_item(sun_item_city) + read_item(sun_item_country) + "Esc";
    struct Case {
        int16_t selected, waypoint, focus;
        const char* city;
        const char* country;
    };
    const Case cases[] = {
        {new_york, 1, list_item_cities, "New York", "USA"},      // Cities focused
        {new_york, 1, list_item_waypoints, "Boston", "USA"},     // Way Points focused
        {tromso, 0, list_item_waypoints, "Kathmandu", "Nepal"},  //
        {tromso, 1, list_item_delta, "Tromso", "Norway"},        // the tolerance field
        {tromso, -1, list_item_waypoints, "Tromso", "Norway"},   // no way point selected
    };
    for (const Case& c : cases) {
        const Run r = run(c.selected, c.waypoint, c.focus, "1995-07-04 12:00:00", script);
        EXPECT_EQ(r.readout, (std::vector<std::string>{c.city, c.country})) << c.city;
    }
    // An empty Way Points list with the focus: the selected city.
    route.waypoint_count = 0;
    const Run r = run(tromso, 0, list_item_waypoints, "1995-07-04 12:00:00", script);
    EXPECT_EQ(r.readout, (std::vector<std::string>{"Tromso", "Norway"}));
}

TEST_F(SunInfoTest, NoCitySelectedShowsNothing) {
    // A read of the top of the dialog's place: nothing was drawn there.
    const TextBox top{sun_info_left(), sun_info_layout.top, 500};
    const Run r = run(-1, -1, 0, "1995-07-04 12:00:00", read_step(top) + "Esc");
    EXPECT_TRUE(r.screen_restored);
    EXPECT_EQ(r.steps_left, 2u);  // not a key was asked for
    EXPECT_TRUE(r.readout.empty());
}

TEST_F(SunInfoTest, ZoneLinesAndTheClockLinesFlag) {
    struct Case {
        int16_t city;
        const char* zone_line;
        double zone;
        const char* clock_line;
    };
    const Case cases[] = {
        {new_york, "Local Time = GMT -5.0 +1.0 (DST)", -4.0, "95/07/04 (Tue) 12:00:00 (DST)"},
        {lima_south, "Local Time = GMT -5.0 +0.0 (ST)", -5.0, "95/07/04 (Tue) 12:00:00 (DST)"},
        {kathmandu, "Local Time = GMT +5.8 +0.0 (ST)", 5.75, "95/07/04 (Tue) 12:00:00 (DST)"},
    };
    for (const Case& c : cases) {
        const Run r = run(c.city, -1, 0, "1995-07-04 12:00:00",
                          read_item(sun_item_clock_line) + read_item(sun_item_sunrise) +
                              read_item(sun_item_sunset) + "wait 3000\n" +
                              read_item(sun_item_zone_line) + "Esc");
        ASSERT_EQ(r.readout.size(), 4u);
        EXPECT_EQ(r.readout[0], c.clock_line);
        EXPECT_EQ(r.readout[3], c.zone_line);
        // The times are those of GMT plus the offset in force.
        const City& city = CityTable[c.city];
        double rise;
        double set;
        sun_rise_set({1995, 7, 4},
                     {-static_cast<double>(city.longitude), static_cast<double>(city.latitude)},
                     {sun_rise_set_altitude, true}, rise, set);
        EXPECT_EQ(r.readout[1], time_of(local(rise, c.zone))) << city.name;
    }
    // In January the southern rule applies its hour and the northern one does not.
    const Run jan = run(lima_south, -1, 0, "1995-01-10 12:00:00",
                        "wait 3000\n" + read_item(sun_item_zone_line) + "Esc");
    EXPECT_EQ(jan.readout, (std::vector<std::string>{"Local Time = GMT -5.0 +1.0 (DST)"}));
    const Run jan_n =
        run(new_york, -1, 0, "1995-01-10 12:00:00",
            read_item(sun_item_clock_line) + "wait 3000\n" + read_item(sun_item_zone_line) + "Esc");
    EXPECT_EQ(jan_n.readout, (std::vector<std::string>{"95/01/10 (Tue) 12:00:00 (ST)",
                                                       "Local Time = GMT -5.0 +0.0 (ST)"}));
}

TEST_F(SunInfoTest, PolarDaysAndNights) {
    // The message covers the places of the sunset and the day length, which are empty.
    const std::string script = read_item(sun_item_sunrise, true) + read_item(sun_item_civil_begin) +
                               read_item(sun_item_civil_end) + read_item(sun_item_civil_length) +
                               read_item(sun_item_civil_begin, true) + "Esc";
    const Run june = run(tromso, -1, 0, "1995-06-25 12:00:00", script);
    ASSERT_EQ(june.readout.size(), 5u);
    EXPECT_EQ(june.readout[0], "Sun above horizon");
    EXPECT_EQ(june.texts[sun_item_sunset], "");
    EXPECT_EQ(june.texts[sun_item_day_length], "");
    EXPECT_EQ(june.readout[4], "Sun above horizon");

    const Run december = run(tromso, -1, 0, "1995-12-22 12:00:00", script);
    const Shown expected = expected_for(tromso, december.start);
    ASSERT_EQ(december.readout.size(), 5u);
    EXPECT_EQ(december.readout[0], "Sun below horizon");
    EXPECT_EQ(december.texts[sun_item_sunrise], "Sun below horizon");
    EXPECT_EQ(december.texts[sun_item_sunset], "");
    EXPECT_EQ(december.texts[sun_item_day_length], "");
    // Civil twilight still has times.
    EXPECT_EQ(december.readout[1], expected.items[7]);
    EXPECT_EQ(december.readout[2], expected.items[8]);
    EXPECT_EQ(december.readout[3], expected.items[9]);
    EXPECT_NE(december.readout[1].find(':'), std::string::npos);

    // From polar night to a normal day in one dialog: the wide message is replaced by three
    // times (+m three times: 1996-03-21).
    const Run later = run(tromso, -1, 0, "1995-12-22 12:00:00",
                          read_item(sun_item_sunrise, true) + "Tab Tab Tab Tab Space Space Space" +
                              read_item(sun_item_sunrise) + read_item(sun_item_sunset) +
                              read_item(sun_item_day_length) + "Esc");
    const Shown feb = expected_for(tromso, later.start + 3 * 2592000);
    ASSERT_EQ(later.readout.size(), 4u);
    EXPECT_EQ(later.readout[0], "Sun below horizon");
    EXPECT_EQ(later.readout[1], feb.items[4]);
    EXPECT_EQ(later.readout[2], feb.items[5]);
    EXPECT_EQ(later.readout[3], feb.items[6]);
}

TEST_F(SunInfoTest, TimesFoldedOnceAndNegativeKept) {
    // 40 N 75 W at GMT+0 in June: the sunset falls after midnight local time.
    const Run r = run(late_set, -1, 0, "1995-06-21 12:00:00", read_item(sun_item_sunset) + "Esc");
    double rise;
    double set;
    sun_rise_set({1995, 6, 21}, {-75.0, 40.0}, {sun_rise_set_altitude, true}, rise, set);
    ASSERT_GE(set, 24.0);
    EXPECT_EQ(r.readout, (std::vector<std::string>{time_of(set - 24.0)}));
    EXPECT_EQ(r.readout[0].rfind(" 0:", 0), 0u);

    // On the equator at GMT-6.5 the sunrise falls before local midnight.
    const Run e =
        run(early_rise, -1, 0, "1995-03-21 12:00:00", read_item(sun_item_sunrise) + "Esc");
    sun_rise_set({1995, 3, 21}, {0.0, 0.0}, {sun_rise_set_altitude, true}, rise, set);
    EXPECT_LT(rise - 6.5, 0.0);
    EXPECT_EQ(e.readout, (std::vector<std::string>{time_of(rise - 6.5)}));
    EXPECT_EQ(e.readout[0].rfind("-0:", 0), 0u);
}

TEST_F(SunInfoTest, Coordinates) {
    const Run ny = run(new_york, -1, 0, "1995-06-21 12:00:00",
                       read_item(sun_item_longitude) + read_item(sun_item_latitude) + "Esc");
    EXPECT_EQ(ny.readout, (std::vector<std::string>{" -74\xF8"
                                                    "00'",
                                                    "  40\xF8"
                                                    "42'"}));
    const Run eq =
        run(equator_town, -1, 0, "1995-06-21 12:00:00", read_item(sun_item_latitude) + "Esc");
    EXPECT_EQ(eq.readout, (std::vector<std::string>{"  -0\xF8"
                                                    "30'"}));
}

TEST_F(SunInfoTest, StepButtons) {
    // Focus starts on the first label; Tab reaches Close, then walks +y, -y, +m, -m, +w, -w,
    // +d, -d, +h, -h, +5m, -5m.
    const Run r = run(new_york, -1, 0, "1995-06-15 12:00:00",
                      "Tab Tab Space" + read_item(sun_item_clock_line) + "Tab Space" +
                          read_item(sun_item_clock_line) +  // +y -y
                          "Tab Space" + read_item(sun_item_clock_line) + "Tab Space" +
                          read_item(sun_item_clock_line) +  // +m -m
                          "Tab Space" + read_item(sun_item_clock_line) + "Tab Space" +
                          read_item(sun_item_clock_line) +  // +w -w
                          "Tab Space" + read_item(sun_item_clock_line) + "Tab Space" +
                          read_item(sun_item_clock_line) +  // +d -d
                          "Tab Space" + read_item(sun_item_clock_line) + "Tab Space" +
                          read_item(sun_item_clock_line) +  // +h -h
                          "Tab Space" + read_item(sun_item_clock_line) + "Tab Space" +
                          read_item(sun_item_clock_line) +  // +5m -5m
                          "Esc");
    const int32_t t0 = r.start;
    const int32_t steps[] = {31536000, 2592000, 604800, 86400, 3600, 300};
    std::vector<std::string> expected;
    for (int32_t step : steps) {
        expected.push_back(clock_line_at(t0 + step));
        expected.push_back(clock_line_at(t0));
    }
    EXPECT_EQ(r.readout, expected);
    EXPECT_EQ(r.readout[0], "96/06/14 (Fri) 12:00:00 (DST)");  // 1996 is a leap year
}

TEST_F(SunInfoTest, YearAndMonthStepsAreFixedSeconds) {
    const Run y = run(new_york, -1, 0, "1996-01-01 00:00:00",
                      "Tab Tab Space" + read_item(sun_item_clock_line) + "Esc");
    EXPECT_EQ(y.readout, (std::vector<std::string>{"96/12/31 (Tue)  0:00:00 (ST)"}));
    const Run m = run(new_york, -1, 0, "1995-01-31 00:00:00",
                      "Tab Tab Tab Tab Space" + read_item(sun_item_clock_line) + "Esc");
    EXPECT_EQ(m.readout, (std::vector<std::string>{"95/03/02 (Thu)  0:00:00 (ST)"}));
}

TEST_F(SunInfoTest, RiseSetCyclesMidpointSunsetSunrise) {
    // In 2037 sunrise and sunset added up pass the 32-bit range, yet the midpoint is right.
    for (const char* moment : {"1995-06-21 03:00:00", "2037-06-21 03:00:00"}) {
        // Shift-Tab twice from Close reaches R/S.
        const Run r =
            run(rs_town, -1, 0, moment,
                "ShiftTab ShiftTab Space" + read_item(sun_item_clock_line) + "Space" +
                    read_item(sun_item_clock_line) + "Space" + read_item(sun_item_clock_line) +
                    "Space" + read_item(sun_item_clock_line) + "Esc");
        const Shown day = expected_for(rs_town, r.start);
        ASSERT_GT(day.rise, 3.0 + 5.0 / 60);
        const int32_t midnight = r.start - 3 * 3600;
        const int32_t rise = midnight + static_cast<int32_t>(day.rise * 3600);
        const int32_t set = midnight + static_cast<int32_t>(day.set * 3600);
        const auto middle = static_cast<int32_t>((int64_t{rise} + set) / 2);
        EXPECT_EQ(r.readout, (std::vector<std::string>{clock_line_at(middle), clock_line_at(set),
                                                       clock_line_at(rise), clock_line_at(middle)}))
            << moment;
    }
}

TEST_F(SunInfoTest, ZoneLineAfterTwoSecondsOrAKey) {
    const Run idle =
        run(new_york, -1, 0, "1995-07-04 12:00:00",
            read_item(sun_item_zone_line) + "wait 1900\n" + read_item(sun_item_zone_line) +
                "wait 1200\n" + read_item(sun_item_zone_line) + "Esc");
    EXPECT_EQ(idle.readout, (std::vector<std::string>{"", "", "Local Time = GMT -5.0 +1.0 (DST)"}));
    // Tab only moves the focus, yet it is a key: the zone line comes at once.
    const Run key =
        run(new_york, -1, 0, "1995-07-04 12:00:00",
            read_item(sun_item_zone_line) + "Tab" + read_item(sun_item_zone_line) + "Esc");
    EXPECT_EQ(key.readout, (std::vector<std::string>{"", "Local Time = GMT -5.0 +1.0 (DST)"}));
}

TEST_F(SunInfoTest, RiseSetAtFiveMinutesFromSunriseAndSunset) {
    // Exactly 5 minutes after sunrise no longer counts as before sunrise, and exactly 5 minutes
    // before sunset still counts as before sunset: both go to sunset. From R/S, two Shift-Tabs
    // reach the 5-minute step forward and one the step back.
    const std::string rs = "Space";
    const Run r = run(
        rs_town, -1, 0, "1995-06-21 03:00:00",
        "ShiftTab ShiftTab " + rs + " " + rs + " " + rs + read_item(sun_item_clock_line) +  // rise
            "ShiftTab ShiftTab Space" + read_item(sun_item_clock_line) +  // rise + 5 min
            "Tab Tab " + rs + read_item(sun_item_clock_line) +            // R/S: sunset
            "ShiftTab Space" + read_item(sun_item_clock_line) +           // sunset - 5 min
            "Tab " + rs + read_item(sun_item_clock_line) +                // R/S: sunset
            "Esc");
    const Shown day = expected_for(rs_town, r.start);
    const int32_t midnight = r.start - 3 * 3600;
    const int32_t rise = midnight + static_cast<int32_t>(day.rise * 3600);
    const int32_t set = midnight + static_cast<int32_t>(day.set * 3600);
    EXPECT_EQ(r.readout, (std::vector<std::string>{clock_line_at(rise), clock_line_at(rise + 300),
                                                   clock_line_at(set), clock_line_at(set - 300),
                                                   clock_line_at(set)}));
}

TEST_F(SunInfoTest, StandsStillUntilMoreThanTwoSecondsAfterAKey) {
    // The clock counts whole seconds: the zone line and the following start only once it is 3
    // ahead of the last key (or of the opening), never at 2. ShiftTab from Close reaches Now.
    const std::string both = read_item(sun_item_zone_line) + read_item(sun_item_clock_line);
    const Run r =
        run(new_york, -1, 0, "1995-07-04 12:00:00",
            "wait 2950\n" + both + "wait 100\n" + both + "wait 2000\n" + "ShiftTab Space" + both +
                "wait 2900\n" + both + "wait 200\n" + both + "Esc");
    const std::string zone = "Local Time = GMT -5.0 +1.0 (DST)";
    const int32_t t = r.start;
    EXPECT_EQ(r.readout,
              (std::vector<std::string>{"", clock_line_at(t),           // 2.95 s: still the opening
                                        zone, clock_line_at(t + 3),     // 3.05 s: following
                                        zone, clock_line_at(t + 5),     // Now pressed at 5.05 s
                                        zone, clock_line_at(t + 5),     // 7.95 s: standing
                                        zone, clock_line_at(t + 8)}));  // 8.15 s: following again
}

TEST_F(SunInfoTest, StepsStopAtTheEndOfTheClockRange) {
    // The 32-bit clock ends in January 2038: a year step from June 2037 would wrap round to
    // 1901, so the shown moment stays; the step back still works.
    const Run r = run(new_york, -1, 0, "2037-06-01 12:00:00",
                      "Tab Tab Space" + read_item(sun_item_clock_line) + "Tab Space" +
                          read_item(sun_item_clock_line) + "Esc");
    EXPECT_EQ(r.readout, (std::vector<std::string>{"137/06/01 (Mon) 12:00:00 (DST)",
                                                   "136/06/01 (Sun) 12:00:00 (DST)"}));
}

TEST_F(SunInfoTest, FollowsTheClockAndNowReturnsToIt) {
    const std::string to_plus_day = "Tab Tab Tab Tab Tab Tab Tab Tab Space";  // +d
    const std::string to_now = "Tab Tab Tab Tab Tab Tab Tab Space";           // -d ... Now
    const Run r = run(new_york, -1, 0, "1995-06-15 12:00:00",
                      "wait 4000\n" + read_item(sun_item_clock_line) + to_plus_day +
                          read_item(sun_item_clock_line) + "wait 5000\n" +
                          read_item(sun_item_clock_line) + to_now + read_item(sun_item_clock_line) +
                          "wait 4000\n" + read_item(sun_item_clock_line) + "Esc");
    ASSERT_EQ(r.readout.size(), 5u);
    // Following: after 4 seconds the clock line has moved on by 3 to 4 seconds.
    const std::string following = r.readout[0];
    EXPECT_TRUE(following == clock_line_at(r.start + 3) || following == clock_line_at(r.start + 4))
        << following;
    // Stepped a day: it stays where the button put it.
    EXPECT_EQ(r.readout[1].substr(0, 8), "95/06/16");
    EXPECT_EQ(r.readout[2], r.readout[1]);
    // Now: the present, standing for 2 seconds, then following again.
    EXPECT_TRUE(r.readout[3] == clock_line_at(r.start + 9) ||
                r.readout[3] == clock_line_at(r.start + 8))
        << r.readout[3];
    EXPECT_TRUE(r.readout[4] == clock_line_at(r.start + 12) ||
                r.readout[4] == clock_line_at(r.start + 13))
        << r.readout[4];
}

TEST_F(SunInfoTest, EveryCloseKeyRestoresTheScreen) {
    // The focus is on the first label at opening: Space does nothing and Enter only moves the
    // focus to Close, which a second Enter (or Space) presses.
    const char* closers[] = {"Esc",
                             "F9",
                             "F10",
                             "Tab Space",
                             "Enter Enter",
                             "Space Enter Space",
                             "Tab Tab ShiftTab Enter"};
    for (const char* closer : closers) {
        const Run r = run(new_york, -1, 0, "1995-07-04 12:00:00", std::string(closer) + " F1");
        EXPECT_TRUE(r.screen_restored) << closer;
        EXPECT_EQ(r.steps_left, 1u) << closer;  // the F1 after it is left for the list
    }
    // After stepping and waiting the screen still comes back.
    const Run r = run(new_york, -1, 0, "1995-07-04 12:00:00", "Tab Tab Space wait 3500 Esc");
    EXPECT_TRUE(r.screen_restored);
}

TEST_F(SunInfoTest, GoldenPictureOfTheOpenDialog) {
    const std::filesystem::path shot = dir_ / "sun_info.png";
    run(new_york, -1, 0, "1995-07-04 12:00:00", "Tab Tab shot " + shot.string() + "\nEsc");
    EXPECT_TRUE(png_matches_golden(
        shot, std::filesystem::path(ORBISTO_TEST_DATA_DIR) / "sun" / "sun_info.png"));
}

// Through the real program: list mode, search, F7, a step, Esc back to the list, F10.
TEST(SunInfoEndToEnd, FromListMode) {
    const char* old_tz = std::getenv("TZ");
    const std::string saved_tz = old_tz != nullptr ? old_tz : "";
    reset_city_table();
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(ORBISTO_DATA_DIR);
    const int count = load_world_cities(0);
    std::filesystem::current_path(here);
    int paris = -1;
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(CityTable[i].name, "Paris") == 0 &&
            std::strcmp(city_country(i), "France") == 0)
            paris = i;
    }
    ASSERT_GE(paris, 0);

    RunOptions options;
    options.keys = "F8 \"paris\" F7 " + read_item(sun_item_city) + read_item(sun_item_country) +
                   read_item(sun_item_clock_line) + read_item(sun_item_sunrise) + "Tab Tab Space" +
                   read_item(sun_item_clock_line) + "Esc" +
                   read_step(route_report_layout.from_line) + "F10";
    options.env = {{"TZ", "Europe/Paris"}, {"ORBISTO_CLOCK", "2024-06-15 12:00:00"}};
    const RunResult result = run_orbisto(options);
    ASSERT_EQ(result.status, 0) << result.err;

    setenv("TZ", "Europe/Paris", 1);
    tzset();
    int64_t ms = 0;
    ASSERT_TRUE(parse_clock_start("2024-06-15 12:00:00", ms));
    const auto start = static_cast<int32_t>(ms / 1000);
    const Shown shown = expected_for(static_cast<int16_t>(paris), start);
    const std::vector<std::string> expected = {"Paris",
                                               "France",
                                               "124/06/15 (Sat) 12:00:00 (DST)",
                                               shown.items[4],
                                               clock_line_at(start + 31536000),
                                               "From:"};
    if (old_tz != nullptr) {
        setenv("TZ", saved_tz.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    reset_city_table();
    EXPECT_EQ(result.readout, expected);
}

}  // namespace
