/*
 * Saves an area of the framebuffer as a one-bit grey PNG. The area is clamped to the screen, then
 * host_replace_file is handed a callback that writes the picture to an open stream and reports
 * success. With libpng the callback packs and writes one row at a time; otherwise it writes the
 * finished bytes from pal_png_bytes in one go.
 */
#include "platform/formats/png_shot.h"

#ifdef ORBISTO_HAVE_LIBPNG
#include <png.h>
#endif

#include <algorithm>
#include <cstdio>

#include "platform/host/host_files.h"
#include "platform/screen/framebuffer.h"

namespace {

#ifdef ORBISTO_HAVE_LIBPNG
bool write_file(std::FILE* file, const Framebuffer& fb, int x, int y, int w, int h) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A plain array: nothing with a destructor may live across libpng's longjmp.
    png_byte row[(Framebuffer::width + 7) / 8];
    // A libpng error in any call below jumps back here, so both structs are released and the
    // callback reports failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int r = 0; r < h; ++r) {
        // The row buffer is reused and bits are only ever set, so the last row's paper pixels must
        // be cleared first.
        std::fill(row, row + (w + 7) / 8, png_byte{0});
        // Grey 1 is white: paper pixels set the bit, ink pixels leave it clear.
        for (int c = 0; c < w; ++c)
            if (fb.pixel[y + r][x + c] == 0) row[c / 8] |= static_cast<png_byte>(0x80 >> (c % 8));
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
#else
// Without libpng (the browser build): the library-free writer's bytes.
bool write_file(std::FILE* file, const Framebuffer& fb, int x, int y, int w, int h) {
    const std::vector<uint8_t> png = pal_png_bytes(fb, x, y, w, h);
    return std::fwrite(png.data(), 1, png.size(), file) == png.size();
}
#endif

}  // namespace

bool pal_write_png(const std::filesystem::path& path, const Framebuffer& fb, int x, int y, int w,
                   int h) {
    x = std::clamp(x, 0, Framebuffer::width);
    y = std::clamp(y, 0, Framebuffer::height);
    // Measured from the clamped origin: x 600 and w 100 on the 640-pixel screen leave w 40.
    w = std::clamp(w, 0, Framebuffer::width - x);
    h = std::clamp(h, 0, Framebuffer::height - y);
    // An empty area fails before host_replace_file is called.
    if (w == 0 || h == 0) return false;
    return host_replace_file(path, HostLinks::replace_link,
                             [&](std::FILE* file) { return write_file(file, fb, x, y, w, h); });
}
