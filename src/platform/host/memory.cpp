#include "platform/host/memory.h"

#include <cstdlib>
#include <new>

#include "platform/host/fatal.h"

namespace {

// The base exit start-up names; until it does, the message of the palmtop services' own exit,
// with nothing to close before it.
const MemoryExit* current_exit = nullptr;

// Set once an exit has begun: its message is out and its status chosen.
bool ending = false;
int ending_status = 0;

void on_failed_new() {
    out_of_memory();
}

}  // namespace

void install_memory_exit(const MemoryExit& base) {
    current_exit = &base;
    std::set_new_handler(on_failed_new);
}

void out_of_memory() {
    if (current_exit == nullptr)
        exit_with_message(99, "Fatal error: PalMemFail: Out of memory !\n");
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
