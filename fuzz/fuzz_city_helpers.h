// The program's helpers for the fuzz targets of the city readers: abort_program throws instead of
// ending the process, so that one refused input does not end the fuzzing run, and the current
// directory is the scratch cwd folder. Each of the two sits in an object file of its own in the
// shell library, so these take their place and the other helpers are the program's own.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cities/city_table.h"
#include "fuzz_support.h"
#include "platform/host/memory.h"
#include "shell/helpers.h"

struct FuzzAbort {};

void abort_program(const char*, ...) {
    throw FuzzAbort{};
}

// The scratch cwd folder stands for the current directory.
std::filesystem::path make_local_path(const char* name) {
    return fuzz_folders().cwd / name;
}

// Every filled slot names a filled holder; every string ends inside the table's heap copies.
inline void check_city_table(int first, int end) {
    for (int i = first; i < end; ++i) {
        const City& c = CityTable[i];
        if (c.name == nullptr) __builtin_trap();
        const int holder = c.country_index;
        if (holder < 0 || holder >= city_table_size || CityTable[holder].country_name == nullptr) {
            __builtin_trap();
        }
        (void)std::strlen(c.name);
        (void)std::strlen(CityTable[holder].country_name);
    }
    for (int i = end; i < city_table_size; ++i) {
        if (CityTable[i].name != nullptr || CityTable[i].country_name != nullptr) __builtin_trap();
    }
}
