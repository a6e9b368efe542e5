// Memory running out: one exit for the whole program instead of an exception. A failed operator
// new (a string, a vector, a path) ends the program through the exit of the operation in
// progress; by default that is the base exit start-up installs (the palmtop services' own memory
// failure, pal_memory_exit in pal.h).
#pragma once

// How the program ends when memory runs out. end writes the message and ends the program with
// status; it must not return and must not allocate. Should its own clean-up find no memory left
// either, the program ends at once with status.
struct MemoryExit {
    void (*end)();
    int status;
};

// Makes every failed operator new end the program through the current exit rather than throw
// std::bad_alloc, and makes `base` the exit of every operation without one of its own. Start-up
// calls it before anything else.
void install_memory_exit(const MemoryExit& base);

// Ends the program through the current exit, or through the one given.
[[noreturn]] void out_of_memory();
[[noreturn]] void out_of_memory(const MemoryExit& exit);

// The exit for memory running out while the object lives (an operation with an exit of its own);
// the previous exit comes back when it goes away.
class MemoryExitScope {
  public:
    explicit MemoryExitScope(const MemoryExit& exit);
    ~MemoryExitScope();
    MemoryExitScope(const MemoryExitScope&) = delete;
    MemoryExitScope& operator=(const MemoryExitScope&) = delete;

  private:
    MemoryExit exit_;
    const MemoryExit* previous_;
};
