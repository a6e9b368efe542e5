// Fills CityTable slots directly for tests: every city is its own country holder unless told.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cities/city_table.h"

namespace fixture {

inline char* copy_text(const char* text) {
    if (text == nullptr) return nullptr;
    char* p = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(p, text);
    return p;
}

// Latitude north positive, longitude WEST positive, as the table stores them.
inline void put_city(int index, const char* name, float latitude, float longitude,
                     float gmt_offset = 0.0f, char dst_rule = 'x', const char* country = "Testland",
                     int country_index = -1) {
    City& c = CityTable[index];
    std::free(c.name);
    std::free(c.country_name);
    c.name = copy_text(name);
    c.latitude = latitude;
    c.longitude = longitude;
    c.gmt_offset = gmt_offset;
    c.dst_rule = dst_rule;
    c.country_index = static_cast<int16_t>(country_index < 0 ? index : country_index);
    c.country_name = country_index < 0 ? copy_text(country) : nullptr;
}

}  // namespace fixture
