// Feeds arbitrary bytes to the world.dat reader as the file world.dat. The last byte, when there is
// one, steers the run: its low three bits choose how many custom cities come before the records,
// its top bit puts the file in the system folder instead of the current directory (the reader's
// second place to look).
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "cities/city_table.h"
#include "cities/world_reader.h"
#include "fuzz_city_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzFolders& folders = fuzz_folders();
    const uint8_t steer = size > 0 ? data[size - 1] : 0;
    const int16_t first = static_cast<int16_t>(steer % 8 * 70);
    const bool in_sys = (steer & 0x80) != 0;
    std::error_code ignored;
    std::filesystem::remove((in_sys ? folders.cwd : folders.sys) / "world.dat", ignored);
    write_fuzz_file((in_sys ? folders.sys : folders.cwd) / "world.dat", data, size);
    reset_city_table();
    try {
        const int16_t end = load_world_cities(first);
        if (end < first || end > city_table_size) __builtin_trap();
        check_city_table(first, end);
    } catch (const FuzzAbort&) {
        // A refused file.
    }
    reset_city_table();
    return 0;
}
