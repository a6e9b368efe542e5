// The window backend's module loads into any program on the palmtop services, such as the probe,
// which calls nothing of the services the module needs itself: the services are there for it.
// A display that is not there lets the module load and SDL then find nothing to open.
#include <gtest/gtest.h>

#include <string>

#include "support/run_orbisto.h"

#ifdef ORBISTO_TEST_HAVE_WINDOW
TEST(WindowModule, LoadsIntoAProgramOnThePalmtopServices) {
    RunOptions options;
    options.binary = PAL_PROBE_BINARY;
    options.keys = "F10";
    options.env = {{"ORBISTO_VIDEO", "window"},
                   {"DISPLAY", ":65000"},
                   {"WAYLAND_DISPLAY", std::nullopt},
                   {"SDL_VIDEODRIVER", std::nullopt},
                   {"ASAN_OPTIONS", "detect_leaks=0"}};
    const RunResult r = run_orbisto(options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "orbisto: no display to open a window on: set DISPLAY or WAYLAND_DISPLAY, or run "
              "with --headless\n"
              "Fatal error: Init failed - CGAGRAPH not loaded ?\n");
}
#endif
