// Feeds arbitrary bytes to the .map reader: the parse of the twelve numbers, the derivation of the
// spans and the centre, and the projection of a few places with whatever definition came out.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "map/map_files.h"
#include "map/projection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MapFileNumbers numbers{};
    if (!parse_map_numbers(text, numbers)) return 0;
    MapDefinition definition{};
    if (!derive_map_definition(numbers, definition)) return 0;
    // An accepted definition describes a map the projection can divide by.
    if (definition.map_right == definition.map_left ||
        definition.map_bottom == definition.map_top || definition.longitude_span == 0.0f ||
        definition.latitude_span == 0.0f || !std::isfinite(definition.longitude_span) ||
        !std::isfinite(definition.latitude_span))
        __builtin_trap();
    map_definition = definition;
    const float places[][2] = {{0, 0}, {90, 180}, {-90, -180}, {51.5f, 0.1f}, {-33.9f, -151.2f}};
    for (const auto& p : places) {
        int16_t x = 0, y = 0;
        geo_to_screen(p[0], p[1], x, y);
        float lat = 0, lon = 0;
        screen_to_geo(x, y, lat, lon);
    }
    reset_map_definition();
    return 0;
}
