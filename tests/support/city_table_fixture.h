// Fills CityTable slots directly for tests, as the readers would leave them: heap copies of the
// names, and every city its own country holder unless told to belong to another one.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "cities/city_table.h"

namespace fixture {

inline char* copy_text(const char* text) {
    if (text == nullptr) return nullptr;
    char* p = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(p, text);
    return p;
}

// Latitude north positive, longitude WEST positive, as the table stores them. With a negative
// country_index the city holds its own country (named `country`); otherwise it belongs to the
// holder at country_index and `country` is not used.
inline void put_city(int index, const char* name, float latitude, float longitude,
                     float gmt_offset = 0.0f, char dst_rule = 'x', const char* country = "Testland",
                     int country_index = -1) {
    city_names_changed();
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

// One row of a test table: a holder of its country (holder -1, country its name) or a city of
// the holder at row `holder` (country null).
struct CityRow {
    const char* name;
    const char* country;
    float latitude = 0.0f;
    float longitude = 0.0f;  // west positive
    int holder = -1;
    float gmt_offset = 0.0f;
    char dst_rule = 'x';
};

// Empties the table and fills it from slot 0 with the rows; returns how many there are.
template <typename Rows>
int16_t fill_city_table(const Rows& rows) {
    reset_city_table();
    int16_t index = 0;
    for (const CityRow& row : rows) {
        put_city(index, row.name, row.latitude, row.longitude, row.gmt_offset, row.dst_rule,
                 row.country, row.holder);
        ++index;
    }
    return index;
}

inline int16_t fill_city_table(std::initializer_list<CityRow> rows) {
    return fill_city_table<std::initializer_list<CityRow>>(rows);
}

}  // namespace fixture
