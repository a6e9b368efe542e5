// The program's helpers for the fuzz targets of the city readers: abort_program throws instead of
// ending the process, so that one refused input does not end the fuzzing run. Defining every
// helper of helpers.cpp here keeps the program's own helpers.o out of the link.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cities/city_table.h"
#include "fuzz_support.h"
#include "platform/memory.h"
#include "shell/helpers.h"

struct FuzzAbort {};

void abort_program(const char*, ...) {
    throw FuzzAbort{};
}

namespace {

// Memory running out inside a reader ends through abort_program, as in the program.
[[noreturn]] void fuzz_no_memory() {
    abort_program("no more memory ...");
}

}  // namespace

const MemoryExit abort_memory_exit{fuzz_no_memory, 32767};

void* alloc_or_abort(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) abort_program("no more memory ...");
    return block;
}

char* copy_string_or_abort(const char* text) {
    const std::size_t length = std::strlen(text);
    char* copy = static_cast<char*>(alloc_or_abort(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

void ring_bell() {
    std::fputc(7, stdout);
    std::fflush(stdout);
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
