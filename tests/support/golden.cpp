#include "support/golden.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/framebuffer.h"
#include "platform/png_shot.h"

namespace fs = std::filesystem;

namespace {

bool update_requested() {
    const char* update = std::getenv("ORBISTO_UPDATE_GOLDEN");
    return update != nullptr && std::strcmp(update, "1") == 0;
}

::testing::AssertionResult compare(const GoldenPicture& actual, const GoldenPicture& expected,
                                   const fs::path& golden) {
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure()
               << golden << " is " << expected.width << " x " << expected.height << ", the picture "
               << actual.width << " x " << actual.height;
    long differences = 0;
    int first_x = -1, first_y = -1;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if (actual.at(x, y) != expected.at(x, y)) {
                if (differences++ == 0) {
                    first_x = x;
                    first_y = y;
                }
            }
    if (differences == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differences << " pixels differ from " << golden << ", the first at (" << first_x
           << ", " << first_y << "): expected " << (expected.at(first_x, first_y) ? "ink" : "paper")
           << " (set ORBISTO_UPDATE_GOLDEN=1 to rewrite the golden file)";
}

}  // namespace

bool read_png_picture(const fs::path& path, GoldenPicture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(grey.size());
    for (std::size_t i = 0; i < grey.size(); ++i) picture.pixels[i] = grey[i] < 128 ? 1 : 0;
    return true;
}

::testing::AssertionResult screen_matches_golden(const Framebuffer& fb, const fs::path& golden,
                                                 int x, int y, int w, int h) {
    if (update_requested()) {
        std::error_code ec;
        fs::create_directories(golden.parent_path(), ec);
        if (!pal_write_png(golden, fb, x, y, w, h))
            return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess();
    }
    GoldenPicture expected;
    if (!read_png_picture(golden, expected))
        return ::testing::AssertionFailure()
               << "cannot read " << golden << " (set ORBISTO_UPDATE_GOLDEN=1 to create it)";
    GoldenPicture actual;
    actual.width = w;
    actual.height = h;
    actual.pixels.assign(static_cast<std::size_t>(w) * h, 0);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            if (y + r >= 0 && y + r < Framebuffer::height && x + c >= 0 &&
                x + c < Framebuffer::width)
                actual.pixels[static_cast<std::size_t>(r) * w + c] = fb.pixel[y + r][x + c] ? 1 : 0;
    ::testing::AssertionResult result = compare(actual, expected, golden);
    if (!result) {
        const fs::path dump = fs::current_path() / (golden.stem().string() + ".actual.png");
        pal_write_png(dump, fb, x, y, w, h);
        result << "; this screen is in " << dump;
    }
    return result;
}

::testing::AssertionResult png_matches_golden(const fs::path& actual_path, const fs::path& golden) {
    GoldenPicture actual;
    if (!read_png_picture(actual_path, actual))
        return ::testing::AssertionFailure() << "cannot read " << actual_path;
    if (update_requested()) {
        std::error_code ec;
        fs::create_directories(golden.parent_path(), ec);
        fs::copy_file(actual_path, golden, fs::copy_options::overwrite_existing, ec);
        if (ec) return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess();
    }
    GoldenPicture expected;
    if (!read_png_picture(golden, expected))
        return ::testing::AssertionFailure()
               << "cannot read " << golden << " (set ORBISTO_UPDATE_GOLDEN=1 to create it)";
    return compare(actual, expected, golden);
}
