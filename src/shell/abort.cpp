// abort_program in an object file of its own, so that a program linking the shell (the fuzz
// targets) can put its own in place without taking over the other helpers.
#include <cstdarg>

#include "platform/host/fatal.h"
#include "shell/helpers.h"

void abort_program(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The palmtop's status 32767; a POSIX parent sees its low eight bits.
    exit_with_message_v(32767, "\n\nabort: ", format, args, "\n\n");
}
