// Whole screens as golden one-bit PNGs: list mode after a From / To / way-point scenario, and the
// map-mode screen it returns to. A change to them shows in scripts/goldens.sh.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_fixture.h"
#include "support/golden.h"

namespace {

const std::filesystem::path golden_dir = std::filesystem::path(ORBISTO_TEST_DATA_DIR) / "e2e";

TEST(Screens, ListModeAfterFromToAndWayPoints) {
    TempDir out;
    const std::string shot = (out / "list.png").string();
    const RunResult r =
        run_script("F8 \"paris\" F1 \"tokyo\" F2 F4 Down Down shot " + shot + " F10");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(png_matches_golden(shot, golden_dir / "list_mode.png"));
}

TEST(Screens, MapModeWithTheWayPointsAndTheRoute) {
    TempDir out;
    const std::string shot = (out / "map.png").string();
    const RunResult r =
        run_script("F8 \"sydney\" F1 \"los a\" F2 F4 F8 F3 \"par\" shot " + shot + " F10");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(png_matches_golden(shot, golden_dir / "map_mode.png"));
}

}  // namespace
