// Feeds arbitrary bytes to the custom cities reader as the file orbisto.dat of the current
// directory. The first byte also chooses the first slot to fill (0, 150, 300 or 450).
#include <cstddef>
#include <cstdint>

#include "cities/city_table.h"
#include "cities/custom_cities.h"
#include "fuzz_city_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_fuzz_file(fuzz_folders().cwd / "orbisto.dat", data, size);
    reset_city_table();
    const int16_t first = size > 0 ? static_cast<int16_t>(data[0] % 4 * 150) : 0;
    int16_t count = first;
    try {
        load_custom_cities(count);
        if (count < first || count > city_table_size) __builtin_trap();
        check_city_table(first, count);
    } catch (const FuzzAbort&) {
        __builtin_trap();  // only memory exhaustion aborts, and the fuzzer's memory is plentiful
    }
    reset_city_table();
    return 0;
}
