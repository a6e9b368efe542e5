/*
 * Allocation and string copying that end the program through abort_memory_exit when malloc fails,
 * and the bell.
 */
#include "shell/helpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void abort_no_memory() {
    abort_program("no more memory ...");
}

}  // namespace

const MemoryExit abort_memory_exit{abort_no_memory, 32767};

void* alloc_or_abort(std::size_t size) {
    // malloc(0) may return null, which would pass for exhausted memory, so size 0 asks for one
    // byte.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) out_of_memory(abort_memory_exit);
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
