// In-process screen tests of the palmtop services: the shared headless screen (support/
// headless_screen.h), opened with an empty key script before each test, and screen comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "platform/screen/framebuffer.h"
#include "support/headless_screen.h"

class ScreenTest : public HeadlessScreenTest {
  protected:
    void SetUp() override {
        HeadlessScreenTest::SetUp();
        start_screen();
    }

    static int ink_count() { return ink_total(); }
    static Framebuffer copy() {
        Framebuffer f;
        std::memcpy(&f, &fb(), sizeof f);
        return f;
    }
    static bool same(const Framebuffer& a, const Framebuffer& b) {
        return std::memcmp(a.pixel, b.pixel, sizeof a.pixel) == 0;
    }
};
