// The seam between the palmtop services and a display: one small interface, three implementations
// (window: SDL2; web: a browser page's canvas; headless: key script, virtual clock, screenshots).
// Only backend .cpp files include SDL or emscripten's page interfaces. The palmtop services own the
// framebuffer and hand it to the backend when they open it: a backend reads the screen only
// through what it was given, never through the services' globals.
#pragma once

#include <cstdint>
#include <memory>

struct Framebuffer;

// One input from the user: a key, or the pointer (mouse, finger, pen) pressed, moved or released
// at a pixel of the screen, or the wheel turned there. The pixel is the screen's own, 0-639 x
// 0-199, whatever the scale of the display: the backend undoes its own scaling and centring, and
// a point outside the picture (on the border around it) comes clamped to its nearest edge.
struct PalInput {
    enum class Kind : uint8_t { key, press, move, release, wheel };
    Kind kind = Kind::key;
    int key = 0;  // key: the palmtop key code
    int x = 0;    // press, move, release, wheel: the screen pixel
    int y = 0;
    int rows = 0;  // wheel: rows to move, negative up (away from the user)
};

class Backend {
  public:
    virtual ~Backend() = default;
    // Opens the display for the framebuffer, which outlives the backend. False when it cannot be
    // opened (PalGraphicsInit then returns 0).
    virtual bool open(const Framebuffer& fb) = 0;
    virtual void close() = 0;
    // The framebuffer changed; show it (the window backend may defer to the next key poll).
    virtual void present(const Framebuffer& fb) = 0;
    // True when an input (a key, or a pointer event where the backend has a pointer) is waiting;
    // never blocks. Must not spin a core when polled in a loop.
    virtual bool key_waiting() = 0;
    // Waits for a key and returns its palmtop code; pointer events before it are dropped.
    virtual int get_key() = 0;
    // Waits for the next input. A backend without a pointer gives keys only.
    virtual PalInput get_input() { return PalInput{PalInput::Kind::key, get_key(), 0, 0, 0}; }
    // Waits ms milliseconds (already rounded to whole ticks by the caller).
    virtual void delay(int ms) = 0;
    // A backend on the real clock sleeps until an input is waiting (true) or its clock reaches
    // deadline_ms (false), showing the screen first; the platform's longer waits for a key use it
    // in place of polls and delays. One on the virtual clock cannot (can_sleep false): the
    // platform polls and delays there as the program would.
    virtual bool can_sleep() const { return false; }
    virtual bool sleep_until_input(int64_t deadline_ms) {
        (void)deadline_ms;
        return false;
    }
    // Ends a running sleep_until_input at once (it answers no input), for a change the host made
    // between keys (a control of the page). Nothing on the virtual clock.
    virtual void wake_up() {}
    // Milliseconds since 1970 of this backend's clock (real or virtual).
    virtual int64_t now_ms() = 0;
};

// Chooses the backend from ORBISTO_VIDEO: "window" (default), "headless", "none" (null).
std::unique_ptr<Backend> make_backend();
