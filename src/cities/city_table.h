// The city table: custom cities first, then the standard cities of world.dat. Every other module
// names a city by its index here.
#pragma once

#include <cstdint>

struct City {
    char* name;             // heap copy, exact size
    char* city_code;        // digit string from world.dat, or null
    float gmt_offset;       // hours ahead of GMT, standard time
    float latitude;         // degrees, north positive
    float longitude;        // degrees, WEST positive
    char dst_rule;          // 'n' northern rule, 's' southern rule, anything else none
    int16_t country_index;  // index of the country holder (own index in a holder)
    char* country_name;     // non-null only in a country holder
    char* country_code;     // digit string, holders read from world.dat only
};

inline constexpr int city_table_size = 578;

// Zero-filled before loading; filled in place and never reordered.
extern City CityTable[city_table_size];

// The two tests a city index meets. city_in_table: it names a row of the table (0 ..
// city_table_size - 1), loaded or not; what a route shows for From and To and a country holder's
// index need no more. valid_city: it names a row a city was loaded into (the row has a name); what
// the screens show of a chosen city needs that.
constexpr bool city_in_table(int index) {
    return index >= 0 && index < city_table_size;
}
bool valid_city(int index);

// The country name shown for city i: the country_name of its holder.
const char* city_country(int index);

// Empties the table (tests). Strings are released.
void reset_city_table();

// The first row of the table whose city name begins with a character that folds (AND 0x5F) to
// `folded` (a row without a name counts as beginning with 0), or city_table_size when none does:
// a search for a name beginning with that letter passes over the rows before it. Worked out from
// the names when first asked after city_names_changed.
int first_row_with_initial(unsigned char folded);
// The first row of 0 .. count - 1, from `from` on and then from 0, whose city name begins with
// the character `lowered` (ASCII letters in lower case; the name's first character compared the
// same way), or -1 when none does: the row a typed letter selects in the Cities list. Worked out
// from the names when first asked after city_names_changed.
int next_city_with_initial(char lowered, int from, int count);
// Whoever fills, empties or renames rows of the table says so (the readers, reset_city_table),
// before the next search.
void city_names_changed();
