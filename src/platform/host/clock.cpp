// The clock: the backend's (real in a window, virtual in headless mode), the real time without one.
#include "platform/host/clock.h"

#include <chrono>

#include "platform/backends/backend.h"
#include "platform/screen/pal_internal.h"

int64_t pal_clock_ms() {
    if (Backend* backend = pal_backend(); backend != nullptr) return backend->now_ms();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int32_t pal_clock_now() {
    const int64_t ms = pal_clock_ms();
    // Whole seconds, rounded down also before 1970.
    const int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return static_cast<int32_t>(seconds);
}

bool pal_local_time(int32_t clock_value, std::tm& out) {
    const std::time_t t = clock_value;
    return localtime_r(&t, &out) != nullptr;
}
