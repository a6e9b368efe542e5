// The browser backend (see web.h).
#include "platform/backends/web.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formats/png_shot.h"
#include "platform/host/cp437.h"
#include "platform/host/host_keys.h"
#include "platform/host/host_leaving.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/palettes.h"
#include "platform/screen/screen_text.h"

// The page side. Kept to plain ES5: the JS optimizer of this emscripten mangles newer syntax.
// clang-format off

EM_JS(int, web_page_present_js, (), { return typeof document !== 'undefined' ? 1 : 0; });

// Finds the canvas; 0 when the page has none.
EM_JS(int, web_canvas_open, (), {
    var canvas = Module['canvas'] || document.getElementById('screen');
    if (!canvas || !canvas.getContext) return 0;
    canvas.width = 640;
    canvas.height = 200;
    Module['orbistoContext'] = canvas.getContext('2d', {alpha: false});
    return Module['orbistoContext'] ? 1 : 0;
});

// Puts the 640 x 200 RGBA pixels at rgba on the canvas.
EM_JS(void, web_canvas_draw, (const uint8_t* rgba), {
    var context = Module['orbistoContext'];
    if (!context) return;
    context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 200 * 4), 640, 200), 0, 0);
    if (Module['onOrbistoScreen']) Module['onOrbistoScreen']();
});

// Gives the browser its turn for ms milliseconds (ms < 0: until woken), or until a key when
// wake_on_key; the program goes on from here afterwards. When it then ends (exit), the ExitStatus
// that unwinds it stops here, as it would in emscripten's own timers. Module.orbistoWaitWake ends
// the wait at once (a tab going away cannot wait: see web_take_keys_now).
EM_JS(void, web_wait, (int ms, int wake_on_key), {
    Asyncify.handleSleep(function(wakeUp) {
        var done = false;
        function wake() {
            if (done) return;
            done = true;
            Module['orbistoWake'] = null;
            Module['orbistoWaitWake'] = null;
            try {
                wakeUp();
            } catch (e) {
                if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
            }
        }
        if (ms >= 0) setTimeout(wake, ms);
        Module['orbistoWaitWake'] = wake;
        if (wake_on_key) Module['orbistoWake'] = function() { setTimeout(wake, 0); };
    });
});

// Waits until the program's folder holds the saved files the page reads from the browser's store
// (Module.orbistoFilesReady, pre.js); returns at once when it does, or without such a page.
EM_JS(void, web_wait_for_files, (), {
    var ready = Module['orbistoFilesReady'];
    if (Asyncify.state === Asyncify.State.Normal && (!ready || ready())) return;
    Asyncify.handleSleep(function(wakeUp) {
        ready(function() {
            try {
                wakeUp();
            } catch (e) {
                if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
            }
        });
    });
});

// A key came: ends a wait for one (from the event handler, so the program goes on afterwards).
EM_JS(void, web_wake, (), {
    if (Module['orbistoWake']) Module['orbistoWake']();
});

// The pointer on the canvas: mouse, touch and pen through the browser's pointer events, one path
// for all. The canvas takes no touch gesture of the browser's own (touch-action: none: no
// scrolling, no zoom and no click delay while a finger is on it). Only the primary pointer
// counts, and of a mouse only its main button; the pointer is captured from its press to its
// release. The wheel counts a notch (100 device pixels, 3 lines or a page) as a row. Each event goes to
// web_pointer with the screen pixel under it: the canvas's scaling undone, clamped to the screen.
EM_JS(void, web_pointer_listen, (), {
    var canvas = Module['canvas'] || document.getElementById('screen');
    if (!canvas) return;
    canvas.style.touchAction = 'none';
    var active = null;
    var wheelSum = 0;
    function send(kind, e, rows) {
        var box = canvas.getBoundingClientRect();
        if (!(box.width > 0 && box.height > 0)) return;
        var x = Math.floor((e.clientX - box.left) * 640 / box.width);
        var y = Math.floor((e.clientY - box.top) * 200 / box.height);
        x = Math.max(0, Math.min(639, x));
        y = Math.max(0, Math.min(199, y));
        Module['_web_pointer'](kind, x, y, rows);
    }
    canvas.addEventListener('pointerdown', function(e) {
        if (!e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
        e.preventDefault();
        active = e.pointerId;
        try { canvas.setPointerCapture(e.pointerId); } catch (error) {}
        send(1, e, 0);
    });
    canvas.addEventListener('pointermove', function(e) {
        if (e.pointerId !== active) return;
        send(2, e, 0);
    });
    canvas.addEventListener('pointerup', function(e) {
        if (e.pointerId !== active) return;
        active = null;
        e.preventDefault();
        send(3, e, 0);
    });
    canvas.addEventListener('pointercancel', function(e) {
        if (e.pointerId === active) active = null;
    });
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    canvas.addEventListener('wheel', function(e) {
        e.preventDefault();
        var ratio = window.devicePixelRatio || 1;
        var notches = e.deltaMode === 1 ? e.deltaY / 3 : e.deltaMode === 2 ? e.deltaY : e.deltaY * ratio / 100;
        wheelSum += notches;
        var rows = wheelSum < 0 ? Math.ceil(wheelSum) : Math.floor(wheelSum);
        if (rows === 0) return;
        wheelSum -= rows;
        send(4, e, rows);
    }, {passive: false});
});

// Tells the page the codes of a key press the program was given.
EM_JS(void, web_keys_taken, (const int* codes, int count), {
    if (Module['onOrbistoKeys']) Module['onOrbistoKeys'](Array.prototype.slice.call(HEAP32.subarray(codes >> 2, (codes >> 2) + count)));
});

// Hands the page the text the screen shows (UTF-8, lines separated by newlines).
EM_JS(void, web_screen_text, (const char* text), {
    if (Module['onOrbistoText']) Module['onOrbistoText'](UTF8ToString(text));
});

// Stores the program's folder (the page's own functions; nothing without them): at once, for a
// tab going away, or in the page's own time.
EM_JS(void, web_store_files, (int now), {
    var store = Module[now ? 'orbistoStoreFilesNow' : 'orbistoStoreFiles'];
    if (store) store();
});

// Offers bytes as a download under the name.
EM_JS(void, web_download, (const uint8_t* bytes, int size, const char* name), {
    var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: 'image/png'});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    document.body.removeChild(link);
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 1000);
});

// clang-format on

namespace {

// No key waiting: give the browser a frame's time before answering no, so a polling loop costs
// next to no CPU. A key ends the wait at once, so the length costs no key any time; it is what a
// loop that polls without a pause of its own (Sun Info) waits between its passes.
constexpr int idle_wait_ms = 16;

const PalPalette* start_palette() {
    const char* name = std::getenv("ORBISTO_PALETTE");
    if (name == nullptr || *name == '\0') return &pal_palettes[0];
    if (const PalPalette* p = pal_find_palette(name)) return p;
    std::fprintf(stderr, "orbisto: ORBISTO_PALETTE=%s is none of lcd, paper, amber, contrast\n",
                 name);
    return &pal_palettes[0];
}

// The browser's name of a key in the terms of the shared keyboard mapping: the keypad by its
// place (code), whatever Num Lock makes it type; named keys by their meaning (key); letters by
// their meaning, or by their place when a modifier makes them type something else.
HostKey host_key(const EmscriptenKeyboardEvent& e) {
    static constexpr struct {
        const char* name;
        HostKey key;
    } by_code[] = {
        {"Numpad0", HostKey::keypad_0},
        {"Numpad1", HostKey::keypad_1},
        {"Numpad2", HostKey::keypad_2},
        {"Numpad3", HostKey::keypad_3},
        {"Numpad4", HostKey::keypad_4},
        {"Numpad5", HostKey::keypad_5},
        {"Numpad6", HostKey::keypad_6},
        {"Numpad7", HostKey::keypad_7},
        {"Numpad8", HostKey::keypad_8},
        {"Numpad9", HostKey::keypad_9},
        {"NumpadDecimal", HostKey::keypad_period},
        {"NumpadEnter", HostKey::keypad_enter},
    };
    static constexpr struct {
        const char* name;
        HostKey key;
    } by_key[] = {
        {"F1", HostKey::f1},          {"F2", HostKey::f2},
        {"F3", HostKey::f3},          {"F4", HostKey::f4},
        {"F5", HostKey::f5},          {"F6", HostKey::f6},
        {"F7", HostKey::f7},          {"F8", HostKey::f8},
        {"F9", HostKey::f9},          {"F10", HostKey::f10},
        {"F11", HostKey::f11},        {"F12", HostKey::f12},
        {"Home", HostKey::home},      {"End", HostKey::end},
        {"ArrowUp", HostKey::up},     {"ArrowDown", HostKey::down},
        {"ArrowLeft", HostKey::left}, {"ArrowRight", HostKey::right},
        {"PageUp", HostKey::page_up}, {"PageDown", HostKey::page_down},
        {"Insert", HostKey::insert},  {"Delete", HostKey::del},
        {"Tab", HostKey::tab},        {"Enter", HostKey::enter},
        {"Escape", HostKey::escape},  {"Backspace", HostKey::backspace},
    };
    for (const auto& k : by_code)
        if (std::strcmp(e.code, k.name) == 0) return k.key;
    for (const auto& k : by_key)
        if (std::strcmp(e.key, k.name) == 0) return k.key;
    if (e.key[0] != '\0' && e.key[1] == '\0') {
        const HostKey letter = host_letter_key(e.key[0]);
        if (letter != HostKey::other) return letter;
    }
    if (std::strncmp(e.code, "Key", 3) == 0 && e.code[4] == '\0') return host_letter_key(e.code[3]);
    return HostKey::other;
}

// The text a key typed: its key value when that is one character, else nothing ("Shift",
// "Dead", "Unidentified" and the like are names, not text).
std::string_view typed_text(const EmscriptenKeyboardEvent& e) {
    const auto lead = static_cast<unsigned char>(e.key[0]);
    const std::size_t length = std::strlen(e.key);
    const std::size_t one = lead < 0x80    ? 1
                            : lead >= 0xF0 ? 4
                            : lead >= 0xE0 ? 3
                            : lead >= 0xC0 ? 2
                                           : 0;
    return length != 0 && length == one ? std::string_view(e.key, length) : std::string_view();
}

class WebBackend : public Backend {
  public:
    explicit WebBackend(std::unique_ptr<Backend> keys_from)
        : keys_from_(std::move(keys_from)), palette_(start_palette()) {}
    ~WebBackend() override { close(); }

    bool open(const Framebuffer& fb) override {
        fb_ = &fb;
        if (keys_from_ && !keys_from_->open(fb)) return false;
        if (!web_canvas_open()) {
            std::fputs(
                "orbisto: no page to draw on: run it in a browser page, or with --headless\n",
                stderr);
            return false;
        }
        the_backend = this;
        if (!keys_from_) {
            emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, on_key);
            emscripten_set_visibilitychange_callback(this, false, on_visibility);
            if (!pointer_listening_) web_pointer_listen();
            pointer_listening_ = true;
        }
        open_ = true;
        shown_valid_ = false;
        // The program reads its folder next: the saved files still being read by the page are
        // waited for here, its start-up up to here having run meanwhile.
        web_wait_for_files();
        return true;
    }

    void close() override {
        if (!open_) return;
        open_ = false;
        if (!keys_from_) {
            emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true,
                                            nullptr);
            emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
        }
        if (the_backend == this) the_backend = nullptr;
        if (keys_from_) keys_from_->close();
        web_store_files(0);
    }

    void present(const Framebuffer& fb) override {
        fb_ = &fb;
        if (keys_from_) keys_from_->present(fb);
    }

    // With a key script the canvas is brought up to date only when a key is handed over (and at
    // the end, web_draw_now): its polls and waits run on the virtual clock, many thousands a
    // second of real time, and nobody watches them.
    bool key_waiting() override {
        if (keys_from_) {
            const bool ready = keys_from_->key_waiting();
            if (ready) draw();
            return ready;
        }
        draw();
        if (!keys_.empty()) return true;
        hurry_ = false;
        keep_the_moment();
        tell_the_text();
        web_wait(idle_wait_ms, 1);
        return !keys_.empty();
    }

    int get_key() override {
        for (;;) {
            const PalInput input = get_input();
            if (input.kind == PalInput::Kind::key) return input.key;
        }
    }

    PalInput get_input() override {
        draw();
        if (keys_from_) return keys_from_->get_input();
        while (keys_.empty()) {
            hurry_ = false;
            keep_the_moment();
            tell_the_text();
            web_wait(-1, 1);
            draw();
        }
        const PalInput input = keys_.front();
        keys_.pop_front();
        taken_since_kept_ = true;
        text_due_ = true;
        return input;
    }

    // A pointer event from the page (web_pointer_listen).
    void take_pointer(PalInput input) {
        keys_.push_back(input);
        web_wake();
    }

    void delay(int ms) override {
        if (keys_from_) {
            keys_from_->delay(ms);
            return;
        }
        draw();
        const int64_t end = now_ms() + ms;
        for (int64_t left = ms; left > 0 && !hurry_; left = end - now_ms())
            web_wait(static_cast<int>(left), 0);
    }

    // With a key script the clock is virtual: the platform polls.
    bool can_sleep() const override { return !keys_from_; }

    bool sleep_until_input(int64_t deadline_ms) override { return sleep_for_key(deadline_ms); }

    void wake_up() override {
        if (keys_from_) return;
        woken_ = true;
        web_wake();
    }

    int64_t now_ms() override {
        if (keys_from_) return keys_from_->now_ms();
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    // The page chose other colours: the screen is drawn again in them.
    void set_palette(const PalPalette& palette) {
        palette_ = &palette;
        shown_valid_ = false;
        draw();
    }

    // The screen as it is, now (the page asks when the program has ended).
    void draw_now() {
        draw();
        text_due_ = true;
        tell_the_text();
    }

    // The page asks for the leaving work now (before it reloads or exports the settings).
    static void leave_now() {
        if (the_backend != nullptr && !the_backend->keys_from_) {
            pal_host_leaving();
            web_store_files(1);
        }
    }

    // The page is going away with keys given that the program has not taken yet: it is to take
    // them without pausing (its delays end at once) until it waits for a key again. True when
    // there are such keys; the page then ends the wait the program is in.
    static bool take_keys_now() {
        if (the_backend == nullptr || the_backend->keys_from_ || the_backend->keys_.empty())
            return false;
        the_backend->hurry_ = true;
        return true;
    }

    static WebBackend* the_backend;

  private:
    // Gives the browser its turn until the clock reaches end_ms or a key comes; true when a key
    // is waiting.
    bool sleep_for_key(int64_t end_ms) {
        draw();
        woken_ = false;
        for (;;) {
            if (!keys_.empty()) return true;
            const int64_t left = end_ms - now_ms();
            if (left <= 0 || woken_) return false;
            hurry_ = false;
            keep_the_moment();
            web_wait(static_cast<int>(std::min<int64_t>(left, 60 * 1000)), 1);
        }
    }

    // Once the keys typed so far have been taken and the program waits for the next one, the
    // settings of the moment are kept in the browser's store, in the background. A tab that is
    // closed then has them already; the store on hiding the tab (leave_now) is the last one, and
    // a closing tab may not give it the time to finish.
    void keep_the_moment() {
        if (!taken_since_kept_) return;
        taken_since_kept_ = false;
        pal_host_leaving();
        web_store_files(0);
    }

    // Once the keys typed so far have been taken and the program waits for the next one (and
    // when it first waits), the page is told the text the screen shows when that changed: after
    // each key, not for every blink or tick of the clock in between.
    void tell_the_text() {
        if (!text_due_ || fb_ == nullptr) return;
        text_due_ = false;
        std::string text = cp437_to_utf8(pal_screen_text(*fb_));
        if (text == told_text_) return;
        told_text_ = std::move(text);
        web_screen_text(told_text_.c_str());
    }

    // Draws the framebuffer on the canvas when it differs from what the canvas shows.
    void draw() {
        if (!open_ || fb_ == nullptr) return;
        if (shown_valid_ && std::memcmp(shown_.pixel, fb_->pixel, sizeof shown_.pixel) == 0) return;
        std::memcpy(shown_.pixel, fb_->pixel, sizeof shown_.pixel);
        shown_valid_ = true;
        const uint32_t ink = palette_->ink_rgb, paper = palette_->paper_rgb;
        // RGBA bytes in memory order: red, green, blue, opaque.
        const auto rgba = [](uint32_t rgb) {
            return (rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16 | 0xFF000000u;
        };
        const uint32_t ink_rgba = rgba(ink), paper_rgba = rgba(paper);
        uint32_t* out = rgba_.data();
        for (int y = 0; y < Framebuffer::height; ++y)
            for (int x = 0; x < Framebuffer::width; ++x)
                *out++ = shown_.pixel[y][x] != 0 ? ink_rgba : paper_rgba;
        web_canvas_draw(reinterpret_cast<const uint8_t*>(rgba_.data()));
    }

    void take(const EmscriptenKeyboardEvent& e, bool& used) {
        used = false;
        if (e.metaKey) return;  // the system's and the browser's shortcuts
        const HostKey key = host_key(e);
        if (key == HostKey::f12) {
            if (!e.repeat) save_picture();
            used = true;
            return;
        }
        HostModifiers modifiers;
        modifiers.shift = e.shiftKey != 0;
        modifiers.ctrl = e.ctrlKey != 0;
        modifiers.alt = e.altKey != 0;
        // Some systems report AltGr as Ctrl with Alt; it types characters then.
        modifiers.altgr = modifiers.ctrl && modifiers.alt && !typed_text(e).empty();
        pressed_.clear();
        if (pal_keys_for_press(key, modifiers, typed_text(e), pressed_) == 0) return;
        for (const int code : pressed_)
            keys_.push_back(PalInput{PalInput::Kind::key, code, 0, 0, 0});
        web_keys_taken(pressed_.data(), static_cast<int>(pressed_.size()));
        used = true;
        web_wake();
    }

    void save_picture() {
        if (fb_ == nullptr) return;
        char name[64];
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        std::strftime(name, sizeof name, "orbisto-%Y%m%d-%H%M%S.png", &local);
        const std::vector<uint8_t> png = pal_png_bytes(*fb_);
        web_download(png.data(), static_cast<int>(png.size()), name);
    }

    static EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void* user) {
        bool used = false;
        static_cast<WebBackend*>(user)->take(*e, used);
        return used ? EM_TRUE : EM_FALSE;
    }

    static EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
        if (e->hidden) leave_now();
        return EM_FALSE;
    }

    std::unique_ptr<Backend> keys_from_;
    const PalPalette* palette_;
    const Framebuffer* fb_ = nullptr;
    bool open_ = false;
    Framebuffer shown_{};       // what the canvas shows
    bool shown_valid_ = false;  // false: draw again whatever the framebuffer holds
    std::vector<uint32_t> rgba_ = std::vector<uint32_t>(Framebuffer::width * Framebuffer::height);
    std::deque<PalInput> keys_;       // keys and pointer events, in the order they came
    std::vector<int> pressed_;        // the codes of one key press
    bool pointer_listening_ = false;  // the canvas's pointer events come (they stay once set)
    bool taken_since_kept_ = false;   // keys taken since the settings of the moment were kept
    bool woken_ = false;              // wake_up came during the sleep for a key
    bool hurry_ = false;              // keys to be taken before the page goes away: no delays
    bool text_due_ = true;            // keys taken since the page was told the screen's text
    std::string told_text_;           // what the page was told last
};

WebBackend* WebBackend::the_backend = nullptr;

}  // namespace

bool web_page_present() {
    return web_page_present_js() != 0;
}

std::unique_ptr<Backend> make_web_backend(std::unique_ptr<Backend> keys_from) {
    return std::make_unique<WebBackend>(std::move(keys_from));
}

// Called by the page.
extern "C" {

// The name of palette i, or null past the last.
EMSCRIPTEN_KEEPALIVE const char* web_palette_name(int i) {
    return i >= 0 && static_cast<std::size_t>(i) < pal_palette_count ? pal_palettes[i].name
                                                                     : nullptr;
}

// Shows the screen in palette i from now on.
EMSCRIPTEN_KEEPALIVE void web_set_palette(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= pal_palette_count) return;
    if (WebBackend::the_backend != nullptr) WebBackend::the_backend->set_palette(pal_palettes[i]);
}

// Draws the screen as it is (at the program's end, which a key script reaches without a last key).
EMSCRIPTEN_KEEPALIVE void web_draw_now() {
    if (WebBackend::the_backend != nullptr) WebBackend::the_backend->draw_now();
}

// A pointer event on the canvas at screen pixel x, y: kind 1 press, 2 move, 3 release, 4 the
// wheel by rows (negative up).
EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, int x, int y, int rows) {
    if (WebBackend::the_backend == nullptr || kind < 1 || kind > 4) return;
    static constexpr PalInput::Kind kinds[] = {PalInput::Kind::press, PalInput::Kind::move,
                                               PalInput::Kind::release, PalInput::Kind::wheel};
    PalInput input;
    input.kind = kinds[kind - 1];
    input.x = x < 0 ? 0 : x > Framebuffer::width - 1 ? Framebuffer::width - 1 : x;
    input.y = y < 0 ? 0 : y > Framebuffer::height - 1 ? Framebuffer::height - 1 : y;
    input.rows = kind == 4 ? rows : 0;
    WebBackend::the_backend->take_pointer(input);
}

// Runs the leaving work (the settings of the moment written) and stores the files.
EMSCRIPTEN_KEEPALIVE void web_leave_now() {
    WebBackend::leave_now();
}

// The page is going away: 1 when keys given are still to be taken, and the program is to take
// them once the page ends its wait (Module.orbistoWaitWake).
EMSCRIPTEN_KEEPALIVE int web_take_keys_now() {
    return WebBackend::take_keys_now() ? 1 : 0;
}
}
