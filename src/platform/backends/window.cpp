// The SDL2 window backend (see window.h): shows the framebuffer integer-scaled in a resizable
// window, ink dark on a light LCD-like paper, turns SDL's keyboard events into palmtop key codes,
// and keeps the real clock.
#include "platform/backends/window.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <thread>

#include "platform/cp437.h"
#include "platform/framebuffer.h"
#include "platform/keycodes.h"
#include "platform/pal.h"
#include "platform/png_shot.h"

namespace {

// Colours of the screen. The default is a grey-green paper and a dark blue-grey ink, like a
// palmtop's LCD; ORBISTO_PALETTE chooses another.
struct Palette {
    const char* name;
    uint32_t paper_rgb;
    uint32_t ink_rgb;
};
constexpr Palette palettes[] = {
    {"lcd", 0xC8D2B4, 0x1E2830},
    {"paper", 0xFFFFFF, 0x000000},
    {"amber", 0x1A1000, 0xFFB000},
    {"contrast", 0x000000, 0xFFFFFF},
};

const Palette& chosen_palette() {
    const char* name = SDL_getenv("ORBISTO_PALETTE");
    if (name == nullptr || *name == '\0') return palettes[0];
    for (const Palette& p : palettes)
        if (SDL_strcmp(name, p.name) == 0) return p;
    std::fprintf(stderr, "orbisto: ORBISTO_PALETTE=%s is none of lcd, paper, amber, contrast\n",
                 name);
    return palettes[0];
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

// Said first when no window can be opened, before the program's own fatal message.
void say_no_display() {
    std::fputs("orbisto: no display to open a window on: set DISPLAY or WAYLAND_DISPLAY, or run "
               "with --headless\n",
               stderr);
}

bool set(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value != nullptr && *value != '\0';
}
// No key waiting: wait this long for an event, so a polling loop costs next to no CPU.
constexpr int idle_wait_ms = 8;
// The window is brought up to date at most this often while the program polls.
constexpr uint32_t frame_ms = 16;

// Keypad digits (and its point) are digits whatever the Num Lock state: the map cursor moves on 1
// to 9 laid out like the keypad. The character of such a key, or 0.
char keypad_char(SDL_Keycode sym) {
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return static_cast<char>('1' + (sym - SDLK_KP_1));
    if (sym == SDLK_KP_0) return '0';
    if (sym == SDLK_KP_PERIOD) return '.';
    return 0;
}

// The code of a key that does not type a character (the text comes as SDL_TEXTINPUT), 0 for a key
// that has no palmtop code or whose code comes with the text.
int named_key(const SDL_Keysym& sym) {
    const bool shift = (sym.mod & KMOD_SHIFT) != 0;
    // AltGr (reported as Mode) types characters; it is not Alt.
    const bool alt = (sym.mod & KMOD_ALT) != 0 && (sym.mod & KMOD_MODE) == 0;
    const bool ctrl = (sym.mod & KMOD_CTRL) != 0 && (sym.mod & KMOD_MODE) == 0;
    switch (sym.sym) {
        case SDLK_F1:
            return key_f1;
        case SDLK_F2:
            return key_f2;
        case SDLK_F3:
            return key_f3;
        case SDLK_F4:
            return key_f4;
        case SDLK_F5:
            return key_f5;
        case SDLK_F6:
            return key_f6;
        case SDLK_F7:
            return key_f7;
        case SDLK_F8:
            return key_f8;
        case SDLK_F9:
            return key_f9;
        case SDLK_F10:
            return key_f10;
        case SDLK_HOME:
            return key_home;
        case SDLK_END:
            return key_end;
        case SDLK_UP:
            return key_up;
        case SDLK_DOWN:
            return key_down;
        case SDLK_LEFT:
            return key_left;
        case SDLK_RIGHT:
            return key_right;
        case SDLK_PAGEUP:
            return key_pgup;
        case SDLK_PAGEDOWN:
            return key_pgdn;
        case SDLK_INSERT:
            return key_ins;
        case SDLK_DELETE:
            return key_del;
        case SDLK_TAB:
            return shift ? key_shift_tab : key_tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return key_enter;
        case SDLK_ESCAPE:
            return key_esc;
        case SDLK_BACKSPACE:
            return key_backspace;
        default:
            break;
    }
    const char pad = keypad_char(sym.sym);
    if (pad != 0) return pal_key_for_char(static_cast<unsigned char>(pad));
    // Alt with a letter: the letter's scan code, no character. SDL sends no text for it.
    if (alt && !ctrl && sym.sym >= SDLK_a && sym.sym <= SDLK_z)
        return pal_key_for_alt_letter(static_cast<char>(sym.sym));
    // Ctrl with a letter: control character 1..26 on the letter's key.
    if (ctrl && !alt && sym.sym >= SDLK_a && sym.sym <= SDLK_z)
        return pal_key_for_char(static_cast<unsigned char>(sym.sym - SDLK_a + 1));
    return 0;
}

// The code page 437 bytes a keyboard types: printable ASCII and the accented letters and signs
// of the upper half (0x80-0x9D, 0xA0-0xA5, the inverted question and exclamation marks, sharp s,
// micro, plus-minus and the degree sign). The box drawing and the rest are never typed.
bool typed_by_keyboard(int byte) {
    if (byte >= 0x20 && byte < 0x7F) return true;
    if ((byte >= 0x80 && byte <= 0x9D) || (byte >= 0xA0 && byte <= 0xA5)) return true;
    switch (byte) {
        case 0xA8:
        case 0xAD:
        case 0xE1:
        case 0xE6:
        case 0xF1:
        case 0xF8:
            return true;
        default:
            return false;
    }
}

// UTF-8 text of a SDL_TEXTINPUT event to the keys of its code page 437 bytes; characters the code
// page or the keyboard lacks are dropped, and so is a byte that starts no UTF-8 sequence.
void text_to_cp437(const char* text, std::deque<int>& keys) {
    const std::string_view utf8(text);
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t code_point = 0;
        if (!utf8_decode(utf8, i, code_point)) {
            ++i;
            continue;
        }
        const int byte = cp437_byte(code_point);
        if (typed_by_keyboard(byte))
            keys.push_back(pal_key_for_char(static_cast<unsigned char>(byte)));
    }
}

// SDL turns SIGTERM and SIGINT into its quit event; a hang-up (the terminal that started the
// program going away) is taken the same way: the handler only notes it, the event pump acts.
volatile std::sig_atomic_t hangup_seen = 0;

void note_hangup(int) {
    hangup_seen = 1;
}

class WindowBackend : public Backend {
  public:
    ~WindowBackend() override { close(); }

    bool open(const Framebuffer& fb) override {
        fb_ = &fb;
        if (window_ != nullptr) return true;
        if (!set("SDL_VIDEODRIVER")) {
            // Without a display nothing can be shown: say so before SDL probes and prints its
            // own noise. With X but no Wayland, X is asked for at once, for the same reason.
            if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
                say_no_display();
                return false;
            }
            if (!set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            say_no_display();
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
            say_no_display();
            return false;
        }
        palette_ = chosen_palette();
        struct sigaction hangup {};
        hangup.sa_handler = note_hangup;
        sigemptyset(&hangup.sa_mask);
        sigaction(SIGHUP, &hangup, nullptr);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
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
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (renderer_ == nullptr)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ == nullptr) {
            close();
            return false;
        }
        SDL_RenderSetLogicalSize(renderer_, Framebuffer::width, Framebuffer::height);
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
        texture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              Framebuffer::width, Framebuffer::height);
        if (texture_ == nullptr) {
            close();
            return false;
        }
        SDL_StartTextInput();
        dirty_ = true;
        return true;
    }

    void close() override {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) {
            SDL_StopTextInput();
            SDL_DestroyWindow(window_);
        }
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        subsystem_ = false;
    }

    void present(const Framebuffer& fb) override {
        fb_ = &fb;
        dirty_ = true;
    }

    bool key_waiting() override {
        pump(0);
        if (!keys_.empty() || quit_) return true;
        flush(false);
        pump(idle_wait_ms);
        return !keys_.empty() || quit_;
    }

    int get_key() override {
        for (;;) {
            pump(0);
            if (!keys_.empty()) {
                const int key = keys_.front();
                keys_.pop_front();
                return key;
            }
            if (quit_) return quit_key();
            flush(true);
            pump(50);
        }
    }

    void delay(int ms) override {
        const int64_t end = now_ms() + ms;
        for (;;) {
            flush(false);
            const int64_t left = end - now_ms();
            if (left <= 0) break;
            pump(static_cast<int>(std::min<int64_t>(left, frame_ms)));
        }
    }

    int64_t now_ms() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

  private:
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
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) request_quit();
                dirty_ = true;  // exposed, resized, restored: draw again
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
                const int key = named_key(sym);
                if (key != 0) keys_.push_back(key);
                // A key made here may also come as text (a keypad digit with Num Lock on, Alt or
                // Ctrl with a letter on some systems), which is not a second key.
                const char pad = keypad_char(sym.sym);
                swallow_text_ = key == 0 ? 0 : pad != 0 ? pad : -1;
                break;
            }
            case SDL_TEXTINPUT: {
                const int swallow = swallow_text_;
                swallow_text_ = 0;
                if (swallow == -1) break;
                if (swallow > 0 && event.text.text[0] == swallow && event.text.text[1] == '\0')
                    break;
                text_to_cp437(event.text.text, keys_);
                break;
            }
            default:
                break;
        }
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

    void toggle_full_screen() {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        dirty_ = true;
    }

    void save_screenshot() {
        char name[64];
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        std::strftime(name, sizeof name, "orbisto-%Y%m%d-%H%M%S.png", &local);
        if (fb_ == nullptr || !pal_write_png(name, *fb_)) std::fprintf(stderr, "orbisto: cannot write %s\n", name);
    }

    // Draws the framebuffer when it changed, at most every frame_ms unless forced.
    void flush(bool force) {
        if (!dirty_ || renderer_ == nullptr) return;
        const uint32_t now = SDL_GetTicks();
        if (!force && now - last_frame_ < frame_ms) return;
        last_frame_ = now;
        dirty_ = false;
        if (fb_ == nullptr) return;
        const Framebuffer& fb = *fb_;
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            for (int y = 0; y < Framebuffer::height; ++y) {
                uint32_t* row =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
                for (int x = 0; x < Framebuffer::width; ++x)
                    row[x] = 0xFF000000u | (fb.pixel[y][x] != 0 ? palette_.ink_rgb : palette_.paper_rgb);
            }
            SDL_UnlockTexture(texture_);
        }
        SDL_SetRenderDrawColor(renderer_, 0x40, 0x48, 0x40, 0xFF);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool subsystem_ = false;
    const Framebuffer* fb_ = nullptr;
    Palette palette_ = palettes[0];
    bool dirty_ = false;
    uint32_t last_frame_ = 0;
    bool quit_ = false;
    int quit_keys_ = 0;
    // Text to drop after the key just made: 0 none, -1 any, else that character.
    int swallow_text_ = 0;
    std::deque<int> keys_;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend() {
    return std::make_unique<WindowBackend>();
}
