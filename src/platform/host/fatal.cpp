/*
 * Ends the program with a message, or remembers a failure status for its normal end.
 */
#include "platform/host/fatal.h"

#include <cstdio>
#include <cstdlib>

void exit_with_message_v(int status, const char* lead, const char* format, std::va_list args,
                         const char* tail) {
    std::fflush(stdout);
    std::fputs(lead, stderr);
    std::vfprintf(stderr, format, args);
    std::fputs(tail, stderr);
    std::fflush(stderr);
    std::exit(status);
}

void exit_with_message(int status, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // No va_end follows because this call never returns.
    exit_with_message_v(status, "", format, args, "");
}

namespace {

int noted_status = 0;

}  // namespace

void note_run_failure(int status) {
    // Zero means nothing noted: after 0, 3, 5 the status is 3.
    if (noted_status == 0) noted_status = status;
}

int run_failure_status() {
    return noted_status;
}
