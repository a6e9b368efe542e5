// The program's helpers for the fuzz targets of the city readers: abort_program throws instead of
// ending the process, so that one refused input does not end the fuzzing run. Defining every
// helper here keeps the program's own helpers.o out of the link.
#pragma once

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "shell/helpers.h"
#include "cities/city_table.h"

struct FuzzAbort {};

void abort_program(const char*, ...) {
    throw FuzzAbort{};
}

// Memory running out inside a reader ends through abort_program, as in the program.
[[noreturn]] void fuzz_no_memory() {
    abort_program("no more memory ...");
}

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

// The readers open their files in a private folder of this process.
inline const std::filesystem::path& fuzz_folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("orbisto-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p / "sys");
        ::setenv("ORBISTO_SYS_DIR", (p / "sys").c_str(), 1);
        return p;
    }();
    return folder;
}

std::filesystem::path make_local_path(const char* name) {
    return fuzz_folder() / name;
}

inline void write_fuzz_file(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen((fuzz_folder() / name).c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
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
