// Small helpers of the whole program: the fatal abort, allocation that aborts, the bell, and a file
// name made into a path in the current directory.
#pragma once

#include <cstddef>
#include <filesystem>

#include "platform/host/memory.h"

// Writes "\n\nabort: ", the message, "\n\n" to standard error and exits with status 32767.
[[noreturn]] void abort_program(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The exit of the city readers when memory runs out: "no more memory ..." through abort_program.
extern const MemoryExit abort_memory_exit;

// A new block of size bytes; ends through abort_memory_exit when none is left.
void* alloc_or_abort(std::size_t size);

// A heap copy of a string, exactly its length plus one byte, through alloc_or_abort.
char* copy_string_or_abort(const char* text);

// Reads a number from the start of text like scanf's "%f" (leading white space skipped).
// False, and value unchanged, when the text does not begin with a number.
bool scan_float(const char* text, float& value);

// The answer to a soft failure (no match in the search, a full search text, missing map files):
// the character 7 (BEL) on standard output.
void ring_bell();

// The bare file name as a path in the current directory.
std::filesystem::path make_local_path(const char* name);
