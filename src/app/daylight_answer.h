// `orbisto daylight`: where the Sun stands overhead at a moment and whether each of some cities
// has day, civil twilight or night then, as text or JSON. The answer's figures come from
// sun/daylight.h, the ones the map's day-and-night overlay draws.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sun/daylight.h"

// The cities asked about when none is named, as the city argument of the other answers names
// them; those the table lacks are left out.
extern const char* const daylight_default_cities[8];

// One city of the answer: its label, its place, and the fields JSON gives for a city.
struct DaylightCity {
    std::string name;     // UTF-8
    std::string country;  // UTF-8
    double latitude;      // north positive
    double longitude;     // EAST positive
    nlohmann::json fields;
};

struct DaylightAnswer {
    int32_t moment;  // clock seconds
    SubsolarPoint sun;
    struct Row {
        const DaylightCity* city;
        double altitude;  // degrees, the Sun's centre
        DayPhase phase;
    };
    std::vector<Row> rows;
};

// The answer for the cities at the clock moment.
DaylightAnswer daylight_answer(int32_t moment, const std::vector<DaylightCity>& cities);
// Aligned text: the moment in UTC and local time, the subsolar point, a line per city.
std::string daylight_answer_text(const DaylightAnswer& answer);
nlohmann::json daylight_answer_json(const DaylightAnswer& answer);
