// Shared pieces of the end-to-end tests: running the program with a key script, and the shipped
// city table loaded in-process through the program's reader (checked on its own by the cities
// tests) for the tests that need the table's count or its order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_orbisto.h"

// Runs the headless program with the key script and optional extra environment.
RunResult run_script(const std::string& keys,
                     std::vector<std::pair<std::string, std::optional<std::string>>> env = {},
                     const std::filesystem::path& cwd = {});

// Loads the shipped world.dat into the CityTable (once) and returns the city count.
int load_shipped_cities();

// The CityTable index of the first city with this name and country; -1 when there is none.
int find_city(const char* name, const char* country);

// The number of cities in the shipped table.
int shipped_city_count();
