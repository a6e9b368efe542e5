// In-process screen tests: the palmtop services on a headless backend with a given key script.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/backends/headless.h"
#include "platform/framebuffer.h"
#include "platform/key_script.h"
#include "platform/pal.h"
#include "platform/pal_internal.h"

// 2024-06-15 12:00:00 UTC.
inline constexpr int64_t fixture_start_ms = 1718452800LL * 1000;

// Opens the graphics on a headless backend running `script` (which must parse); returns it.
inline HeadlessBackend* open_headless(const std::string& script = "",
                                      int64_t start_ms = fixture_start_ms,
                                      const std::string& readout = "") {
    KeyScript parsed;
    KeyScriptError error;
    EXPECT_TRUE(parse_key_script(script, parsed, error)) << error.line << ": " << error.message;
    auto backend = std::make_unique<HeadlessBackend>(std::move(parsed), start_ms, readout);
    HeadlessBackend* raw = backend.get();
    EXPECT_TRUE(pal_graphics_init_with(std::move(backend)));
    return raw;
}

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        backend = open_headless();
    }
    void TearDown() override { PalGraphicsExit(); }

    static Framebuffer& fb() { return pal_framebuffer(); }
    static int ink_count() {
        int count = 0;
        for (auto& row : fb().pixel)
            for (uint8_t p : row) count += p;
        return count;
    }
    static Framebuffer copy() {
        Framebuffer f;
        std::memcpy(&f, &fb(), sizeof f);
        return f;
    }
    static bool same(const Framebuffer& a, const Framebuffer& b) {
        return std::memcmp(a.pixel, b.pixel, sizeof a.pixel) == 0;
    }

    HeadlessBackend* backend = nullptr;
};
