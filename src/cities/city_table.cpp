#include "cities/city_table.h"

#include <cstdlib>

City CityTable[city_table_size];

bool valid_city(int index) {
    return city_in_table(index) && CityTable[index].name != nullptr;
}

const char* city_country(int index) {
    if (!city_in_table(index)) return "";
    const int holder = CityTable[index].country_index;
    if (!city_in_table(holder)) return "";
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
