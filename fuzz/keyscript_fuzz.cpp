// Fuzz target: the key script of the headless backend, from the file ORBISTO_KEYS names through
// the parser to the steps. Every input is parsed; one that parses once "Enter" is added after it
// (so that the script ends on a key, not with the program still waiting for one) is written to the
// key script file, read by make_headless_backend as the program reads it, and run: each key is
// asked for as the program asks for keys (a couple of polls, then a wait for it, then a delay), so
// that the waits move the clock, the shots write their pictures into the scratch folder and the
// reads append their lines to the read-out file; the pointer's steps give the keys the palmtop
// services make of them. The steps run in the scratch current directory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/backends/headless.h"
#include "platform/host/keycodes.h"
#include "platform/pal.h"
#include "platform/screen/pal_internal.h"
#include "platform/scripting/key_script.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* clock_start = "2024-06-15 12:00:00";
constexpr int max_pictures = 8;  // shot and read steps run per input; a shot takes a while

struct Paths {
    fs::path script, readout, shots;
};

const Paths& paths() {
    static const Paths p = [] {
        const FuzzFolders& f = fuzz_folders();
        Paths q{f.root / "keys.txt", f.root / "readout.txt", f.cwd};
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        ::setenv("ORBISTO_KEYS", q.script.c_str(), 1);
        ::setenv("ORBISTO_CLOCK", clock_start, 1);
        ::setenv("ORBISTO_READOUT", q.readout.c_str(), 1);
        return q;
    }();
    return p;
}

// A shot's file name the run may write: a plain name in the scratch folder (the parser takes any
// name, and the fuzzer must not write elsewhere).
bool harmless_file_name(const std::string& name) {
    return !name.empty() && name.size() <= 100 && name[0] != '.' &&
           name.find('/') == std::string::npos;
}

// A 640 x 200 PNG: the signature and the width and height of its header.
bool is_screen_png(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return in.gcount() == sizeof head && std::memcmp(head, signature, 8) == 0 &&
           std::memcmp(head + 12, "IHDR", 4) == 0 && head[16] == 0 && head[17] == 0 &&
           head[18] == 0x02 && head[19] == 0x80 && head[20] == 0 && head[21] == 0 &&
           head[22] == 0 && head[23] == 200;
}

std::size_t lines_in(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

// Something to read: the title and key bars in the small font and a line of the normal font.
void draw_screen() {
    PalTitleBar("Orbisto", 1);
    static const char* const labels[10] = {"From", "To",   "Way",  "Near",  "Map",
                                           "Sun",  "Dist", "List", "SCity", "Quit"};
    PalKeyBar(labels);
    PalSetFont(pal_font_normal);
    PalText(10, 40,
            "London 51\xF8"
            "30'N 0\xF8"
            "07'W");
    PalSetColor(pal_ink);
    PalRect(0, 60, 200, 72, 1);
    PalSetColor(pal_paper);
    PalText(5, 61, "Inverted");
    PalSetColor(pal_ink);
}

// What the script does, one event a key (the characters of a quoted string are one key each) or
// a step of another kind, in order.
struct Event {
    KeyScriptStep::Kind kind = KeyScriptStep::Kind::key;
    int code = 0;      // key; wheel: the rows
    int64_t ms = 0;    // wait
    std::string file;  // shot
    int x = 0, y = 0;  // press, move, release, wheel
};

// What the palmtop services make of the pointer steps on the fuzz screen (the key bar drawn, no
// dialog open): a press and a release within 4 pixels either way are a click, at the press; a
// move further away drops the press. A click on the key bar (rows 190-199) is its slot's function
// key, anywhere else key_point; the wheel means nothing here. Returns the key a step gives, or 0.
struct PointerModel {
    bool pressed = false;
    int x = 0, y = 0;

    static bool near(int x1, int y1, int x2, int y2) {
        return std::abs(x1 - x2) <= 4 && std::abs(y1 - y2) <= 4;
    }

    int step(const Event& e) {
        switch (e.kind) {
            case KeyScriptStep::Kind::key:
                return e.code;
            case KeyScriptStep::Kind::press:
                pressed = true;
                x = e.x;
                y = e.y;
                return 0;
            case KeyScriptStep::Kind::move:
                if (pressed && !near(e.x, e.y, x, y)) pressed = false;
                return 0;
            case KeyScriptStep::Kind::release: {
                const bool click = pressed && near(e.x, e.y, x, y);
                pressed = false;
                if (!click) return 0;
                return y >= 190 ? key_f1 + (x / 64) * (key_f2 - key_f1) : key_point;
            }
            default:
                return 0;
        }
    }
};

std::vector<Event> events_of(const KeyScript& script) {
    std::vector<Event> events;
    for (const KeyScriptStep& step : script.steps) {
        if (step.kind == KeyScriptStep::Kind::text) {
            for (const char c : key_script_text(script, step)) {
                Event key;
                key.code = pal_key_for_char(static_cast<unsigned char>(c));
                events.push_back(key);
            }
            continue;
        }
        Event e;
        e.kind = step.kind;
        e.code = step.code;
        e.ms = step.ms;
        e.x = step.x;
        e.y = step.y;
        if (step.kind == KeyScriptStep::Kind::shot) e.file = key_script_text(script, step);
        events.push_back(e);
    }
    return events;
}

void run_script(const std::string& text, const KeyScript& parsed) {
    const Paths& p = paths();
    const InScratchCwd in_cwd;  // the shots are written in the current directory
    write_fuzz_file(p.script, text.data(), text.size());
    std::error_code ec;
    fs::remove(p.readout, ec);
    clear_folder(p.shots);

    const std::vector<Event> events = events_of(parsed);
    if (!pal_graphics_init_with(make_headless_backend())) __builtin_trap();
    auto* backend = static_cast<HeadlessBackend*>(pal_backend());
    if (backend->steps_left() != events.size()) __builtin_trap();
    draw_screen();

    const int64_t start = backend->now_ms();
    int64_t waited = 0, polls = 0, delayed = 0;
    std::size_t reads = 0;
    std::vector<std::string> shots;
    std::size_t next = 0;  // the event after the last key handed out
    PointerModel pointer;
    while (backend->steps_left() > 0) {
        for (int i = 0; i < 2 && PalKeyWaiting() == 0; ++i) ++polls;
        const int code = PalGetKey();
        // The steps in front of the key ran; the key is the one the script's steps give next.
        int expected = 0;
        while (expected == 0) {
            if (next >= events.size()) __builtin_trap();
            const Event& e = events[next++];
            if (e.kind == KeyScriptStep::Kind::wait) waited += e.ms;
            if (e.kind == KeyScriptStep::Kind::read) ++reads;
            if (e.kind == KeyScriptStep::Kind::shot) shots.push_back(e.file);
            expected = pointer.step(e);
            // A raw key 0 is a key all the same.
            if (e.kind == KeyScriptStep::Kind::key) break;
        }
        if (code != expected) __builtin_trap();
        if (code == key_point) {
            int px = -1, py = -1;
            PalPointer(&px, &py);
            if (px != pointer.x || py != pointer.y) __builtin_trap();
        }
        if (backend->steps_left() != events.size() - next) __builtin_trap();
        // The program's own delays move the virtual clock by whole ticks of 55 ms.
        const int delay = code % 128;
        PalDelay(delay);
        delayed += delay <= 0 ? 0 : std::max(delay / 55, 1) * 55;
    }
    if (next != events.size()) __builtin_trap();
    // The clock moved by the waits, the delays and a millisecond for each poll that found no key,
    // and by nothing else.
    const int64_t moved = backend->now_ms() - start - delayed;
    if (moved < waited || moved > waited + polls) __builtin_trap();
    if (lines_in(p.readout) != reads) __builtin_trap();
    for (const std::string& shot : shots)
        if (!is_screen_png(p.shots / shot)) __builtin_trap();
    PalGraphicsExit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    paths();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    KeyScript script;
    KeyScriptError error;
    if (parse_key_script(input, script, error)) {
        for (const KeyScriptStep& step : script.steps)
            if ((step.kind == KeyScriptStep::Kind::key && (step.code < 0 || step.code > 0xFFFF)) ||
                key_script_text(script, step).size() != step.length)
                __builtin_trap();
    } else if (error.line < 1 || error.message.empty()) {
        __builtin_trap();
    }

    const std::string text = std::string(input) + "\nEnter\n";
    if (!parse_key_script(text, script, error)) return 0;
    // The added "Enter" may have been taken as an argument ("shot" at the end of the input).
    if (script.steps.empty() || script.steps.back().kind != KeyScriptStep::Kind::key) return 0;
    int pictures = 0;
    for (const KeyScriptStep& step : script.steps) {
        if (step.kind == KeyScriptStep::Kind::shot &&
            !harmless_file_name(std::string(key_script_text(script, step))))
            return 0;
        if (step.kind == KeyScriptStep::Kind::shot || step.kind == KeyScriptStep::Kind::read)
            ++pictures;
    }
    if (pictures > max_pictures) return 0;
    run_script(text, script);
    return 0;
}
