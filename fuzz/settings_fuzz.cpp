// Feeds arbitrary bytes to the settings reader.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SettingsValues values{1, 50.0f, "world"};
    parse_settings(reinterpret_cast<const char*>(data), size, values);
    // The map name is always terminated inside its buffer.
    if (std::memchr(values.map_name, '\0', sizeof values.map_name) == nullptr) __builtin_trap();
    return 0;
}
