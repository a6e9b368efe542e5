// The screen memory behind the palmtop services: 640 x 200 pixels, one byte a pixel (0 paper,
// 1 ink). Backends show it; tests and the headless `read` and `shot` inspect it.
#pragma once

#include <cstdint>

struct Framebuffer {
    static constexpr int width = 640;
    static constexpr int height = 200;
    uint8_t pixel[height][width];
};

// The one screen of the program.
Framebuffer& pal_framebuffer();
