// A small program on the palmtop services alone: shows a frame, then reads keys. Each key is
// printed as "key XXXX at MS" (the clock in milliseconds since the start) and typed characters
// are drawn at row 40 so that `read` sees them. F1 waits 120 ms (two ticks), F2 polls
// PalKeyWaiting until a key is waiting and prints the number of polls, F10 quits.
#include <cstdio>

#include "platform/host/clock.h"
#include "platform/pal.h"

int main() {
    if (PalGraphicsInit(1) == 0) PalFatal("Init failed - CGAGRAPH not loaded ?", 1);
    std::printf("probe started\n");
    std::fflush(stdout);
    const char* labels[10] = {"One", "Two",   "Three", "Four", "Five",
                              "Six", "Seven", "Eight", "Nine", "Quit"};
    PalTitleBar(" Probe", 1);
    PalKeyBar(labels);
    PalSetFont(pal_font_normal);
    const int64_t start = pal_clock_ms();
    char typed[2] = {0, 0};
    int column = 0;
    for (;;) {
        const int key = PalGetKey();
        std::printf("key %04X at %lld\n", key, static_cast<long long>(pal_clock_ms() - start));
        if (key == key_f10) break;
        if (key == key_f1) {
            PalDelay(120);
            std::printf("delay to %lld\n", static_cast<long long>(pal_clock_ms() - start));
        } else if (key == key_f2) {
            std::fflush(stdout);  // the key is seen before the polls begin
            int polls = 1;
            while (PalKeyWaiting() == 0) ++polls;
            std::printf("polls %d at %lld\n", polls,
                        static_cast<long long>(pal_clock_ms() - start));
        } else if ((key & 0xFF) >= 0x20) {
            typed[0] = static_cast<char>(key & 0xFF);
            PalText(10 + 10 * column++, 40, typed);
        }
        std::fflush(stdout);
    }
    PalGraphicsExit();
    std::printf("bye\n");
    return 0;
}
