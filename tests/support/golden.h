// Comparing the screen with a golden one-bit PNG (ink black on white, as `shot` writes it).
//
// With ORBISTO_UPDATE_GOLDEN=1 in the environment the golden file is (re)written from the screen
// instead and the comparison passes: regenerate, look at the picture, commit it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

struct Framebuffer;

// A one-bit picture read from a PNG: pixel 1 = ink (black), 0 = paper (white).
struct GoldenPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // row by row
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads a PNG of any grey or colour type; a pixel darker than half grey is ink. False when the
// file cannot be read.
bool read_png_picture(const std::filesystem::path& path, GoldenPicture& picture);

// The w x h area at (x, y) of the screen against the golden PNG (which must be w x h). On a
// difference the message gives the count and the first differing pixel, and the screen's area is
// written next to the build's tests as <golden stem>.actual.png for a look.
::testing::AssertionResult screen_matches_golden(const Framebuffer& fb,
                                                 const std::filesystem::path& golden, int x = 0,
                                                 int y = 0, int w = 640, int h = 200);

// A PNG file (such as a `shot` of a run) against the golden PNG.
::testing::AssertionResult png_matches_golden(const std::filesystem::path& actual,
                                              const std::filesystem::path& golden);
