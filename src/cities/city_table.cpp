#include "cities/city_table.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

City CityTable[city_table_size];

namespace {

// The first row of each folded initial, while `built`.
struct Initials {
    bool built = false;
    int16_t first[0x60] = {};
};
Initials initials;

}  // namespace

void city_names_changed() {
    initials.built = false;
}

int first_row_with_initial(unsigned char folded) {
    if (!initials.built) {
        std::fill(std::begin(initials.first), std::end(initials.first),
                  static_cast<int16_t>(city_table_size));
        for (int i = city_table_size - 1; i >= 0; --i) {
            const char* name = CityTable[i].name;
            const unsigned char c = name != nullptr ? static_cast<unsigned char>(name[0]) : 0;
            initials.first[c & 0x5F] = static_cast<int16_t>(i);
        }
        initials.built = true;
    }
    return folded < std::size(initials.first) ? initials.first[folded] : city_table_size;
}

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
    city_names_changed();
    for (City& c : CityTable) {
        std::free(c.name);
        std::free(c.city_code);
        std::free(c.country_name);
        std::free(c.country_code);
        c = City{};
    }
}
