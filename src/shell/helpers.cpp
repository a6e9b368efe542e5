#include "shell/helpers.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "platform/fatal.h"

void abort_program(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The palmtop's status 32767; a POSIX parent sees its low eight bits.
    exit_with_message_v(32767, "\n\nabort: ", format, args, "\n\n");
}

namespace {

[[noreturn]] void abort_no_memory() {
    abort_program("no more memory ...");
}

}  // namespace

const MemoryExit abort_memory_exit{abort_no_memory, 32767};

void* alloc_or_abort(std::size_t size) {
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

std::filesystem::path make_local_path(const char* name) {
    return dos_current_directory() / name;
}
