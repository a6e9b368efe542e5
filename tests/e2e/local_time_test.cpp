// A local time given to the clock (ORBISTO_CLOCK) or to the answers (--at) is one instant even
// where the zone's clocks are put back or forward: the hour that occurs twice is read as its first
// occurrence (summer time, the earlier instant), and a time the clocks skip is read an hour on.
// Each case steps from the moment given, so that the instant chosen shows in what comes after it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "e2e/e2e_fixture.h"
#include "support/sun_boxes.h"

namespace {

using nlohmann::json;

struct LocalTimeCase {
    const char* zone;
    const char* given;
    const char* shown;      // the local time the moment is read as
    const char* next_day;   // 24 hours later, local time
    const char* next_year;  // the Sun Info clock line after +y (365 days later)
};

// 2021-10-31 02:30 in Berlin is 00:30 UTC (summer time) or 01:30 UTC (standard time): the first,
// 24 hours on, is 01:30 of standard time, and 365 days on (2022-10-31, after that year's change)
// 01:30 too. 2021-03-28 02:30 does not exist there: it is read as 03:30 summer time (01:30 UTC).
// New York's repeated hour is 01:00-02:00 on 2021-11-07 (05:30 or 06:30 UTC for 01:30).
const LocalTimeCase cases[] = {
    {"Europe/Berlin", "2021-10-31 02:30:00", "2021-10-31T02:30:00", "2021-11-01T01:30:00",
     "122/10/31 (Mon)  1:30:00 (ST)"},
    {"Europe/Berlin", "2021-03-28 02:30:00", "2021-03-28T03:30:00", "2021-03-29T03:30:00",
     "122/03/28 (Mon)  3:30:00 (ST)"},
    {"Europe/Berlin", "2021-10-31 03:30:00", "2021-10-31T03:30:00", "2021-11-01T03:30:00",
     "122/10/31 (Mon)  3:30:00 (ST)"},
    {"America/New_York", "2021-11-07 01:30:00", "2021-11-07T01:30:00", "2021-11-08T00:30:00",
     "122/11/07 (Mon)  0:30:00 (ST)"},
};

TEST(LocalTime, TheRepeatedHourIsItsFirstOccurrenceInTheAnswersAndOnTheScreen) {
    for (const LocalTimeCase& c : cases) {
        RunOptions options;
        options.arguments = {"sun", "#0", "--at", c.given, "--days", "2", "--json"};
        options.env = {{"TZ", c.zone}};
        const RunResult r = run_orbisto(options);
        ASSERT_EQ(r.status, 0) << r.err;
        const json days = json::parse(r.out).at("days");
        EXPECT_EQ(days.at(0).at("local_time"), c.shown) << c.zone << " " << c.given;
        EXPECT_EQ(days.at(1).at("local_time"), c.next_day) << c.zone << " " << c.given;

        // Sun Info of the first city, then +y (the second item the focus reaches from the first).
        const std::string keys =
            "F8 Home F7 Tab Tab Space" + read_step(sun_item_box(sun_item_clock_line)) + "Esc F10";
        const RunResult screen = run_script(keys, {{"TZ", c.zone}, {"ORBISTO_CLOCK", c.given}});
        ASSERT_EQ(screen.status, 0) << screen.err;
        ASSERT_EQ(screen.readout.size(), 1u);
        EXPECT_EQ(screen.readout[0], c.next_year) << c.zone << " " << c.given;
    }
}

}  // namespace
