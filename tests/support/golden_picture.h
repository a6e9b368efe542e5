// One-bit pictures for the golden comparisons: reading a PNG, comparing two pictures pixel by
// pixel, and the review picture old | new | diff that scripts/goldens.sh writes for each golden
// that changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct Framebuffer;

// A one-bit picture: pixel 1 = ink (black), 0 = paper (white).
struct GoldenPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // row by row
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads a PNG of any grey or colour type; a pixel darker than half grey is ink. False when the
// file cannot be read.
bool read_png_picture(const std::filesystem::path& path, GoldenPicture& picture);

// The w x h area at (x, y) of the screen; pixels outside the screen are paper.
GoldenPicture picture_of_screen(const Framebuffer& fb, int x, int y, int w, int h);

// How two pictures differ. Pictures of different sizes count as different in every pixel of the
// larger area; the box then covers all of it.
struct PictureDifference {
    bool same_size = true;
    long pixels = 0;   // pixels whose ink differs
    int first_x = -1;  // the first of them, row by row
    int first_y = -1;
    int left = -1, top = -1;  // the smallest box holding all of them (inclusive corners)
    int right = -1, bottom = -1;
    bool none() const { return same_size && pixels == 0; }
};
PictureDifference compare_pictures(const GoldenPicture& expected, const GoldenPicture& actual);

// "123 pixels differ, the first at (4, 7), all within (4, 7)-(60, 9)", or a size message.
std::string describe_difference(const PictureDifference& difference, const GoldenPicture& expected,
                                const GoldenPicture& actual);

// Writes the review picture of a change as an RGB PNG, each pixel `scale` x `scale`: three
// panels side by side under a caption line, the old picture, the new one, and the difference
// (ink in both pale grey, ink only in the old picture red, only in the new one blue, and an orange
// frame around the changed area so that a single pixel is found at a glance). False on failure.
bool write_difference_picture(const std::filesystem::path& path, const GoldenPicture& old_picture,
                              const GoldenPicture& new_picture, int scale = 1);
