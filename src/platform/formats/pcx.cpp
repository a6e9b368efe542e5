// PCX pictures: loading, releasing and copying to the screen.
#include "platform/formats/pcx.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/host_files.h"
#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/pal_internal.h"
#include "platform/screen/spans.h"

namespace {

constexpr std::size_t header_size = 128;
constexpr int max_side = 16384;
constexpr long max_file_size = 64L * 1024 * 1024;
// Writers pad a line to an even or a four-byte length; no more padding than that is taken.
constexpr int max_line_padding = 4;

unsigned word_at(const uint8_t* data, std::size_t offset) {
    return static_cast<unsigned>(data[offset]) | static_cast<unsigned>(data[offset + 1]) << 8;
}

}  // namespace

PalImage* pal_decode_pcx(const uint8_t* data, std::size_t size) {
    if (data == nullptr || size < header_size) return nullptr;
    const uint8_t manufacturer = data[0], encoding = data[2], bits_per_pixel = data[3];
    const uint8_t planes = data[65];
    if (manufacturer != 0x0A || encoding != 1 || bits_per_pixel != 1 || planes != 1) return nullptr;
    const int xmin = static_cast<int>(word_at(data, 4)), ymin = static_cast<int>(word_at(data, 6));
    const int xmax = static_cast<int>(word_at(data, 8)), ymax = static_cast<int>(word_at(data, 10));
    const int bytes_per_line = static_cast<int>(word_at(data, 66));
    if (xmax < xmin || ymax < ymin) return nullptr;
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;
    if (width > max_side || height > max_side) return nullptr;
    // Lines carry the width's bytes and at most a few of padding: a line length far beyond the
    // width would make a small file decode into a huge picture.
    const int width_bytes = (width + 7) / 8;
    if (bytes_per_line < width_bytes || bytes_per_line > width_bytes + max_line_padding)
        return nullptr;

    const std::size_t total =
        static_cast<std::size_t>(bytes_per_line) * static_cast<std::size_t>(height);
    // A run of two bytes gives at most 63: data that short cannot hold the picture.
    if (total > (size - header_size) * 63 / 2 + 63) return nullptr;

    auto* image = static_cast<PalImage*>(pal_alloc(sizeof(PalImage)));
    image->width = width;
    image->height = height;
    image->bytes_per_line = bytes_per_line;
    image->bits = static_cast<uint8_t*>(pal_alloc(total));

    // Runs may go on from one line into the next; the decoded bytes are one stream.
    std::size_t in = header_size, out = 0;
    while (out < total) {
        if (in >= size) {
            PalFreeImage(image);
            return nullptr;
        }
        const uint8_t byte = data[in++];
        if ((byte & 0xC0) == 0xC0) {
            if (in >= size) {
                PalFreeImage(image);
                return nullptr;
            }
            const uint8_t value = data[in++];
            std::size_t count = byte & 0x3F;
            if (count > total - out) count = total - out;
            std::memset(image->bits + out, value, count);
            out += count;
        } else {
            image->bits[out++] = byte;
        }
    }
    return image;
}

// The mode argument (1: load into memory) is the only form the program uses; it is not looked at.
PalImage* PalLoadPcx(const char* path, int mode) {
    (void)mode;
    if (path == nullptr) return nullptr;
    std::FILE* file = host_open_regular(path);
    if (file == nullptr) return nullptr;
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        data.insert(data.end(), buffer, buffer + n);
        if (data.size() > static_cast<std::size_t>(max_file_size)) {
            std::fclose(file);
            return nullptr;
        }
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return nullptr;
    return pal_decode_pcx(data.data(), data.size());
}

void PalFreeImage(PalImage* image) {
    if (image == nullptr) return;
    std::free(image->bits);
    std::free(image);
}

void PalPutImage(int x, int y, int rule, const PalImage* image) {
    if (image == nullptr || image->bits == nullptr) return;
    const PalDrawState d = pal_draw_state();
    // What the rule does where a bit is set and where it is clear.
    const PixelOp on_ink = pixel_op(rule, pal_ink), on_paper = pixel_op(rule, pal_paper);
    // Rows and columns outside the screen or the clip rectangle are skipped before touching a
    // pixel.
    const int row_first = std::max(0, d.clip_y1 - y);
    const int row_last = std::min(image->height, d.clip_y2 + 1 - y);
    const int column_first = std::max(0, d.clip_x1 - x);
    const int column_last = std::min(image->width, d.clip_x2 + 1 - x);
    Framebuffer& fb = pal_framebuffer();
    for (int r = row_first; r < row_last; ++r) {
        const uint8_t* bits = image->bits + static_cast<std::size_t>(r) * image->bytes_per_line;
        uint8_t* row = fb.pixel[y + r];
        int c = column_first;
        while (c < column_last) {
            if (c % 8 == 0 && c + 8 <= column_last) {
                // A whole byte of the picture: eight pixels at once.
                const uint8_t byte = bits[c / 8];
                if (on_ink == PixelOp::ink && on_paper == PixelOp::paper) {
                    // Replace: the eight pixels are the byte's bits.
                    std::memcpy(row + (x + c), &pixel_bytes[byte], 8);
                    c += 8;
                    continue;
                }
                if (byte != 0) apply_eight(row + (x + c), pixel_bytes[byte], on_ink);
                if (byte != 0xFF) apply_eight(row + (x + c), pixel_bytes[uint8_t(~byte)], on_paper);
                c += 8;
                continue;
            }
            const bool ink = (bits[c / 8] >> (7 - c % 8) & 1) != 0;
            apply_span(row, x + c, x + c, ink ? on_ink : on_paper);
            ++c;
        }
    }
    pal_present();
}
