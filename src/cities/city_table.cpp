#include "cities/city_table.h"

#include <cstdlib>

City CityTable[city_table_size];

const char* city_country(int index) {
    if (index < 0 || index >= city_table_size) return "";
    const int holder = CityTable[index].country_index;
    if (holder < 0 || holder >= city_table_size) return "";
    const char* name = CityTable[holder].country_name;
    return name != nullptr ? name : "";
}

void reset_city_table() {
    for (City& c : CityTable) {
        std::free(c.name);
        std::free(c.city_code);
        std::free(c.country_name);
        std::free(c.country_code);
        c = City{};
    }
}
