// The fatal exit and the memory failure of the palmtop services.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/host/memory.h"
#include "platform_fixture.h"

// GCC announces AddressSanitizer with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ORBISTO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This test is nested because a compiler without __has_feature could not parse the call, even
// behind a defined() check on the same line.
#define ORBISTO_TEST_ASAN 1
#endif
#endif

// EXPECT_EXIT runs its block in a child process, so the exit does not end the test program. The
// anchors make the pattern cover the child's whole standard error, so an extra line would fail the
// test.
TEST(FatalDeathTest, FatalLeavesGraphicsWritesTheMessageAndExitsWithTheStatus) {
    EXPECT_EXIT(
        {
            open_headless();
            PalFatal("no world.dat", 7);
        },
        ::testing::ExitedWithCode(7), "^Fatal error: no world.dat\n$");
}

TEST(FatalDeathTest, MemoryExhaustionEndsWithPalMemFailAndStatus99) {
#if defined(ORBISTO_TEST_ASAN)
    GTEST_SKIP() << "AddressSanitizer reports an impossible allocation itself";
#else
    EXPECT_EXIT(pal_alloc(SIZE_MAX / 2), ::testing::ExitedWithCode(99),
                "^Fatal error: PalMemFail: Out of memory !\n$");
#endif
}

namespace {

#if defined(ORBISTO_TEST_ASAN)
// A constant rather than a second #if around the tests, so that their bodies and the helpers below
// are compiled in both builds.
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// A request no allocator can meet, so it fails at once whatever memory is free.
void allocate_impossibly() {
    // Volatile makes the size a run-time value, so the compiler cannot judge the request in
    // advance. Calling the operators as plain functions, not through a new expression, keeps the
    // pair from being optimised away.
    volatile std::size_t size = SIZE_MAX / 2;
    ::operator delete(::operator new(size));
}

[[noreturn]] void chosen_end() {
    std::fputs("chosen exit\n", stderr);
    std::exit(5);
}

// An exit whose own clean-up runs out of memory once more.
[[noreturn]] void allocating_end() {
    std::fputs("first\n", stderr);
    // The nested failure must end the process here: the test expects only "first" and the status 7
    // of the MemoryExit, so neither "second" nor the 6 below may appear.
    allocate_impossibly();
    std::fputs("second\n", stderr);
    std::exit(6);
}

}  // namespace

TEST(MemoryExitDeathTest, AFailedNewEndsThroughTheExitInForceInsteadOfThrowing) {
    if (sanitized) GTEST_SKIP() << "AddressSanitizer reports an impossible allocation itself";
    const MemoryExit chosen{chosen_end, 5};
    // The status differs from the 6 that allocating_end passes to exit, so the result tells which
    // of the two ended the process.
    const MemoryExit allocating{allocating_end, 7};
    struct Case {
        const char* what;
        void (*run)(const MemoryExit& chosen, const MemoryExit& allocating);
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"no scope: the services' own exit",
         [](const MemoryExit&, const MemoryExit&) { allocate_impossibly(); }, 99,
         "^Fatal error: PalMemFail: Out of memory !\n$"},
        {"inside a scope: its exit",
         [](const MemoryExit& c, const MemoryExit&) {
             // Named, so that the scope lasts until the lambda returns and still covers the
             // allocation.
             const MemoryExitScope scope(c);
             allocate_impossibly();
         },
         5, "^chosen exit\n$"},
        {"after the scope: the services' exit again",
         [](const MemoryExit& c, const MemoryExit&) {
             { const MemoryExitScope scope(c); }
             allocate_impossibly();
         },
         99, "^Fatal error: PalMemFail: Out of memory !\n$"},
        {"after an inner scope: the outer one's exit",
         [](const MemoryExit& c, const MemoryExit& a) {
             const MemoryExitScope outer(c);
             { const MemoryExitScope inner(a); }
             // The inner scope has closed by now, so status 5 shows that its end restored the
             // outer exit and not the base one.
             allocate_impossibly();
         },
         5, "^chosen exit\n$"},
        {"an exit that runs out itself: at once, with its status",
         [](const MemoryExit&, const MemoryExit& a) {
             const MemoryExitScope scope(a);
             allocate_impossibly();
         },
         7, "^first\n$"},
    };
    for (const Case& c : cases) {
        // The base exit is installed inside the child, so each case starts afresh and the test
        // process keeps its own state.
        EXPECT_EXIT(
            {
                install_memory_exit(pal_memory_exit);
                c.run(chosen, allocating);
            },
            ::testing::ExitedWithCode(c.status), c.err)
            << c.what;
    }
}

// Before start-up names the base exit (a tool on the platform, a test), memory running out still
// ends with the services' message and status, and an operation's own exit still holds in its
// scope.
TEST(MemoryExitDeathTest, BeforeStartUpTheServicesMessageEndsTheProgram) {
    // Calling out_of_memory directly needs no failing allocation, so this test also runs under
    // AddressSanitizer.
    EXPECT_EXIT(out_of_memory(), ::testing::ExitedWithCode(99),
                "^Fatal error: PalMemFail: Out of memory !\n$");
    EXPECT_EXIT(
        {
            const MemoryExitScope scope(MemoryExit{chosen_end, 5});
            out_of_memory();
        },
        ::testing::ExitedWithCode(5), "^chosen exit\n$");
}

// The scope would give status 5 to a failed new; status 99 shows that pal_alloc does not go
// through it.
TEST(MemoryExitDeathTest, ServicesMemoryKeepsItsOwnExitWhateverTheScope) {
    if (sanitized) GTEST_SKIP() << "AddressSanitizer reports an impossible allocation itself";
    EXPECT_EXIT(
        {
            const MemoryExitScope scope(MemoryExit{chosen_end, 5});
            pal_alloc(SIZE_MAX / 2);
        },
        ::testing::ExitedWithCode(99), "^Fatal error: PalMemFail: Out of memory !\n$");
}
