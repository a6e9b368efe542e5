// The colours a display shows the one-bit screen in: paper for pixel 0, ink for pixel 1. Shared by
// the window and the web backends and by the command line's --palette check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct PalPalette {
    const char* name;
    uint32_t paper_rgb;  // 0xRRGGBB
    uint32_t ink_rgb;
};

// The first is the default: a grey-green paper and a dark blue-grey ink, like a palmtop's LCD.
inline constexpr PalPalette pal_palettes[] = {
    {"lcd", 0xC8D2B4, 0x1E2830},
    {"paper", 0xFFFFFF, 0x000000},
    {"amber", 0x1A1000, 0xFFB000},
    {"contrast", 0x000000, 0xFFFFFF},
};
inline constexpr std::size_t pal_palette_count = sizeof pal_palettes / sizeof pal_palettes[0];

// The palette of that name, or null when there is none.
inline const PalPalette* pal_find_palette(std::string_view name) {
    for (const PalPalette& p : pal_palettes)
        if (name == p.name) return &p;
    return nullptr;
}
