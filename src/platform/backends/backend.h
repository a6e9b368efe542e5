// The seam between the palmtop services and a display: one small interface, three implementations
// (window: SDL2; web: a browser page's canvas; headless: key script, virtual clock, screenshots).
// Only backend .cpp files include SDL or emscripten's page interfaces. The palmtop services own the
// framebuffer and hand it to the backend when they open it: a backend reads the screen only
// through what it was given, never through the services' globals.
#pragma once

#include <cstdint>
#include <memory>

struct Framebuffer;

class Backend {
  public:
    virtual ~Backend() = default;
    // Opens the display for the framebuffer, which outlives the backend. False when it cannot be
    // opened (PalGraphicsInit then returns 0).
    virtual bool open(const Framebuffer& fb) = 0;
    virtual void close() = 0;
    // The framebuffer changed; show it (the window backend may defer to the next key poll).
    virtual void present(const Framebuffer& fb) = 0;
    // True when a key is waiting; never blocks. Must not spin a core when polled in a loop.
    virtual bool key_waiting() = 0;
    // Waits for a key and returns its palmtop code.
    virtual int get_key() = 0;
    // Waits ms milliseconds (already rounded to whole ticks by the caller).
    virtual void delay(int ms) = 0;
    // Polls up to polls times, waiting ms (whole ticks) after each poll that finds no key; true
    // at the first poll that finds one. A backend on the real clock may instead sleep through the
    // whole time at once and wake at the key; the clock then stands where the polls would have
    // left it when no key came.
    virtual bool key_waiting_for(int polls, int ms) {
        for (int i = 0; i < polls; ++i) {
            if (key_waiting()) return true;
            delay(ms);
        }
        return false;
    }
    // Polls until one poll finds a key (true) or, after one that finds none, the clock has reached
    // deadline_ms (false). A backend on the real clock sleeps until the key or the deadline.
    virtual bool key_waiting_until(int64_t deadline_ms) {
        for (;;) {
            if (key_waiting()) return true;
            if (now_ms() >= deadline_ms) return false;
        }
    }
    // Ends a running key_waiting_for or key_waiting_until at once (it answers no key), for a change
    // the host made between keys (a control of the page). Nothing on the virtual clock.
    virtual void wake_up() {}
    // Milliseconds since 1970 of this backend's clock (real or virtual).
    virtual int64_t now_ms() = 0;
};

// Chooses the backend from ORBISTO_VIDEO: "window" (default), "headless", "none" (null).
std::unique_ptr<Backend> make_backend();
