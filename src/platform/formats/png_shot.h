// Screenshots: the framebuffer (or a part of it) as a one-bit PNG, ink black on white.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

struct Framebuffer;

// Writes the w x h area at (x, y) of the screen (clamped to the screen); the whole screen by
// default. Written to a new file that is then renamed over the path. False on failure.
bool pal_write_png(const std::filesystem::path& path, const Framebuffer& fb, int x = 0, int y = 0,
                   int w = 640, int h = 200);

// The same picture as the bytes of a PNG file made without any library: the pixel rows go into a
// stored (uncompressed) deflate block, so the file is larger than pal_write_png's with libpng but
// decodes to the same pixels. Empty when the clamped area is empty.
std::vector<uint8_t> pal_png_bytes(const Framebuffer& fb, int x = 0, int y = 0, int w = 640,
                                   int h = 200);
