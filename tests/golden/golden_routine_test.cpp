// The golden routine itself: the comparison of two pictures, the review picture old | new | diff,
// the three modes of a golden check (compare, ORBISTO_GOLDEN_OUT, ORBISTO_UPDATE_GOLDEN) and the
// review tool that scripts/goldens.sh runs.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/formats/png_shot.h"
#include "platform/screen/framebuffer.h"
#include "support/golden.h"
#include "support/golden_picture.h"
#include "support/run_orbisto.h"
#include "support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

// Every pixel starts as 0, which is paper. The pixels lie row by row in one vector, so (x, y) is
// at y * width + x. The cast makes the product be taken in size_t, not int.
GoldenPicture blank(int width, int height) {
    GoldenPicture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    return p;
}

// Nothing checks the range: x must be below the width, or the ink lands in the next row, and y
// below the height, or the write is outside the vector.
void ink(GoldenPicture& p, int x, int y) {
    p.pixels[static_cast<std::size_t>(y) * p.width + x] = 1;
}

TEST(ComparePictures, CountsTheChangedPixelsAndTheBoxAroundThem) {
    GoldenPicture a = blank(30, 20);
    ink(a, 3, 4);
    ink(a, 10, 10);
    EXPECT_TRUE(compare_pictures(a, a).none());

    GoldenPicture b = a;
    ink(b, 25, 2);             // new ink, upper right
    // Index 4 * 30 + 3 = 123 is row 4, column 3 of a picture 30 wide.
    b.pixels[4 * 30 + 3] = 0;  // (3, 4) lost its ink
    ink(b, 7, 17);             // new ink, low
    const PictureDifference d = compare_pictures(a, b);
    EXPECT_FALSE(d.none());
    EXPECT_TRUE(d.same_size);
    // (25, 2), (3, 4) and (7, 17) differ; (10, 10) has ink in both pictures and does not count.
    // The box takes its sides from different pixels: top and right from the first, left from the
    // second, bottom from the third, and its edges are inclusive.
    EXPECT_EQ(d.pixels, 3);
    EXPECT_EQ(d.first_x, 25);  // row by row: (25, 2) comes first
    EXPECT_EQ(d.first_y, 2);
    EXPECT_EQ(d.left, 3);
    EXPECT_EQ(d.top, 2);
    EXPECT_EQ(d.right, 25);
    EXPECT_EQ(d.bottom, 17);
    EXPECT_EQ(describe_difference(d, a, b),
              "3 pixels differ, the first at (25, 2) where the golden picture has paper, all "
              "within (3, 2)-(25, 17)");
}

// Both pictures are all paper, so the one extra row alone has to make them differ.
TEST(ComparePictures, PicturesOfAnotherSizeDiffer) {
    const GoldenPicture a = blank(30, 20);
    const GoldenPicture b = blank(30, 21);
    const PictureDifference d = compare_pictures(a, b);
    EXPECT_FALSE(d.same_size);
    EXPECT_FALSE(d.none());
    EXPECT_EQ(describe_difference(d, a, b), "the golden picture is 30 x 20, the new one 30 x 21");
}

// An RGB PNG read back for inspection.
struct RgbPicture {
    int width = 0, height = 0;
    std::vector<png_byte> bytes;
    // Three bytes a pixel and no padding between rows, as read_rgb asks for. The result is a
    // vector so that it compares directly with the colours below and a failed check prints its
    // numbers.
    std::vector<int> at(int x, int y) const {
        const png_byte* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Returns false when the file cannot be opened or decoded; the picture may then be partly filled,
// so callers assert the result before looking at pixels. libpng needs the structure zeroed and its
// version set before the read begins.
bool read_rgb(const fs::path& path, RgbPicture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer size from it, and
    // before the finishing call, which converts whatever the file stores into it.
    image.format = PNG_FORMAT_RGB;
    picture.bytes.resize(PNG_IMAGE_SIZE(image));
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    // A row stride of 0 means tightly packed rows. This call releases libpng's own data on success
    // and on failure alike.
    return png_image_finish_read(&image, nullptr, picture.bytes.data(), 0, nullptr) != 0;
}

// The checks compare colours exactly: black is ink in the old and new panels; in the third panel
// grey is kept ink, red removed ink, blue added ink and orange the frame.
const std::vector<int> red{220, 0, 0};
const std::vector<int> blue{0, 70, 255};
const std::vector<int> grey{190, 190, 190};
const std::vector<int> orange{255, 140, 0};
const std::vector<int> black{0, 0, 0};
const std::vector<int> white{255, 255, 255};

TEST(ReviewPicture, OldNewAndTheDifferenceSideBySide) {
    TempDir dir;
    GoldenPicture old_picture = blank(40, 20);
    ink(old_picture, 5, 5);    // kept
    ink(old_picture, 20, 10);  // removed
    GoldenPicture new_picture = old_picture;
    new_picture.pixels[10 * 40 + 20] = 0;
    ink(new_picture, 30, 15);  // added

    // Two scales show that margins, caption and panels all grow together: 136 x 40 pixels at scale
    // 1, 272 x 80 at scale 2.
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const fs::path path = dir / ("review" + std::to_string(scale) + ".png");
        ASSERT_TRUE(write_difference_picture(path, old_picture, new_picture, scale));
        RgbPicture r;
        ASSERT_TRUE(read_rgb(path, r));
        // A margin of 4, then three panels of 40 with 4 between them; a caption of 12 above.
        EXPECT_EQ(r.width, (4 + 3 * 44) * scale);
        EXPECT_EQ(r.height, (4 + 12 + 20 + 4) * scale);
        // Maps a pixel of panel i to the top left corner of its scaled block. Panel 2, (30, 15) at
        // scale 2 is read at ((4 + 88 + 30) * 2, (16 + 15) * 2) = (244, 62).
        auto panel = [&](int i, int x, int y) {
            return r.at((4 + i * 44 + x) * scale, (16 + y) * scale);
        };
        EXPECT_EQ(panel(0, 5, 5), black);
        EXPECT_EQ(panel(0, 20, 10), black);
        EXPECT_EQ(panel(0, 30, 15), white);
        EXPECT_EQ(panel(1, 20, 10), white);
        EXPECT_EQ(panel(1, 30, 15), black);
        EXPECT_EQ(panel(2, 5, 5), grey);
        EXPECT_EQ(panel(2, 20, 10), red);
        EXPECT_EQ(panel(2, 30, 15), blue);
        EXPECT_EQ(panel(2, 1, 1), white);
        // The frame: two pixels clear of the changed area (20, 10)-(30, 15).
        EXPECT_EQ(panel(2, 18, 8), orange);
        EXPECT_EQ(panel(2, 32, 17), orange);
        EXPECT_EQ(panel(2, 25, 8), orange);
        // Unchanged paper inside the frame stays white: the frame is an outline, not a filled box.
        EXPECT_EQ(panel(2, 25, 12), white);
        // The caption line holds text (black pixels) above each panel.
        int caption_ink = 0;
        for (int y = 4 * scale; y < 16 * scale; ++y)
            for (int x = 0; x < r.width; ++x) caption_ink += r.at(x, y) == black ? 1 : 0;
        EXPECT_GT(caption_ink, 0);
    }
}

// A framebuffer with a little figure in it.
std::unique_ptr<Framebuffer> screen_with(int x, int y) {
    // The figure is two pixels side by side, so x + 1 must still be inside the row.
    auto fb = std::make_unique<Framebuffer>();
    std::memset(fb->pixel, 0, sizeof fb->pixel);
    fb->pixel[y][x] = 1;
    fb->pixel[y][x + 1] = 1;
    return fb;
}

// Each test starts with a golden file of its own in a temporary folder and picks the mode through
// the two environment variables. The committed figure covers (3, 2) and (4, 2), the changed one
// (4, 2) and (5, 2).
class GoldenModes : public ::testing::Test {
  protected:
    void SetUp() override {
        golden_ = dir_ / "golden" / "figure.png";
        fs::create_directories(golden_.parent_path());
        // The area, 16 x 8 from the corner, must be the one the tests pass to
        // screen_matches_golden, or the sizes would differ before any pixel did.
        ASSERT_TRUE(pal_write_png(golden_, *committed_, 0, 0, 16, 8));
        committed_bytes_ = read_file(golden_);
    }
    TempDir dir_;
    fs::path golden_;
    std::unique_ptr<Framebuffer> committed_ = screen_with(3, 2);
    std::unique_ptr<Framebuffer> changed_ = screen_with(4, 2);
    std::string committed_bytes_;
};

TEST_F(GoldenModes, PlainCheckFailsOnAChangeAndSaysWhere) {
    // Both variables are overridden so that a mode chosen for the whole test run does not reach
    // this check.
    ScopedEnv out("ORBISTO_GOLDEN_OUT", nullptr);
    ScopedEnv update("ORBISTO_UPDATE_GOLDEN", nullptr);
    EXPECT_TRUE(screen_matches_golden(*committed_, golden_, 0, 0, 16, 8));
    const ::testing::AssertionResult r = screen_matches_golden(*changed_, golden_, 0, 0, 16, 8);
    EXPECT_FALSE(r);
    // The figure moved one pixel right: (3, 2) lost its ink, (5, 2) gained some and (4, 2) is in
    // both, hence two pixels.
    EXPECT_NE(std::string(r.message()).find("2 pixels differ, the first at (3, 2)"),
              std::string::npos)
        << r.message();
    EXPECT_EQ(read_file(golden_), committed_bytes_);
    std::error_code ec;
    // Clears away the picture a failed check may leave in the working folder; with the error code
    // a missing file does not throw.
    fs::remove(fs::current_path() / "figure.actual.png", ec);
}

TEST_F(GoldenModes, GoldenOutWritesThePictureElsewhereAndLeavesTheGoldenAlone) {
    ScopedEnv out("ORBISTO_GOLDEN_OUT", (dir_ / "out").c_str());
    ScopedEnv update("ORBISTO_UPDATE_GOLDEN", "1");  // the scratch folder wins
    // The changed screen passes here: with the output folder set, a difference from the golden
    // does not fail the check.
    EXPECT_TRUE(screen_matches_golden(*changed_, golden_, 0, 0, 16, 8));
    EXPECT_EQ(read_file(golden_), committed_bytes_);
    // A golden outside tests/data goes in by its file name.
    const fs::path written = dir_ / "out" / "figure.png";
    GoldenPicture picture;
    ASSERT_TRUE(read_png_picture(written, picture));
    GoldenPicture expected = blank(16, 8);
    ink(expected, 4, 2);
    ink(expected, 5, 2);
    EXPECT_TRUE(compare_pictures(expected, picture).none());

    // A shot file is copied as it is.
    const fs::path shot = dir_ / "shot.png";
    ASSERT_TRUE(pal_write_png(shot, *changed_, 0, 0, 16, 8));
    // No shot_golden.png exists in the golden folder, yet the check passes, and the copy takes the
    // golden's name rather than the shot's.
    EXPECT_TRUE(png_matches_golden(shot, dir_ / "golden" / "shot_golden.png"));
    EXPECT_EQ(read_file(dir_ / "out" / "shot_golden.png"), read_file(shot));
}

TEST_F(GoldenModes, UpdateRewritesOnlyWhatChangedAndSaysSo) {
    ScopedEnv out("ORBISTO_GOLDEN_OUT", nullptr);
    ScopedEnv update("ORBISTO_UPDATE_GOLDEN", "1");
    // The time stamp can reveal a rewrite with identical bytes, which comparing contents would
    // miss.
    const auto stamp = fs::last_write_time(golden_);
    EXPECT_TRUE(screen_matches_golden(*committed_, golden_, 0, 0, 16, 8));
    EXPECT_EQ(fs::last_write_time(golden_), stamp) << "an unchanged golden was written";

    const ::testing::AssertionResult r = screen_matches_golden(*changed_, golden_, 0, 0, 16, 8);
    // The check fails although the golden has been updated, so an update run names each changed
    // picture; only the next check passes.
    EXPECT_FALSE(r) << "a rewrite must not pass unseen";
    EXPECT_NE(std::string(r.message()).find("rewrote"), std::string::npos) << r.message();
    EXPECT_NE(std::string(r.message()).find("figure.png"), std::string::npos) << r.message();
    EXPECT_NE(read_file(golden_), committed_bytes_);
    // Rewritten, it now matches.
    EXPECT_TRUE(screen_matches_golden(*changed_, golden_, 0, 0, 16, 8));

    // A golden that does not exist yet is created, and reported as a failure in the same way.
    const fs::path missing = dir_ / "golden" / "new.png";
    const ::testing::AssertionResult created =
        screen_matches_golden(*changed_, missing, 0, 0, 16, 8);
    EXPECT_FALSE(created);
    EXPECT_NE(std::string(created.message()).find("a new file"), std::string::npos);
    EXPECT_TRUE(fs::exists(missing));
}

TEST(GoldenOutPath, BelowTheTestDataFolderOrByName) {
    // Keeping the subfolder stops pictures of the same name in different folders from overwriting
    // each other; a ".." in the path is resolved first.
    const fs::path data = ORBISTO_TEST_DATA_DIR;
    EXPECT_EQ(golden_out_path("/o", data / "map" / "world_route.png"),
              fs::path("/o/map/world_route.png"));
    EXPECT_EQ(golden_out_path("/o", data / "map" / ".." / "e2e" / "list_mode.png"),
              fs::path("/o/e2e/list_mode.png"));
    EXPECT_EQ(golden_out_path("/o", "/elsewhere/x/pic.png"), fs::path("/o/pic.png"));
}

// Runs the review tool as a child process through the same helper as the main program, so its exit
// status and both output streams can be checked.
RunResult golden_diff(const std::vector<std::string>& arguments) {
    RunOptions options;
    options.binary = GOLDEN_DIFF_BINARY;
    options.arguments = arguments;
    options.keys = "";
    return run_orbisto(options);
}

// The exit status tells the outcomes apart: 0 for the same picture, 1 for a difference, 2 for a
// file that cannot be read.
TEST(ReviewTool, SameDifferentAndUnreadable) {
    TempDir dir;
    auto a = screen_with(3, 2);
    // One row lower than the other figure, so the two share no pixel and all four count as
    // changed.
    auto b = screen_with(3, 3);
    ASSERT_TRUE(pal_write_png(dir / "a.png", *a, 0, 0, 16, 8));
    ASSERT_TRUE(pal_write_png(dir / "b.png", *b, 0, 0, 16, 8));
    const std::string review = (dir / "review.png").string();

    const RunResult same =
        golden_diff({(dir / "a.png").string(), (dir / "a.png").string(), review});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "same\n");
    EXPECT_FALSE(fs::exists(review));

    const RunResult changed =
        golden_diff({"--scale", "2", (dir / "a.png").string(), (dir / "b.png").string(), review});
    EXPECT_EQ(changed.status, 1) << changed.err;
    EXPECT_EQ(changed.out.rfind("4 pixels differ", 0), 0u) << changed.out;
    RgbPicture r;
    ASSERT_TRUE(read_rgb(review, r));
    // Panels 16 wide with a gap of 4 after each: (4 + 3 * 20) * 2 = 128.
    EXPECT_EQ(r.width, (4 + 3 * 20) * 2);

    const RunResult unreadable =
        golden_diff({(dir / "a.png").string(), (dir / "none.png").string(), review});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_NE(unreadable.err.find("cannot read"), std::string::npos);
}

}  // namespace
