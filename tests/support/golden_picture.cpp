/*
 * Turns PNG files and screen areas into one-bit pictures, compares two of them, and draws the
 * result for a person to look at. Both sources reduce a pixel to exactly 0 or 1, so the comparison
 * can test plain equality and keep -1 for places a picture does not cover. The comparison result
 * feeds both the text message and the frame and caption of the three-panel picture. That picture
 * is composed on a canvas at its natural size and enlarged only while its bytes are written out.
 */
#include "support/golden_picture.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/screen/font.h"
#include "platform/screen/framebuffer.h"

namespace fs = std::filesystem;

// Uses libpng's simplified interface: beginning the read fills in the size, and the format set
// afterwards makes libpng convert the pixels to one grey byte each. The caller's picture is
// changed only once the whole file has been decoded, so a failure leaves it as it was.
bool read_png_picture(const fs::path& path, GoldenPicture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_GRAY;
    // The buffer size depends on the format, so this must come after the format is set. The row
    // stride of 0 passed below means rows without padding, which lets the loop use one index for
    // both arrays.
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(grey.size());
    // A grey of 127 becomes ink, 128 becomes paper.
    for (std::size_t i = 0; i < grey.size(); ++i) picture.pixels[i] = grey[i] < 128 ? 1 : 0;
    return true;
}

GoldenPicture picture_of_screen(const Framebuffer& fb, int x, int y, int w, int h) {
    GoldenPicture picture;
    picture.width = w;
    picture.height = h;
    // Starts as all paper, so the loop only has to fill in the part of the area that lies on the
    // screen.
    picture.pixels.assign(static_cast<std::size_t>(w) * h, 0);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            if (y + r >= 0 && y + r < Framebuffer::height && x + c >= 0 &&
                x + c < Framebuffer::width)
                picture.pixels[static_cast<std::size_t>(r) * w + c] =
                    fb.pixel[y + r][x + c] ? 1 : 0;
    return picture;
}

// Walks the larger width and the larger height. A place only one picture covers compares -1 with 0
// or 1 and counts as different: 4 x 2 against 4 x 3 with the same first two rows gives 4 pixels,
// the bottom row. A place neither covers compares equal.
PictureDifference compare_pictures(const GoldenPicture& expected, const GoldenPicture& actual) {
    PictureDifference d;
    d.same_size = expected.width == actual.width && expected.height == actual.height;
    const int width = std::max(expected.width, actual.width);
    const int height = std::max(expected.height, actual.height);
    auto ink = [](const GoldenPicture& p, int x, int y) {
        return x < p.width && y < p.height ? p.at(x, y) : -1;  // -1: outside the picture
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (ink(expected, x, y) == ink(actual, x, y)) continue;
            // The first difference sets the whole box. The scan goes down row by row, so top is
            // final from then on and bottom is simply the latest row, while left and right can
            // still move: differences at (7, 4) and (3, 5) give the box (3, 4)-(7, 5).
            if (d.pixels++ == 0) {
                d.first_x = d.left = d.right = x;
                d.first_y = d.top = d.bottom = y;
            }
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
            d.bottom = y;
        }
    return d;
}

std::string describe_difference(const PictureDifference& d, const GoldenPicture& expected,
                                const GoldenPicture& actual) {
    std::ostringstream text;
    // Sizes are handled first because the first difference may then lie outside the golden
    // picture, where at() must not be asked: it does no range check.
    if (!d.same_size) {
        text << "the golden picture is " << expected.width << " x " << expected.height
             << ", the new one " << actual.width << " x " << actual.height;
        return text.str();
    }
    // With no difference the first position is still (-1, -1), which must not reach at() either.
    if (d.pixels == 0) return "no pixel differs";
    text << d.pixels << (d.pixels == 1 ? " pixel differs" : " pixels differ") << ", the first at ("
         << d.first_x << ", " << d.first_y << ") where the golden picture has "
         << (expected.at(d.first_x, d.first_y) ? "ink" : "paper") << ", all within (" << d.left
         << ", " << d.top << ")-(" << d.right << ", " << d.bottom << ")";
    return text.str();
}

namespace {

struct Rgb {
    png_byte r, g, b;
};

constexpr Rgb white{255, 255, 255};
constexpr Rgb black{0, 0, 0};
constexpr Rgb backdrop{150, 150, 150};  // around and between the panels
constexpr Rgb outside{205, 205, 205};   // a panel's area that its picture does not cover
constexpr Rgb common_ink{190, 190, 190};
constexpr Rgb old_only{220, 0, 0};
constexpr Rgb new_only{0, 70, 255};
constexpr Rgb frame{255, 140, 0};

// An RGB canvas in picture pixels; written out enlarged by the scale.
class Canvas {
  public:
    Canvas(int width, int height) : width_(width), height_(height) {
        pixels_.assign(static_cast<std::size_t>(width) * height, backdrop);
    }
    void put(int x, int y, Rgb colour) {
        // Drawing off the canvas is silently dropped, so callers need not clip.
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
    }
    // Text in the small screen font, black, from (x, y); stops at max_x.
    void text(int x, int y, const std::string& s, int max_x) {
        const PalFont& font = pal_font(0x0808);
        // Unsigned, so that characters above 127 do not turn negative when passed to the font.
        for (unsigned char c : s) {
            // A character is drawn whole or not at all: one that would pass max_x ends the text.
            if (x + font.advance > max_x) break;
            for (int row = 0; row < font.rows; ++row)
                for (int column = 0; column < font.advance; ++column)
                    if (font.pixel(c, column, row)) put(x + column, y + row, black);
            x += font.advance;
        }
    }
    bool write(const fs::path& path, int scale) const {
        const int w = width_ * scale;
        const int h = height_ * scale;
        std::vector<png_byte> bytes(static_cast<std::size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Integer division repeats a canvas pixel scale times both ways: at scale 2,
                // output columns 4 and 5 both read canvas column 2. The scale must be at least 1,
                // which the caller checks.
                const Rgb& c = pixels_[static_cast<std::size_t>(y / scale) * width_ + x / scale];
                png_byte* p = &bytes[(static_cast<std::size_t>(y) * w + x) * 3];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(w);
        image.height = static_cast<png_uint_32>(h);
        image.format = PNG_FORMAT_RGB;
        return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
    }

  private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};

}  // namespace

bool write_difference_picture(const fs::path& path, const GoldenPicture& old_picture,
                              const GoldenPicture& new_picture, int scale) {
    if (scale < 1) return false;
    constexpr int margin = 4;
    constexpr int caption = 12;  // the small font's 8 rows and a little air
    const int panel_w = std::max(old_picture.width, new_picture.width);
    const int panel_h = std::max(old_picture.height, new_picture.height);
    if (panel_w == 0 || panel_h == 0) return false;
    // Three panels with a margin before, between and after them. For 640 x 200 pictures the canvas
    // is 4 + 3 * 644 = 1936 wide and 4 + 12 + 200 + 4 = 220 high; the panels start at x = 4, 648
    // and 1292, and at y = 16.
    Canvas canvas(margin + 3 * (panel_w + margin), margin + caption + panel_h + margin);
    const int top = margin + caption;
    auto panel_x = [&](int i) { return margin + i * (panel_w + margin); };

    auto ink = [](const GoldenPicture& p, int x, int y) {
        return x < p.width && y < p.height ? p.at(x, y) : -1;
    };
    auto draw = [&](int left, const GoldenPicture& p) {
        for (int y = 0; y < panel_h; ++y)
            for (int x = 0; x < panel_w; ++x) {
                const int v = ink(p, x, y);
                canvas.put(left + x, top + y, v < 0 ? outside : v != 0 ? black : white);
            }
    };
    draw(panel_x(0), old_picture);
    draw(panel_x(1), new_picture);

    const PictureDifference d = compare_pictures(old_picture, new_picture);
    const int diff_left = panel_x(2);
    for (int y = 0; y < panel_h; ++y)
        for (int x = 0; x < panel_w; ++x) {
            const int a = ink(old_picture, x, y);
            const int b = ink(new_picture, x, y);
            // Ink is tested before coverage, so ink in an area the other picture lacks is still
            // shown red or blue. The outside grey is left for places where neither has ink and at
            // least one has no pixel; paper in both stays white.
            Rgb c = white;
            if (a == 1 && b == 1)
                c = common_ink;
            else if (a == 1)
                c = old_only;
            else if (b == 1)
                c = new_only;
            else if (a < 0 || b < 0)
                c = outside;
            canvas.put(diff_left + x, top + y, c);
        }
    // Drawn after the panel, because put overwrites what is there. A lone change at (10, 7) gets
    // the frame (8, 5)-(12, 9); the clamping keeps the frame within the panel.
    if (d.pixels > 0) {
        // Two pixels clear of the changed area, so the frame hides none of it.
        const int x1 = std::max(d.left - 2, 0), y1 = std::max(d.top - 2, 0);
        const int x2 = std::min(d.right + 2, panel_w - 1), y2 = std::min(d.bottom + 2, panel_h - 1);
        for (int x = x1; x <= x2; ++x) {
            canvas.put(diff_left + x, top + y1, frame);
            canvas.put(diff_left + x, top + y2, frame);
        }
        for (int y = y1; y <= y2; ++y) {
            canvas.put(diff_left + x1, top + y, frame);
            canvas.put(diff_left + x2, top + y, frame);
        }
    }

    const int caption_y = margin + 1;
    // The limit is the panel's own right edge, the next panel's start less the margin, so on
    // narrow pictures a caption is cut short instead of running into its neighbour.
    canvas.text(panel_x(0), caption_y, "old (committed)", panel_x(1) - margin);
    canvas.text(panel_x(1), caption_y, "new (this build)", panel_x(2) - margin);
    const std::string what = !d.same_size ? "diff: the sizes differ"
                             : d.pixels == 0
                                 ? "diff: none"
                                 : "diff: " + std::to_string(d.pixels) + " px, red old, blue new";
    canvas.text(diff_left, caption_y, what, diff_left + panel_w);
    return canvas.write(path, scale);
}
