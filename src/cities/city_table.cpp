/*
 * Holds the city table and an index of its names by first character, which the two initial lookups
 * share. The index is built on the first lookup after city_names_changed, so names altered without
 * that call leave lookups answering from old rows.
 */
#include "cities/city_table.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/host/text_rules.h"

City CityTable[city_table_size];

namespace {

// The first row of each folded initial, and the rows of each initial in lower case, in order,
// while `built`.
struct Initials {
    bool built = false;
    int16_t first[0x60] = {};
    std::vector<int16_t> rows[256];
};
Initials initials;

void build_initials() {
    std::fill(std::begin(initials.first), std::end(initials.first),
              static_cast<int16_t>(city_table_size));
    for (std::vector<int16_t>& rows : initials.rows) rows.clear();
    // Runs from the last row down, so the lowest row of each initial is written last and stays.
    for (int i = city_table_size - 1; i >= 0; --i) {
        const char* name = CityTable[i].name;
        const unsigned char c = name != nullptr ? static_cast<unsigned char>(name[0]) : 0;
        // The mask gives at most 0x5F, within the 0x60 entries; 'a' (0x61) and 'A' (0x41) both
        // land on 0x41.
        initials.first[c & 0x5F] = static_cast<int16_t>(i);
    }
    for (int i = 0; i < city_table_size; ++i) {
        const char* name = CityTable[i].name;
        if (name == nullptr) continue;
        initials.rows[static_cast<unsigned char>(ascii_lower(name[0]))].push_back(
            static_cast<int16_t>(i));
    }
    initials.built = true;
}

}  // namespace

void city_names_changed() {
    initials.built = false;
}

int first_row_with_initial(unsigned char folded) {
    if (!initials.built) build_initials();
    return folded < std::size(initials.first) ? initials.first[folded] : city_table_size;
}

int next_city_with_initial(char lowered, int from, int count) {
    if (!initials.built) build_initials();
    const std::vector<int16_t>& rows = initials.rows[static_cast<unsigned char>(lowered)];
    // Rows ascend, so a first one at or past count rules out the rest.
    if (rows.empty() || rows.front() >= count) return -1;
    const auto next = std::lower_bound(rows.begin(), rows.end(), from);
    // With rows 3, 9 and 20 and count 15, from 4 gives 9; from 10 finds 20, out of range, and
    // wraps to 3.
    return next != rows.end() && *next < count ? *next : rows.front();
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
        // Nulls the freed pointers, so a second reset frees nothing twice.
        c = City{};
    }
}
