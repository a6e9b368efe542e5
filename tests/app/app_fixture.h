// The headless screen for the in-process tests of the shell: a key script written to a temporary
// file, the palmtop services started on it, and stopped again after the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pal.h"

class HeadlessScreen : public testing::Test {
  protected:
    // Starts the services with this key script (keys the test lets the program read).
    void start(const std::string& keys) {
        script_ = testing::TempDir() + "app_keys_" + std::to_string(::getpid()) + ".txt";
        if (std::FILE* f = std::fopen(script_.c_str(), "w")) {
            std::fputs(keys.c_str(), f);
            std::fclose(f);
        }
        setenv("ORBISTO_VIDEO", "headless", 1);
        setenv("ORBISTO_KEYS", script_.c_str(), 1);
        setenv("ORBISTO_CLOCK", "2024-06-15 12:00:00", 1);
        setenv("TZ", "UTC", 1);
        ASSERT_NE(PalGraphicsInit(1), 0);
        started_ = true;
    }
    void TearDown() override {
        if (started_) PalGraphicsExit();
        if (!script_.empty()) std::remove(script_.c_str());
    }

  private:
    std::string script_;
    bool started_ = false;
};
