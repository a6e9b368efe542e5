/*
 * Works out how high the Sun stands over each given city at one moment and lays the result out as
 * a table or as JSON. daylight_answer finds the subsolar point once and derives every row from it;
 * the two formatters only read the answer. Rows point into the caller's city list, which must
 * therefore stay alive and unmoved until the formatting is done.
 */
#include "app/daylight_answer.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/host/clock.h"

// The size is fixed in the header too; with fewer names the remaining entries would be null
// pointers.
const char* const daylight_default_cities[8] = {
    "London, United Kingdom", "Cairo",    "New Delhi",   "Tokyo", "Sydney",
    "Rio de Janeiro",         "New York", "Los Angeles",
};

namespace {

// Moment counts seconds from 1970 in UTC, so 0 gives 1970-01-01T00:00:00Z.
std::string utc_text(int32_t moment) {
    const std::time_t t = moment;
    std::tm utc{};
    if (gmtime_r(&t, &utc) == nullptr) return "?";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string local_text(int32_t moment) {
    std::tm local{};
    if (!pal_local_time(moment, local)) return "?";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// "23.4 N" / "1.6 W": the way a person reads a place.
std::string angle_text(double value, char positive, char negative) {
    // The letter carries the sign, chosen before rounding: -1.6 with E and W gives "1.6 W", and
    // exactly 0 takes the positive letter.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %c", std::fabs(value), value < 0 ? negative : positive);
    return text;
}

// A label cut or padded to width characters of UTF-8 (a character is a lead byte).
std::string padded(const std::string& text, std::size_t width) {
    std::size_t characters = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. "São Paulo" is 10 bytes
    // but 9 characters, so width 40 adds 31 spaces.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) ++characters;
    std::string out = text;
    if (characters < width) out.append(width - characters, ' ');
    return out;
}

}  // namespace

DaylightAnswer daylight_answer(int32_t moment, const std::vector<DaylightCity>& cities) {
    DaylightAnswer answer{moment, subsolar_point(clock_day_number(moment)), {}};
    // The reference matters: a copy in the loop would leave each row pointing at a dead object. No
    // cities gives no rows, but the Sun's place is still filled in.
    for (const DaylightCity& c : cities)
        answer.rows.push_back({&c, sun_altitude_from(answer.sun, c.latitude, c.longitude),
                               day_phase_at(answer.sun, c.latitude, c.longitude)});
    return answer;
}

std::string daylight_answer_text(const DaylightAnswer& answer) {
    std::string out =
        "Time     : " + utc_text(answer.moment) + " (local " + local_text(answer.moment) + ")\n";
    out += "Sun over : " + angle_text(answer.sun.latitude, 'N', 'S') + ", " +
           angle_text(answer.sun.longitude, 'E', 'W') + "\n\n";
    out += padded("City", 40) + "Altitude  Phase\n";
    for (const DaylightAnswer::Row& r : answer.rows) {
        char figures[48];
        // Seven columns and three spaces match the ten characters of "Altitude  ", which puts the
        // phase under its heading.
        std::snprintf(figures, sizeof figures, "%7.1f   %s\n", r.altitude, day_phase_name(r.phase));
        out += padded(r.city->name + ", " + r.city->country, 40) + figures;
    }
    return out;
}

nlohmann::json daylight_answer_json(const DaylightAnswer& answer) {
    nlohmann::json cities = nlohmann::json::array();
    for (const DaylightAnswer::Row& r : answer.rows) {
        // A copy, so the two added keys do not reach the caller's city.
        nlohmann::json item = r.city->fields;
        // Unrounded, unlike the table's one decimal.
        item["sun_altitude_deg"] = r.altitude;
        item["phase"] = day_phase_name(r.phase);
        cities.push_back(item);
    }
    return nlohmann::json{{"utc_time", utc_text(answer.moment)},
                          {"local_time", local_text(answer.moment)},
                          {"subsolar",
                           {{"latitude_deg_north", answer.sun.latitude},
                            {"longitude_deg_east", answer.sun.longitude}}},
                          {"cities", cities}};
}
