// The SDL2 window backend (see window.h): shows the framebuffer integer-scaled in a resizable
// window, ink dark on a light LCD-like paper, turns SDL's keyboard events into palmtop key codes
// and its mouse and finger events into pointer events at screen pixels, and keeps the real clock.
//
// The picture is drawn by the processor straight into the window's surface (on X11 a shared
// memory image, no OpenGL), and only the part of it that changed since the window last showed it
// is drawn and sent. Waiting for keys and delays sleeps until an event comes or the time is up.
#include "platform/backends/window.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/window_icon.h"
#include "platform/backends/window_x11.h"
#include "platform/formats/png_shot.h"
#include "platform/host/host_keys.h"
#include "platform/host/host_leaving.h"
#include "platform/host/keycodes.h"
#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/palettes.h"

namespace {

// The colours of the screen: the first of the shared palettes unless ORBISTO_PALETTE chooses
// another.
const PalPalette& chosen_palette() {
    const char* name = SDL_getenv("ORBISTO_PALETTE");
    if (name == nullptr || *name == '\0') return pal_palettes[0];
    if (const PalPalette* p = pal_find_palette(name)) return *p;
    std::fprintf(stderr, "orbisto: ORBISTO_PALETTE=%s is none of lcd, paper, amber, contrast\n",
                 name);
    return pal_palettes[0];
}

// The window's first size in whole multiples of the screen from ORBISTO_SCALE (1 to 8); 0 when
// it is not set, and the size is then chosen from the display.
int chosen_scale() {
    const char* text = SDL_getenv("ORBISTO_SCALE");
    if (text == nullptr || *text == '\0') return 0;
    if (text[0] >= '1' && text[0] <= '8' && text[1] == '\0') return text[0] - '0';
    std::fprintf(stderr, "orbisto: ORBISTO_SCALE=%s is no whole number from 1 to 8\n", text);
    return 0;
}

// The desktop entry's id (data/desktop/org.orbisto.Orbisto.desktop).
constexpr const char* desktop_id = "org.orbisto.Orbisto";

bool set(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value != nullptr && *value != '\0';
}
// No key waiting: wait this long for an event, so a polling loop costs next to no CPU. A poll
// that comes right after an empty one (a loop that does nothing but poll, like the open Sun Info
// dialog) waits longer: such a loop wakes up less often and still sees every key at once.
constexpr int idle_wait_ms = 8;
constexpr int busy_wait_ms = 20;
// The window is brought up to date at most this often while the program polls.
constexpr uint32_t frame_ms = 16;
// Waiting for a key wakes up this often even without an event. SIGTERM and SIGINT come as SDL's
// quit event and a hang-up is made one too (note_hangup), each ending the wait at once.
constexpr int key_wait_ms = 60 * 1000;
// Around the picture when the window is not a whole multiple of the screen.
constexpr uint8_t border_rgb[3] = {0x40, 0x48, 0x40};

// SDL's names of the keys that the shared keyboard mapping knows.
constexpr struct {
    SDL_Keycode sym;
    HostKey key;
} sdl_keys[] = {
    {SDLK_F1, HostKey::f1},
    {SDLK_F2, HostKey::f2},
    {SDLK_F3, HostKey::f3},
    {SDLK_F4, HostKey::f4},
    {SDLK_F5, HostKey::f5},
    {SDLK_F6, HostKey::f6},
    {SDLK_F7, HostKey::f7},
    {SDLK_F8, HostKey::f8},
    {SDLK_F9, HostKey::f9},
    {SDLK_F10, HostKey::f10},
    {SDLK_F11, HostKey::f11},
    {SDLK_F12, HostKey::f12},
    {SDLK_HOME, HostKey::home},
    {SDLK_END, HostKey::end},
    {SDLK_UP, HostKey::up},
    {SDLK_DOWN, HostKey::down},
    {SDLK_LEFT, HostKey::left},
    {SDLK_RIGHT, HostKey::right},
    {SDLK_PAGEUP, HostKey::page_up},
    {SDLK_PAGEDOWN, HostKey::page_down},
    {SDLK_INSERT, HostKey::insert},
    {SDLK_DELETE, HostKey::del},
    {SDLK_TAB, HostKey::tab},
    {SDLK_RETURN, HostKey::enter},
    {SDLK_KP_ENTER, HostKey::keypad_enter},
    {SDLK_ESCAPE, HostKey::escape},
    {SDLK_BACKSPACE, HostKey::backspace},
    {SDLK_KP_0, HostKey::keypad_0},
    {SDLK_KP_1, HostKey::keypad_1},
    {SDLK_KP_2, HostKey::keypad_2},
    {SDLK_KP_3, HostKey::keypad_3},
    {SDLK_KP_4, HostKey::keypad_4},
    {SDLK_KP_5, HostKey::keypad_5},
    {SDLK_KP_6, HostKey::keypad_6},
    {SDLK_KP_7, HostKey::keypad_7},
    {SDLK_KP_8, HostKey::keypad_8},
    {SDLK_KP_9, HostKey::keypad_9},
    {SDLK_KP_PERIOD, HostKey::keypad_period},
};

// SDL's name of a key in the terms of the shared keyboard mapping.
HostKey host_key(SDL_Keycode sym) {
    for (const auto& k : sdl_keys)
        if (k.sym == sym) return k.key;
    if (sym >= SDLK_a && sym <= SDLK_z) return host_letter_key(static_cast<char>(sym));
    return HostKey::other;
}

// SDL's modifier state; AltGr is reported as Mode.
HostModifiers host_modifiers(uint16_t mod) {
    HostModifiers m;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.alt = (mod & KMOD_ALT) != 0;
    m.altgr = (mod & KMOD_MODE) != 0;
    return m;
}

// SDL turns SIGTERM and SIGINT into its quit event; a hang-up (the terminal that started the
// program going away) is taken the same way: the handler only notes it, the event pump acts.
volatile std::sig_atomic_t hangup_seen = 0;

void note_hangup(int) {
    hangup_seen = 1;
    // Passed on as SIGTERM, which SDL turns into its quit event at once even while it sleeps.
    ::kill(::getpid(), SIGTERM);
}

// The window can no longer be shown: its display went away, or another client destroyed it. This
// comes only while the program waits for a key or in a delay (the only times the backend talks
// to the display), so the settings of the moment are saved as when a tab is hidden; then the
// program ends at once with status 0, with no SDL or X call on what is gone (an exit would run
// the backend's clean-up on it).
[[noreturn]] void window_lost(bool connection) {
    pal_host_leaving();
    if (connection) std::fputs("orbisto: the connection to the display is lost\n", stderr);
    std::fflush(nullptr);
    std::_Exit(0);
}

class WindowBackend : public Backend {
  public:
    ~WindowBackend() override { close(); }

    bool open(const Framebuffer& fb) override {
        fb_ = &fb;
        if (window_ != nullptr) return true;
        // The loader made sure there is a display to try (or a driver asked for by name). With
        // X but no Wayland, X is asked for at once, so that SDL probes nothing else.
        if (!set("SDL_VIDEODRIVER") && !set("WAYLAND_DISPLAY"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        // The window's class (X11 WM_CLASS, Wayland app id) is the desktop entry's id, so that
        // docks and task bars find the entry and its icon; a class the user set stays.
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", desktop_id, 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", desktop_id, 0);
        x11_catch_errors();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            pal_say_no_display();
            return false;
        }
        subsystem_ = true;
        // Without a display SDL falls back on drivers that show nothing (offscreen, dummy); the
        // program must then fail to start as on a machine without graphics, unless the user
        // asked for such a driver by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if ((asked == nullptr || *asked == '\0') && driver != nullptr &&
            (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
             SDL_strcmp(driver, "evdev") == 0)) {
            close();
            pal_say_no_display();
            return false;
        }
        // On X11 the window's surface is a shared memory image that SDL sends as it is; by
        // default SDL would put an OpenGL texture behind it, which costs far more than it saves
        // for a 640 x 200 one-bit picture. Elsewhere SDL chooses.
        const char* current = SDL_GetCurrentVideoDriver();
        if (current != nullptr && SDL_strcmp(current, "x11") == 0)
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        palette_ = chosen_palette();
        struct sigaction hangup {};
        hangup.sa_handler = note_hangup;
        sigemptyset(&hangup.sa_mask);
        sigaction(SIGHUP, &hangup, nullptr);
        int scale = chosen_scale();
        SDL_Rect usable;
        if (scale == 0 && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            scale = 2;
            while (scale > 1 && (Framebuffer::width * scale > usable.w - 40 ||
                                 Framebuffer::height * scale > usable.h - 80))
                --scale;
            while (Framebuffer::width * (scale + 1) <= usable.w * 3 / 4 &&
                   Framebuffer::height * (scale + 1) <= usable.h * 3 / 4 && scale < 4)
                ++scale;
        }
        if (scale == 0) scale = 2;
        window_ = SDL_CreateWindow("Orbisto", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   Framebuffer::width * scale, Framebuffer::height * scale,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) {
            close();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, Framebuffer::width, Framebuffer::height);
        set_icon();
        if (SDL_GetWindowSurface(window_) == nullptr) {
            close();
            return false;
        }
        watch_x11_window(window_, window_lost);
        SDL_StartTextInput();
        dirty_ = true;
        redraw_all_ = true;
        return true;
    }

    void close() override {
        if (window_ != nullptr) {
            x11_window_closing();
            SDL_StopTextInput();
            SDL_DestroyWindow(window_);
        }
        window_ = nullptr;
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        subsystem_ = false;
    }

    void present(const Framebuffer& fb) override {
        fb_ = &fb;
        dirty_ = true;
    }

    // The wait for an event returns at once when one is there already.
    bool key_waiting() override {
        if (!keys_.empty() || quit_) return true;
        flush(false);
        const bool polling_on = SDL_GetTicks() - last_empty_poll_ <= 1;
        pump(polling_on ? busy_wait_ms : idle_wait_ms);
        if (!keys_.empty() || quit_) return true;
        last_empty_poll_ = SDL_GetTicks();
        return false;
    }

    int get_key() override {
        for (;;) {
            const PalInput input = get_input();
            if (input.kind == PalInput::Kind::key) return input.key;
        }
    }

    PalInput get_input() override {
        for (;;) {
            if (!keys_.empty()) {
                const PalInput input = keys_.front();
                keys_.pop_front();
                return input;
            }
            if (quit_) return key_input(quit_key());
            flush(true);
            pump(key_wait_ms);
        }
    }

    // Sleeps until the time is up, waking only for events (and then for the frame they ask for).
    void delay(int ms) override { sleep_until(now_ms() + ms, false); }

    bool can_sleep() const override { return true; }

    bool sleep_until_input(int64_t deadline_ms) override {
        if (!keys_.empty() || quit_) return true;
        flush(true);
        return sleep_until(deadline_ms, true);
    }

    int64_t now_ms() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

  private:
    // Sleeps until the clock reaches end_ms, waking for events (and then for the frame they ask
    // for); with for_key also ends when a key comes. True when a key is waiting.
    bool sleep_until(int64_t end_ms, bool for_key) {
        for (;;) {
            if (for_key && (!keys_.empty() || quit_)) return true;
            flush(false);
            const int64_t left = end_ms - now_ms();
            if (left <= 0) break;
            int64_t wait = std::min<int64_t>(left, key_wait_ms);
            if (dirty_) {
                // A picture changed by an event is shown once its frame is due.
                const uint32_t since = SDL_GetTicks() - last_frame_;
                wait = std::min<int64_t>(wait, since < frame_ms ? frame_ms - since : 1);
            }
            pump(static_cast<int>(wait));
        }
        if (!for_key) return false;
        pump(0);
        return !keys_.empty() || quit_;
    }

    // Handles the events that are there, waiting up to wait_ms for the first one.
    void pump(int wait_ms) {
        if (window_ == nullptr) {
            if (wait_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
            return;
        }
        SDL_Event event;
        bool have =
            wait_ms > 0 ? SDL_WaitEventTimeout(&event, wait_ms) != 0 : SDL_PollEvent(&event) != 0;
        while (have) {
            handle(event);
            have = SDL_PollEvent(&event) != 0;
        }
        if (hangup_seen != 0) request_quit();
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                request_quit();
                break;
            case SDL_SYSWMEVENT:
                if (x11_window_destroyed(event)) window_lost(false);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) request_quit();
                // Exposed, resized, restored: the whole window is drawn again.
                dirty_ = true;
                redraw_all_ = true;
                break;
            case SDL_KEYDOWN: {
                const SDL_Keysym& sym = event.key.keysym;
                if (sym.sym == SDLK_F11) {
                    if (event.key.repeat == 0) toggle_full_screen();
                    break;
                }
                if (sym.sym == SDLK_F12) {
                    if (event.key.repeat == 0) save_screenshot();
                    break;
                }
                // The text of a key comes as SDL_TEXTINPUT, so only the key's own code is taken
                // here.
                const HostKey host = host_key(sym.sym);
                const int key = pal_key_for_host_key(host, host_modifiers(sym.mod));
                if (key != 0) keys_.push_back(key_input(key));
                // A key made here may also come as text (a keypad digit with Num Lock on, Alt or
                // Ctrl with a letter on some systems), which is not a second key.
                const char pad = pal_keypad_char(host);
                swallow_text_ = key == 0 ? 0 : pad != 0 ? pad : -1;
                break;
            }
            case SDL_TEXTINPUT: {
                const int swallow = swallow_text_;
                swallow_text_ = 0;
                if (swallow == -1) break;
                if (swallow > 0 && event.text.text[0] == swallow && event.text.text[1] == '\0')
                    break;
                text_keys_.clear();
                pal_keys_for_text(event.text.text, text_keys_);
                for (const int key : text_keys_) keys_.push_back(key_input(key));
                break;
            }
            // The mouse: the left button, its moves while it is down, and the wheel. Mouse events
            // that SDL makes from a finger are left out: the finger's own events come as well.
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.which == SDL_TOUCH_MOUSEID ||
                    event.button.button != SDL_BUTTON_LEFT)
                    break;
                pointer_at(event.type == SDL_MOUSEBUTTONDOWN ? PalInput::Kind::press
                                                             : PalInput::Kind::release,
                           window_point(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID ||
                    (event.motion.state & SDL_BUTTON_LMASK) == 0)
                    break;
                pointer_at(PalInput::Kind::move, window_point(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEWHEEL: {
                if (event.wheel.which == SDL_TOUCH_MOUSEID || event.wheel.y == 0) break;
                const int away = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                                 : event.wheel.y;
                int wx = 0, wy = 0;
                SDL_GetMouseState(&wx, &wy);
                PalInput input = pointer_input(PalInput::Kind::wheel, window_point(wx, wy));
                input.rows = -away;  // a turn away from the user is up
                keys_.push_back(input);
                break;
            }
            // A finger: its place is a fraction of the window.
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                int ww = 0, wh = 0;
                SDL_GetWindowSize(window_, &ww, &wh);
                const PalInput::Kind kind = event.type == SDL_FINGERDOWN ? PalInput::Kind::press
                                            : event.type == SDL_FINGERUP ? PalInput::Kind::release
                                                                         : PalInput::Kind::move;
                const double fx = static_cast<double>(event.tfinger.x) * ww;
                const double fy = static_cast<double>(event.tfinger.y) * wh;
                pointer_at(kind, window_point(static_cast<int>(fx), static_cast<int>(fy)));
                break;
            }
            default:
                break;
        }
    }

    static PalInput key_input(int key) { return PalInput{PalInput::Kind::key, key, 0, 0, 0}; }

    struct ScreenPoint {
        int x, y;
    };

    static PalInput pointer_input(PalInput::Kind kind, ScreenPoint p) {
        return PalInput{kind, 0, p.x, p.y, 0};
    }

    void pointer_at(PalInput::Kind kind, ScreenPoint p) { keys_.push_back(pointer_input(kind, p)); }

    // The screen pixel under a point of the window (in the window's own units, which a high
    // density display counts in more than one pixel of the surface): the picture's scaling and
    // centring undone, as flush draws it; a point on the border goes to the nearest edge.
    ScreenPoint window_point(int wx, int wy) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        const int sw = surface != nullptr ? surface->w : ww;
        const int sh = surface != nullptr ? surface->h : wh;
        const int64_t px = ww > 0 ? static_cast<int64_t>(wx) * sw / ww : wx;
        const int64_t py = wh > 0 ? static_cast<int64_t>(wy) * sh / wh : wy;
        const int scale = std::max(1, std::min(sw / Framebuffer::width, sh / Framebuffer::height));
        const int ox = (sw - Framebuffer::width * scale) / 2;
        const int oy = (sh - Framebuffer::height * scale) / 2;
        const int64_t x = px - ox < 0 ? -1 : (px - ox) / scale;
        const int64_t y = py - oy < 0 ? -1 : (py - oy) / scale;
        return ScreenPoint{static_cast<int>(std::clamp<int64_t>(x, 0, Framebuffer::width - 1)),
                           static_cast<int>(std::clamp<int64_t>(y, 0, Framebuffer::height - 1))};
    }

    // The window was closed (or the program was asked to end): the window goes at once, the
    // program ends the normal way on the keys of quit_key.
    void request_quit() {
        if (!quit_ && window_ != nullptr) SDL_HideWindow(window_);
        quit_ = true;
    }

    // F10 ends both modes and every dialog that reports it; the Map Name dialog reports only
    // Enter and Esc, so after three F10 that did not end the program one Esc follows.
    int quit_key() {
        const int key = quit_keys_ % 4 == 3 ? key_esc : key_f10;
        ++quit_keys_;
        return key;
    }

    // Full screen: where a window manager makes windows full screen on request, it is asked to
    // (it then covers the display and gives the window back where it was). Otherwise full screen
    // is a borderless window over the whole display, made and undone by the program itself: the
    // system's full-screen state needs a window manager, and without one the window kept its old
    // size while the picture was drawn for the new one, clipped and shifted. A window manager
    // that does not do full screen (twm) may keep its frame around the window: the window is
    // then placed so that its own area covers the display and the frame lies outside it. A
    // window is placed by its frame's corner, so its place comes back without creeping by the
    // frame's height at every toggle.
    void toggle_full_screen() {
        if (!full_screen_) {
            by_manager_ = x11_manager_does_full_screen(window_);
            if (by_manager_) {
                if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
            } else {
                SDL_Rect display{};
                const int index = SDL_GetWindowDisplayIndex(window_);
                if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) != 0) return;
                SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
                SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
                // Where SDL knows the frame (_NET_FRAME_EXTENTS) it places the window by its own
                // area already; elsewhere the frame is measured.
                int top = 0, left = 0, bottom = 0, right = 0;
                frame_left_ = 0;
                frame_top_ = 0;
                if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
                    (top == 0 && left == 0))
                    x11_frame_offset(window_, frame_left_, frame_top_);
                SDL_SetWindowBordered(window_, SDL_FALSE);
                SDL_SetWindowPosition(window_, display.x - frame_left_, display.y - frame_top_);
                SDL_SetWindowSize(window_, display.w, display.h);
                SDL_RaiseWindow(window_);
            }
        } else if (by_manager_) {
            SDL_SetWindowFullscreen(window_, 0);
        } else {
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x - frame_left_, windowed_.y - frame_top_);
        }
        full_screen_ = !full_screen_;
        dirty_ = true;
        redraw_all_ = true;
    }

    // The shipped icon, each of its pixels 2 x 2.
    void set_icon() {
        constexpr int scale = 2;
        constexpr int side = window_icon_size * scale;
        SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
        if (icon == nullptr) return;
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(icon->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * icon->pitch);
            const uint32_t mask = window_icon_rows[y / scale];
            for (int x = 0; x < side; ++x) {
                const bool ink = (mask >> (window_icon_size - 1 - x / scale) & 1u) != 0;
                row[x] = 0xFF000000u | (ink ? window_icon_ink_rgb : window_icon_paper_rgb);
            }
        }
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }

    void save_screenshot() {
        char name[64];
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        std::strftime(name, sizeof name, "orbisto-%Y%m%d-%H%M%S.png", &local);
        // The window shows the picture by the time the file holds it.
        flush(true);
        if (window_ != nullptr) x11_wait_shown(window_);
        if (fb_ == nullptr || !pal_write_png(name, *fb_))
            std::fprintf(stderr, "orbisto: cannot write %s\n", name);
    }

    // The rows y1..y2 and columns x1..x2 (inclusive) of the picture into the surface, each pixel
    // a scale x scale block from (ox, oy), cut at the surface's edges.
    void draw_picture(SDL_Surface* surface, int x1, int y1, int x2, int y2, int scale, int ox,
                      int oy) {
        const Uint32 ink = SDL_MapRGB(surface->format, palette_.ink_rgb >> 16 & 0xFF,
                                      palette_.ink_rgb >> 8 & 0xFF, palette_.ink_rgb & 0xFF);
        const Uint32 paper = SDL_MapRGB(surface->format, palette_.paper_rgb >> 16 & 0xFF,
                                        palette_.paper_rgb >> 8 & 0xFF, palette_.paper_rgb & 0xFF);
        // The surface's columns and rows the area covers.
        const int left = std::max(0, ox + x1 * scale);
        const int right = std::min(surface->w, ox + (x2 + 1) * scale);
        if (left >= right) return;
        const bool four_bytes = surface->format->BytesPerPixel == 4;
        for (int y = y1; y <= y2; ++y) {
            const uint8_t* source = shown_.pixel[y];
            const int top = std::max(0, oy + y * scale);
            const int bottom = std::min(surface->h, oy + (y + 1) * scale);
            if (top >= bottom) continue;
            if (!four_bytes) {
                // Another depth: the row in runs of one colour.
                for (int x = x1; x <= x2;) {
                    int end = x;
                    while (end + 1 <= x2 && source[end + 1] == source[x]) ++end;
                    SDL_Rect run{ox + x * scale, top, (end - x + 1) * scale, bottom - top};
                    SDL_FillRect(surface, &run, source[x] != 0 ? ink : paper);
                    x = end + 1;
                }
                continue;
            }
            auto* first =
                reinterpret_cast<Uint32*>(static_cast<uint8_t*>(surface->pixels) +
                                          static_cast<std::ptrdiff_t>(top) * surface->pitch);
            for (int px = left; px < right; ++px)
                first[px] = source[(px - ox) / scale] != 0 ? ink : paper;
            for (int row = top + 1; row < bottom; ++row)
                std::memcpy(static_cast<uint8_t*>(surface->pixels) +
                                static_cast<std::ptrdiff_t>(row) * surface->pitch + left * 4,
                            first + left, static_cast<std::size_t>(right - left) * 4);
        }
    }

    // Brings the window up to date when the picture changed, at most every frame_ms unless
    // forced: only the rows and columns that differ from what the window shows are drawn and
    // sent, unless the whole window is to be drawn again.
    void flush(bool force) {
        if (!dirty_ || window_ == nullptr) return;
        const uint32_t now = SDL_GetTicks();
        if (!force && now - last_frame_ < frame_ms) return;
        last_frame_ = now;
        dirty_ = false;
        if (fb_ == nullptr) return;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr) return;
        if (surface->w != surface_w_ || surface->h != surface_h_) redraw_all_ = true;
        surface_w_ = surface->w;
        surface_h_ = surface->h;

        // The part of the picture that changed.
        const Framebuffer& fb = *fb_;
        int x1 = 0, y1 = 0, x2 = Framebuffer::width - 1, y2 = Framebuffer::height - 1;
        if (!redraw_all_) {
            x1 = Framebuffer::width;
            y1 = Framebuffer::height;
            x2 = -1;
            y2 = -1;
            for (int y = 0; y < Framebuffer::height; ++y) {
                const uint8_t* now_row = fb.pixel[y];
                const uint8_t* shown_row = shown_.pixel[y];
                if (std::memcmp(now_row, shown_row, Framebuffer::width) == 0) continue;
                int first = 0, last = Framebuffer::width - 1;
                while (now_row[first] == shown_row[first]) ++first;
                while (now_row[last] == shown_row[last]) --last;
                x1 = std::min(x1, first);
                x2 = std::max(x2, last);
                y1 = std::min(y1, y);
                y2 = y;
            }
            if (y2 < 0) return;  // drawn again the same: nothing to show
        }
        const int columns = x2 - x1 + 1;
        for (int y = y1; y <= y2; ++y)
            std::memcpy(&shown_.pixel[y][x1], &fb.pixel[y][x1], static_cast<std::size_t>(columns));

        // Whole multiples of the screen, centred, as large as the window allows.
        const int scale = std::max(
            1, std::min(surface->w / Framebuffer::width, surface->h / Framebuffer::height));
        const int ox = (surface->w - Framebuffer::width * scale) / 2;
        const int oy = (surface->h - Framebuffer::height * scale) / 2;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        if (redraw_all_) {
            SDL_FillRect(surface, nullptr,
                         SDL_MapRGB(surface->format, border_rgb[0], border_rgb[1], border_rgb[2]));
        }
        draw_picture(surface, x1, y1, x2, y2, scale, ox, oy);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_Rect whole{0, 0, surface->w, surface->h};
        if (redraw_all_) {
            redraw_all_ = false;
            if (!x11_show_area(window_, surface, whole)) SDL_UpdateWindowSurface(window_);
            return;
        }
        SDL_Rect area{ox + x1 * scale, oy + y1 * scale, (x2 - x1 + 1) * scale,
                      (y2 - y1 + 1) * scale};
        if (SDL_IntersectRect(&area, &whole, &area) == SDL_TRUE &&
            !x11_show_area(window_, surface, area))
            SDL_UpdateWindowSurfaceRects(window_, &area, 1);
    }

    SDL_Window* window_ = nullptr;
    bool subsystem_ = false;
    const Framebuffer* fb_ = nullptr;
    bool full_screen_ = false;
    SDL_Rect windowed_{};                 // the window's place and size before full screen
    bool by_manager_ = false;             // full screen is the window manager's
    int frame_left_ = 0, frame_top_ = 0;  // the window's own area within its frame
    PalPalette palette_ = pal_palettes[0];
    bool dirty_ = false;       // the picture may have changed since it was last shown
    bool redraw_all_ = false;  // the whole window is to be drawn again
    int surface_w_ = 0, surface_h_ = 0;
    Framebuffer shown_{};  // what the window shows
    uint32_t last_frame_ = 0;
    uint32_t last_empty_poll_ = 0;  // when the last poll that found no key ended
    bool quit_ = false;
    int quit_keys_ = 0;
    // Text to drop after the key just made: 0 none, -1 any, else that character.
    int swallow_text_ = 0;
    std::deque<PalInput> keys_;   // keys and pointer events, in the order they came
    std::vector<int> text_keys_;  // the codes of one text event
};

}  // namespace

extern "C" __attribute__((visibility("default"))) Backend* orbisto_window_backend(
    int interface_version) {
    if (interface_version != window_module_interface) return nullptr;
    return new WindowBackend();
}
