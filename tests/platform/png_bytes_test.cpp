// The PNG writer without libpng (the browser build's): what it writes decodes, with libpng's own
// checks of the chunk CRCs and the zlib checksum, to the very pixels of the screen area, the
// same pixels as libpng's writer gives.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/formats/png_shot.h"
#include "platform/screen/framebuffer.h"
#include "support/golden.h"
#include "support/run_orbisto.h"

namespace {

// A screen whose every 8-pixel group differs from its neighbours, so a slip of a bit, a byte or a
// row shows.
std::unique_ptr<Framebuffer> patterned_screen() {
    auto fb = std::make_unique<Framebuffer>();
    for (int y = 0; y < Framebuffer::height; ++y)
        for (int x = 0; x < Framebuffer::width; ++x)
            fb->pixel[y][x] = static_cast<uint8_t>((x * 7 + y * 13 + x * y) % 11 < 4);
    return fb;
}

struct AreaCase {
    const char* name;
    int x, y, w, h;      // asked for
    int cx, cy, cw, ch;  // after clamping to the screen
};

std::ostream& operator<<(std::ostream& out, const AreaCase& c) {
    return out << c.name;
}

class PngBytes : public testing::TestWithParam<AreaCase> {};

TEST_P(PngBytes, DecodeToTheScreenAreaAndMatchLibpng) {
    const AreaCase& c = GetParam();
    const auto fb = patterned_screen();
    TempDir dir;
    const std::vector<uint8_t> bytes = pal_png_bytes(*fb, c.x, c.y, c.w, c.h);
    {
        std::ofstream out(dir / "plain.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    GoldenPicture plain, libpng;
    ASSERT_TRUE(read_png_picture(dir / "plain.png", plain));
    ASSERT_EQ(plain.width, c.cw);
    ASSERT_EQ(plain.height, c.ch);
    int wrong = 0;
    for (int y = 0; y < c.ch; ++y)
        for (int x = 0; x < c.cw; ++x) wrong += plain.at(x, y) != fb->pixel[c.cy + y][c.cx + x];
    EXPECT_EQ(wrong, 0);
    ASSERT_TRUE(pal_write_png(dir / "libpng.png", *fb, c.x, c.y, c.w, c.h));
    ASSERT_TRUE(read_png_picture(dir / "libpng.png", libpng));
    EXPECT_EQ(plain.pixels, libpng.pixels);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Areas, PngBytes, testing::Values(
    AreaCase{"whole_screen", 0, 0, 640, 200, 0, 0, 640, 200},
    AreaCase{"odd_width_not_a_whole_byte", 3, 5, 13, 7, 3, 5, 13, 7},
    AreaCase{"one_pixel", 639, 199, 1, 1, 639, 199, 1, 1},
    AreaCase{"past_the_right_and_bottom", 600, 190, 100, 50, 600, 190, 40, 10},
    AreaCase{"from_before_the_screen", -20, -5, 30, 10, 0, 0, 30, 10}
), [](const testing::TestParamInfo<AreaCase>& param) { return std::string(param.param.name); });
// clang-format on

TEST(PngBytes, AnEmptyAreaGivesNoFile) {
    const auto fb = patterned_screen();
    EXPECT_TRUE(pal_png_bytes(*fb, 640, 0, 10, 10).empty());
    EXPECT_TRUE(pal_png_bytes(*fb, 0, 0, 0, 200).empty());
}

TEST(PngBytes, InkIsBlackAndPaperWhite) {
    auto fb = std::make_unique<Framebuffer>();
    std::memset(fb->pixel, 0, sizeof fb->pixel);
    fb->pixel[0][0] = 1;
    const std::vector<uint8_t> bytes = pal_png_bytes(*fb, 0, 0, 8, 1);
    // Signature, IHDR (8 x 1, one-bit grey), then the stored block of the one row: filter 0 and
    // the byte 0x7F (grey 1 is white: the ink pixel is the one clear bit).
    ASSERT_GE(bytes.size(), 8u + 25u + 8u + 2u + 5u + 2u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bytes[24], 1);  // bit depth
    EXPECT_EQ(bytes[25], 0);  // grey
    const std::size_t data = 8 + 25 + 8 + 2 + 5;
    EXPECT_EQ(bytes[data], 0);
    EXPECT_EQ(bytes[data + 1], 0x7F);
}

}  // namespace
