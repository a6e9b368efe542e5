#include "platform/memory.h"

#include <cstdlib>
#include <new>

#include "platform/pal.h"

namespace {

[[noreturn]] void pal_memory_fail() {
    PalFatal("PalMemFail: Out of memory !", 99);
}

}  // namespace

const MemoryExit pal_memory_exit{pal_memory_fail, 99};

namespace {

const MemoryExit* current_exit = &pal_memory_exit;

// Set once an exit has begun: its message is out and its status chosen.
bool ending = false;
int ending_status = 0;

void on_failed_new() {
    out_of_memory();
}

}  // namespace

void install_memory_exit() {
    std::set_new_handler(on_failed_new);
}

void out_of_memory() {
    out_of_memory(*current_exit);
}

void out_of_memory(const MemoryExit& exit) {
    // The exits end through std::exit, whose clean-up (static destructors, atexit functions) might
    // allocate once more; a second failure there must not start a second exit.
    if (ending) std::_Exit(ending_status);
    ending = true;
    ending_status = exit.status;
    exit.end();
    std::_Exit(exit.status);  // end does not return; were it to, the status still stands
}

MemoryExitScope::MemoryExitScope(const MemoryExit& exit) : exit_(exit), previous_(current_exit) {
    current_exit = &exit_;
}

MemoryExitScope::~MemoryExitScope() {
    current_exit = previous_;
}
