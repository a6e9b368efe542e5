// Screenshots: the framebuffer (or a part of it) as a one-bit PNG, ink black on white.
#pragma once

#include <filesystem>

struct Framebuffer;

// Writes the w x h area at (x, y) of the screen (clamped to the screen); the whole screen by
// default. Written to a new file that is then renamed over the path. False on failure.
bool pal_write_png(const std::filesystem::path& path, const Framebuffer& fb, int x = 0, int y = 0,
                   int w = 640, int h = 200);
