// The fatal exit and the memory failure of the palmtop services.
#include <cstdint>

#include "platform_fixture.h"

TEST(FatalDeathTest, FatalLeavesGraphicsWritesTheMessageAndExitsWithTheStatus) {
    EXPECT_EXIT(
        {
            open_headless();
            PalFatal("no world.dat", 7);
        },
        ::testing::ExitedWithCode(7), "^Fatal error: no world.dat\n$");
}

TEST(FatalDeathTest, MemoryExhaustionEndsWithPalMemFailAndStatus99) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reports an impossible allocation itself";
#else
    EXPECT_EXIT(pal_alloc(SIZE_MAX / 2), ::testing::ExitedWithCode(99),
                "^Fatal error: PalMemFail: Out of memory !\n$");
#endif
}
