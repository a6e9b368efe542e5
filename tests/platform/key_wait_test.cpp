// The waits for a key on a display that sleeps (a window, a page): PalPollKey sleeps once, until
// the moment its polls and their pauses would have ended, and wakes at a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/host/keycodes.h"
#include "platform/pal.h"
#include "platform/screen/pal_internal.h"

namespace {

// A display on its own clock that sleeps: each sleep is noted and, with no key, lasts until its
// deadline; with `key_after_ms`, a key comes that long after the clock's start.
class SleepingDisplay : public Backend {
  public:
    SleepingDisplay(std::vector<int64_t>& deadlines, int64_t key_after_ms)
        : deadlines_(deadlines), key_at_(start + key_after_ms) {}
    static constexpr int64_t start = 1'000'000;

    bool open(const Framebuffer&) override { return true; }
    void close() override {}
    void present(const Framebuffer&) override {}
    bool key_waiting() override { return now_ >= key_at_; }
    int get_key() override { return key_f1; }
    void delay(int ms) override { now_ += ms; }
    bool can_sleep() const override { return true; }
    bool sleep_until_input(int64_t deadline_ms) override {
        deadlines_.push_back(deadline_ms - start);
        if (key_at_ <= deadline_ms) {
            now_ = std::max(now_, key_at_);
            return true;
        }
        now_ = std::max(now_, deadline_ms);
        return false;
    }
    int64_t now_ms() override { return now_; }

  private:
    std::vector<int64_t>& deadlines_;
    int64_t key_at_;
    int64_t now_ = start;
};

}  // namespace

TEST(KeyWait, PollsOnADisplayThatSleepsAreOneSleepUntilTheirEnd) {
    constexpr int64_t no_key = 1'000'000'000;
    struct Case {
        int polls, ms;
        int64_t key_after_ms;
        int found;                       // PalPollKey's answer
        std::vector<int64_t> deadlines;  // the sleeps asked for, after the clock's start
    };
    const Case cases[] = {
        {0, 120, no_key, 0, {}},     // no poll: no sleep
        {1, 120, no_key, 0, {110}},  // one poll and its pause of two whole ticks
        {4, 120, no_key, 0, {440}},  // map mode's four polls between two blinks
        {3, 40, no_key, 0, {165}},   // a pause is at least one tick
        {4, 120, 200, 1, {440}},     // a key ends the sleep
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.polls) + " polls of " + std::to_string(c.ms) + " ms");
        std::vector<int64_t> deadlines;
        ASSERT_TRUE(
            pal_graphics_init_with(std::make_unique<SleepingDisplay>(deadlines, c.key_after_ms)));
        EXPECT_EQ(PalPollKey(c.polls, c.ms), c.found);
        EXPECT_EQ(deadlines, c.deadlines);
        PalGraphicsExit();
    }
}
