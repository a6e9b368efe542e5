// Fuzz target: the map files through their real paths. The input's .map text is written to a file
// with a small picture beside it, then loaded by load_map with a fuzzed name, or chosen in the Map
// Name dialog (select_map) with fuzzed keys, and read without drawing by read_map_definition;
// find_map_files and read_small_file run inside them.
//
// Input, front to back:
//   byte 0   steering bits
//            bits 0-1  where the files of the stem go: 0 both in the current directory, 1 both in
//                      the system folder, 2 the .map in the current directory and the .pcx in the
//                      system folder (a pair in neither), 3 both in both folders, the system
//                      folder's .map the shipped world map (the current directory comes first)
//            bit 2     through the Map Name dialog instead of load_map
//            bit 3     the .map file grown with NUL bytes to the 1 MiB cap (bit 7: one byte past)
//            bits 4-5  the stem: "world", "m", "two words" or "x.y"
//            bit 6     the name is the name bytes alone, else the stem followed by them
//   byte 1   the number of name bytes (mod 96), then that many bytes: the 80-byte name buffer
//            (longer names fill it without a terminating NUL)
//   byte     the number of keys (mod 16), then one byte a key: below 32 a key of the table below,
//            else the key that types that character; Enter always follows
//   the rest the .map file
// The system folder always holds a second map, "base", with the shipped world map's definition.
// The run takes place in the scratch current directory.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "map/map_files.h"
#include "map/map_state.h"
#include "platform/backends/headless.h"
#include "platform/host/clock.h"
#include "platform/host/keycodes.h"
#include "platform/pal.h"
#include "platform/screen/pal_internal.h"
#include "platform/scripting/key_script.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t definition_cap = 1 << 20;  // the largest .map file the loader reads

constexpr const char* stems[] = {"world", "m", "two words", "x.y"};
constexpr const char* world_map = "10 178 0 639 0 10 90 180 639 178 -90 -180\n";

constexpr int key_table[] = {key_tab,  key_shift_tab, key_backspace, key_del,   key_left, key_right,
                             key_home, key_end,       key_esc,       key_enter, key_f1,   key_f9,
                             key_f10,  key_up,        key_down,      key_ins,   key_space};
constexpr int key_table_size = sizeof key_table / sizeof key_table[0];

// A 16 x 2 picture of paper: the header and four literal zero bytes.
std::string small_picture() {
    std::string pcx(128 + 4, '\0');
    pcx[0] = 0x0A;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 1;
    pcx[8] = 15;  // xmax
    pcx[10] = 1;  // ymax
    pcx[65] = 1;
    pcx[66] = 2;  // bytes per line
    return pcx;
}

void write_text(const fs::path& path, const std::string& text) {
    write_fuzz_file(path, text.data(), text.size());
}

// What load_map must end with for a name: the definition and true, or false when it must refuse.
struct Outcome {
    bool loads = false;
    MapDefinition definition{};
};

Outcome outcome_of(const std::string& text, std::uintmax_t file_size, const char* name) {
    Outcome o;
    MapFileNumbers numbers{};
    if (file_size > definition_cap || !parse_map_numbers(text, numbers) ||
        !derive_map_definition(numbers, o.definition))
        return o;
    o.loads = true;
    std::strcpy(o.definition.map_name, name);
    return o;
}

// Every field alike (the spans and the centre are finite, so == serves for them).
bool same_definition(const MapDefinition& a, const MapDefinition& b) {
    return a.map_top == b.map_top && a.map_bottom == b.map_bottom && a.map_left == b.map_left &&
           a.map_right == b.map_right && a.center_longitude == b.center_longitude &&
           a.center_latitude == b.center_latitude && a.longitude_span == b.longitude_span &&
           a.latitude_span == b.latitude_span &&
           std::memcmp(a.map_name, b.map_name, sizeof a.map_name) == 0;
}

void setup_once() {
    // load_map rings the bell on standard output at every refusal.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (setup_once(), true);
    (void)ready;
    const FuzzFolders& folders = fuzz_folders();

    FuzzInput in(data, size);
    const uint8_t steer = in.byte();
    const int placement = steer & 3;
    const bool dialog = (steer & 4) != 0;
    const bool grow = (steer & 8) != 0;
    const std::string stem = stems[steer >> 4 & 3];
    const bool bare_name = (steer & 0x40) != 0;
    const std::string name_bytes = in.bytes(in.byte() % 96);
    KeyScript keys;
    for (int k = in.byte() % 16; k > 0; --k) {
        const uint8_t b = in.byte();
        KeyScriptStep step;
        step.code = b < 32 ? key_table[b % key_table_size] : pal_key_for_char(b);
        keys.steps.push_back(step);
    }
    KeyScriptStep enter;
    enter.code = key_enter;
    keys.steps.push_back(enter);
    const std::string text = in.rest();

    // The files of this input, and the base map.
    clear_folder(folders.cwd);
    clear_folder(folders.sys);
    write_text(folders.sys / "base.map", world_map);
    write_text(folders.sys / "base.pcx", small_picture());
    const fs::path map_dir = placement == 1 ? folders.sys : folders.cwd;
    const fs::path pcx_dir = placement == 1 || placement == 2 ? folders.sys : folders.cwd;
    const fs::path map_path = map_dir / (stem + ".map");
    write_text(map_path, text);
    std::uintmax_t file_size = text.size();
    if (grow) {
        const std::uintmax_t target = definition_cap + ((steer & 0x80) != 0 ? 1 : 0);
        if (target > file_size) {
            fs::resize_file(map_path, target);
            file_size = target;
        }
    }
    write_text(pcx_dir / (stem + ".pcx"), small_picture());
    if (placement == 3) {
        write_text(folders.sys / (stem + ".map"), world_map);
        write_text(folders.sys / (stem + ".pcx"), small_picture());
    }

    const Outcome for_stem = placement == 2 ? Outcome{} : outcome_of(text, file_size, stem.c_str());
    const Outcome for_base = outcome_of(world_map, std::strlen(world_map), "base");

    const InScratchCwd in_cwd;
    int64_t start_ms = 0;
    if (!parse_clock_start("2024-06-15 12:00:00", start_ms)) __builtin_trap();
    if (!pal_graphics_init_with(std::make_unique<HeadlessBackend>(std::move(keys), start_ms, "")))
        __builtin_trap();
    reset_map_state();
    const MapDefinition before = map_definition;

    if (dialog) {
        select_map();
    } else {
        char name[80] = {};
        std::string full = bare_name ? name_bytes : stem + name_bytes;
        // A name of 80 bytes or more fills the buffer without a terminating NUL.
        std::copy_n(full.begin(), std::min(full.size(), sizeof name), name);
        // The name load_map must look for: cut at the buffer's end and at the first '.', and
        // refused with a path separator.
        std::string wanted(name, strnlen(name, sizeof name - 1));
        wanted = wanted.substr(0, wanted.find('.'));
        const bool plain = wanted.find_first_of("/\\") == std::string::npos;
        load_map(name);
        const Outcome expected = !plain             ? Outcome{}
                                 : wanted == stem   ? for_stem
                                 : wanted == "base" ? for_base
                                                    : Outcome{};
        if (expected.loads ? !same_definition(map_definition, expected.definition)
                           : !same_definition(map_definition, before))
            __builtin_trap();
    }
    // The definition read without drawing, for the stem and for the name bytes as a stem: what
    // load_map would take, or nothing for a name with a directory part or an extension.
    for (const std::string& asked : {stem, name_bytes.substr(0, name_bytes.find('\0'))}) {
        MapDefinition read{};
        const bool plain =
            asked.size() < sizeof read.map_name && asked.find_first_of("/\\.") == std::string::npos;
        const Outcome expected = !plain            ? Outcome{}
                                 : asked == stem   ? for_stem
                                 : asked == "base" ? for_base
                                                   : Outcome{};
        if (read_map_definition(asked.c_str(), read) != expected.loads ||
            (expected.loads && !same_definition(read, expected.definition)))
            __builtin_trap();
    }
    // Whatever was chosen, only a map whose files are there and whose definition is good is shown.
    if (!same_definition(map_definition, before)) {
        const char* loaded = map_definition.map_name;
        const Outcome& expected = stem == loaded ? for_stem : for_base;
        if (!(stem == loaded || std::strcmp(loaded, "base") == 0) || !expected.loads ||
            !same_definition(map_definition, expected.definition))
            __builtin_trap();
    }
    PalGraphicsExit();
    return 0;
}
