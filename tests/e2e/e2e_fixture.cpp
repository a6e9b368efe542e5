/*
 * Runs the program on a key script and gives tests the shipped city table in their own process,
 * where look-ups and counts share one load.
 */
#include "e2e/e2e_fixture.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "cities/city_table.h"
#include "cities/world_reader.h"

RunResult run_script(const std::string& keys,
                     std::vector<std::pair<std::string, std::optional<std::string>>> env,
                     const std::filesystem::path& cwd) {
    RunOptions options;
    options.keys = keys;
    options.env = std::move(env);
    options.cwd = cwd;
    return run_orbisto(options);
}

int load_shipped_cities() {
    static int count = -1;
    // A count of 0 or more is kept, so later calls neither reset nor reread the table.
    if (count < 0) {
        reset_city_table();
        // The working folder belongs to the whole process, so it is put back after the load.
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(ORBISTO_DATA_DIR);
        count = load_world_cities(0);
        std::filesystem::current_path(here);
    }
    return count;
}

int find_city(const char* name, const char* country) {
    const int count = load_shipped_cities();
    for (int i = 0; i < count; ++i) {
        // Both must match exactly, including case.
        if (std::strcmp(CityTable[i].name, name) == 0 && std::strcmp(city_country(i), country) == 0)
            return i;
    }
    return -1;
}

int shipped_city_count() {
    return load_shipped_cities();
}
