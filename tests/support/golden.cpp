/*
 * Judges a picture by its pixels, not by its file bytes, so a golden compressed differently still
 * matches. Both public checks turn their subject into a one-bit picture plus a callback that
 * writes that picture to a given path, and hand the two to one routine. That routine reads the
 * mode from the environment on each call, then either writes to the scratch folder and passes, or
 * compares with the golden and passes, rewrites it, or leaves a copy of the new picture in the
 * current directory and fails.
 */
#include "support/golden.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <system_error>

#include "platform/formats/png_shot.h"
#include "platform/screen/framebuffer.h"

namespace fs = std::filesystem;

namespace {

enum class GoldenMode { compare, write_out, update };

// Sets out_dir only when it returns write_out. Updating needs exactly "1"; another value, such as
// "yes", means a plain compare.
GoldenMode golden_mode(fs::path& out_dir) {
    // A scratch folder wins: asked for one, the committed files are never written.
    if (const char* out = std::getenv("ORBISTO_GOLDEN_OUT"); out != nullptr && *out != '\0') {
        out_dir = out;
        return GoldenMode::write_out;
    }
    const char* update = std::getenv("ORBISTO_UPDATE_GOLDEN");
    if (update != nullptr && std::strcmp(update, "1") == 0) return GoldenMode::update;
    return GoldenMode::compare;
}

// Writes the picture through `write` into `target`, making its folder first.
::testing::AssertionResult write_picture(const fs::path& target,
                                         const std::function<bool(const fs::path&)>& write) {
    std::error_code ec;
    // The error code is not looked at: a folder that could not be made shows up as the write below
    // failing.
    fs::create_directories(target.parent_path(), ec);
    if (!write(target)) return ::testing::AssertionFailure() << "cannot write " << target;
    return ::testing::AssertionSuccess();
}

// The check of one picture against its golden file in the mode the environment asks for.
// `write` writes the picture (exactly the bytes a golden file would hold) to a path.
::testing::AssertionResult check_golden(const GoldenPicture& actual, const fs::path& golden,
                                        const std::function<bool(const fs::path&)>& write) {
    fs::path out_dir;
    const GoldenMode mode = golden_mode(out_dir);
    if (mode == GoldenMode::write_out)
        return write_picture(golden_out_path(out_dir, golden), write);

    GoldenPicture expected;
    const bool readable = read_png_picture(golden, expected);
    const PictureDifference difference =
        readable ? compare_pictures(expected, actual) : PictureDifference{};
    // The readable test is needed as well: for an unreadable golden the difference is
    // default-built, and its none() is true.
    if (readable && difference.none()) return ::testing::AssertionSuccess();

    if (mode == GoldenMode::update) {
        ::testing::AssertionResult written = write_picture(golden, write);
        if (!written) return written;
        return ::testing::AssertionFailure()
               << "rewrote " << golden << " ("
               << (readable ? describe_difference(difference, expected, actual) : "a new file")
               << "): look at it at 1x and 2x before committing it";
    }
    if (!readable)
        return ::testing::AssertionFailure()
               << "cannot read " << golden
               << " (scripts/goldens.sh writes the pictures of this build for a look)";
    const fs::path dump = fs::current_path() / (golden.stem().string() + ".actual.png");
    write(dump);
    return ::testing::AssertionFailure()
           << golden << ": " << describe_difference(difference, expected, actual)
           << "; this picture is in " << dump
           << " (scripts/goldens.sh shows old | new | diff of every golden that changed)";
}

}  // namespace

fs::path golden_out_path(const fs::path& out_dir, const fs::path& golden) {
    // Both paths are normalised first, since lexically_relative compares them part by part without
    // touching the disk. A golden at <data>/screens/map.png goes to out_dir/screens/map.png; one
    // outside the data folder gives a path starting with "..", or an empty one, and goes to
    // out_dir/map.png.
    const fs::path below = golden.lexically_normal().lexically_relative(
        fs::path(ORBISTO_TEST_DATA_DIR).lexically_normal());
    const bool inside = !below.empty() && *below.begin() != "..";
    return out_dir / (inside ? below : golden.filename());
}

::testing::AssertionResult screen_matches_golden(const Framebuffer& fb, const fs::path& golden,
                                                 int x, int y, int w, int h) {
    // The callback holds references to the arguments, which is enough because check_golden runs it
    // before returning.
    return check_golden(picture_of_screen(fb, x, y, w, h), golden, [&](const fs::path& target) {
        return pal_write_png(target, fb, x, y, w, h);
    });
}

::testing::AssertionResult png_matches_golden(const fs::path& actual_path, const fs::path& golden) {
    GoldenPicture actual;
    if (!read_png_picture(actual_path, actual))
        return ::testing::AssertionFailure() << "cannot read " << actual_path;
    return check_golden(actual, golden, [&](const fs::path& target) {
        std::error_code ec;
        // Copies the file byte for byte instead of encoding it again; overwriting is needed to
        // replace an existing golden or an earlier dump.
        fs::copy_file(actual_path, target, fs::copy_options::overwrite_existing, ec);
        return !ec;
    });
}
