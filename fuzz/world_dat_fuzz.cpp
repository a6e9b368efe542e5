// Feeds arbitrary bytes to the world.dat reader as the file world.dat.
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "cities/city_table.h"
#include "cities/world_reader.h"
#include "fuzz_city_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_fuzz_file("world.dat", data, size);
    // The last byte, when there is one, chooses how many custom cities come before the records.
    const int16_t first = size > 0 ? static_cast<int16_t>(data[size - 1] % 8 * 70) : 0;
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
