// What a run loads: the headless and none modes load no window-system library (the window
// backend is a module loaded only when a window is asked for), as the dynamic loader reports.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

// The shared objects the dynamic loader reports loading (LD_DEBUG=files): the names after
// "file=" up to the first blank.
std::vector<std::string> loaded_files(const std::string& err) {
    std::vector<std::string> files;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("file=");
        if (at == std::string::npos) continue;
        const std::size_t end = line.find_first_of(" \t", at);
        files.push_back(line.substr(at + 5, end == std::string::npos ? end : end - at - 5));
    }
    return files;
}

bool names_window_system(const std::string& file) {
    for (const char* part : {"SDL", "libX", "xcb", "wayland", "libGL", "libEGL", "drm",
                             "orbisto-window", "pulse", "asound"})
        if (file.find(part) != std::string::npos) return true;
    return false;
}

std::string window_system_files(const std::vector<std::string>& files) {
    std::string found;
    for (const std::string& file : files)
        if (names_window_system(file)) found += file + " ";
    return found;
}

}  // namespace

TEST(LoadedLibraries, HeadlessAndNoneModesLoadNoWindowSystemLibrary) {
    if (!testing_this_build())
        GTEST_SKIP() << "the loader's report is of this build's own binary, not of "
                     << orbisto_under_test();
    for (const char* video : {"headless", "none"}) {
        SCOPED_TRACE(video);
        const RunResult r =
            run_script("F10", {{"ORBISTO_VIDEO", video}, {"LD_DEBUG", "files"}, {"DISPLAY", ":0"}});
        const std::vector<std::string> files = loaded_files(r.err);
        // The loader's report is there: the C library at least.
        ASSERT_FALSE(files.empty()) << r.err;
        EXPECT_EQ(window_system_files(files), "");
    }
}

#ifdef ORBISTO_TEST_HAVE_WINDOW
// The other side: a window asked for loads the module and SDL with it, even where no window can
// then be opened (a display that is not there).
TEST(LoadedLibraries, AWindowLoadsTheWindowModule) {
    if (!testing_this_build())
        GTEST_SKIP() << "the window module belongs to this build's own binary, not to "
                     << orbisto_under_test();
    const RunResult r = run_script("F10", {{"ORBISTO_VIDEO", "window"},
                                           {"LD_DEBUG", "files"},
                                           {"DISPLAY", ":65000"},
                                           {"WAYLAND_DISPLAY", std::nullopt},
                                           {"SDL_VIDEODRIVER", std::nullopt}});
    EXPECT_EQ(r.status, 1);
    // The module loaded and ran: it is SDL that finds no display.
    EXPECT_EQ(r.err.find("cannot be loaded"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("orbisto: no display to open a window on"), std::string::npos) << r.err;
    const std::string found = window_system_files(loaded_files(r.err));
    EXPECT_NE(found.find("orbisto-window.so"), std::string::npos) << found;
    EXPECT_NE(found.find("SDL2"), std::string::npos) << found;
}
#endif
