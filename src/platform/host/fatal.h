// The end of the program on a fatal condition: one message on standard error and an exit status.
// Standard output is flushed first, so what the program printed stands before the message. Both
// forms allocate nothing, so they also serve the exits of memory running out.
#pragma once

#include <cstdarg>

// The formatted message, then exit with status.
[[noreturn]] void exit_with_message(int status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// lead, the message formatted from args, and tail, then exit with status.
[[noreturn]] void exit_with_message_v(int status, const char* lead, const char* format,
                                      std::va_list args, const char* tail)
    __attribute__((format(printf, 3, 0)));

// A failure during the run that does not stop it (a read-out line that could not be written) but
// must show in how the run ends: the program still ends the normal way, then with this status.
// The first status noted stands.
void note_run_failure(int status);

// The status the program ends with after a normal end: 0 unless a failure was noted.
int run_failure_status();
