// The palmtop services on the headless backend, for in-process screen tests: one way to open the
// screen with a key script, a fixed virtual clock and a read-out file, and one test base that
// closes it again.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "platform/backends/headless.h"
#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/pal_internal.h"
#include "platform/scripting/key_script.h"

// The moment the fixture's clock starts: 2024-06-15 12:00:00 UTC (the tests run with TZ=UTC).
inline constexpr int64_t fixture_start_ms = 1718452800LL * 1000;

// Opens the graphics on a headless backend that runs `script` (which must parse), its virtual
// clock starting at start_ms, `read` lines appended to `readout` (standard error when empty).
// Returns the backend, or null (with a test failure) when it could not be opened. An earlier
// backend is closed first.
inline HeadlessBackend* open_headless(const std::string& script = "",
                                      int64_t start_ms = fixture_start_ms,
                                      const std::string& readout = "") {
    KeyScript parsed;
    KeyScriptError error;
    if (!parse_key_script(script, parsed, error)) {
        ADD_FAILURE() << "key script line " << error.line << ": " << error.message;
        return nullptr;
    }
    auto backend = std::make_unique<HeadlessBackend>(std::move(parsed), start_ms, readout);
    HeadlessBackend* raw = backend.get();
    if (!pal_graphics_init_with(std::move(backend))) {
        ADD_FAILURE() << "the headless backend did not open";
        return nullptr;
    }
    return raw;
}

// Ink pixels in the rectangle (corners inclusive) of the screen.
inline int ink_in(int x1, int y1, int x2, int y2) {
    const Framebuffer& fb = pal_framebuffer();
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += fb.pixel[y][x] != 0 ? 1 : 0;
    return n;
}

inline int ink_total() {
    return ink_in(0, 0, Framebuffer::width - 1, Framebuffer::height - 1);
}

inline bool ink_at(int x, int y) {
    return pal_framebuffer().pixel[y][x] != 0;
}

// A test on the headless screen, with TZ=UTC. start_screen opens the screen (again, for a test
// that wants other keys); TearDown closes it.
class HeadlessScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override { PalGraphicsExit(); }

    // The keys the test lets the program read; returns the backend (null on failure).
    HeadlessBackend* start_screen(const std::string& keys = "", int64_t start_ms = fixture_start_ms,
                                  const std::string& readout = "") {
        backend = open_headless(keys, start_ms, readout);
        return backend;
    }

    static Framebuffer& fb() { return pal_framebuffer(); }

    HeadlessBackend* backend = nullptr;
};
