// The fatal exit and the memory failure of the palmtop services.
#include <cstdint>

#include "platform_fixture.h"

// GCC announces AddressSanitizer with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ORBISTO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBISTO_TEST_ASAN 1
#endif
#endif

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
