#include "platform/host/memory.h"

#include <cstdlib>
#include <new>

#include "platform/host/fatal.h"

namespace {

// The exit before start-up names its base: the message of the palmtop services' own exit, with
// nothing to close before it.
[[noreturn]] void host_memory_fail() {
    exit_with_message(99, "Fatal error: PalMemFail: Out of memory !\n");
}
const MemoryExit host_memory_exit{host_memory_fail, 99};

// What the exits keep: the exit in force (the base start-up names, or an operation's own while it
// runs), and once an exit has begun, that its message is out and its status chosen.
struct MemoryExitState {
    const MemoryExit* current = &host_memory_exit;
    bool ending = false;
    int ending_status = 0;
};
MemoryExitState exits;

const MemoryExit*& current_exit = exits.current;
bool& ending = exits.ending;
int& ending_status = exits.ending_status;

void on_failed_new() {
    out_of_memory();
}

}  // namespace

void install_memory_exit(const MemoryExit& base) {
    current_exit = &base;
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
