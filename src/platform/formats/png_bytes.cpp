// A PNG writer without libpng: one-bit grey, no filter, the zlib stream one stored block.
#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/formats/png_shot.h"
#include "platform/screen/framebuffer.h"

namespace {

// The CRC-32 of PNG chunks (polynomial 0xEDB88320, as in zlib).
constexpr std::array<uint32_t, 256> crc_table = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

uint32_t crc32(const uint8_t* data, std::size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = crc_table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The Adler-32 checksum that ends a zlib stream.
uint32_t adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void put_chunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> pal_png_bytes(const Framebuffer& fb, int x, int y, int w, int h) {
    x = std::clamp(x, 0, Framebuffer::width);
    y = std::clamp(y, 0, Framebuffer::height);
    w = std::clamp(w, 0, Framebuffer::width - x);
    h = std::clamp(h, 0, Framebuffer::height - y);
    if (w == 0 || h == 0) return {};

    // The rows as the filter type (0: none) and the bits, grey 1 (white) for paper.
    const std::size_t row_bytes = static_cast<std::size_t>(w + 7) / 8;
    std::vector<uint8_t> raw;
    raw.reserve((row_bytes + 1) * static_cast<std::size_t>(h));
    for (int r = 0; r < h; ++r) {
        raw.push_back(0);
        const std::size_t start = raw.size();
        raw.resize(start + row_bytes, 0);
        for (int c = 0; c < w; ++c)
            if (fb.pixel[y + r][x + c] == 0)
                raw[start + c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
    }

    // zlib: deflate with a 32 KiB window, no dictionary, and one stored block, which holds up to
    // 65535 bytes: the whole screen is 200 rows of 1 + 80 bytes.
    static_assert(Framebuffer::height * (1 + (Framebuffer::width + 7) / 8) <= 65535);
    const std::size_t length = raw.size();
    std::vector<uint8_t> zlib = {0x78,
                                 0x01,
                                 0x01,  // the last block, stored
                                 static_cast<uint8_t>(length & 0xFF),
                                 static_cast<uint8_t>(length >> 8),
                                 static_cast<uint8_t>(~length & 0xFF),
                                 static_cast<uint8_t>((~length >> 8) & 0xFF)};
    zlib.insert(zlib.end(), raw.begin(), raw.end());
    put_u32(zlib, adler32(raw));

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put_u32(header, static_cast<uint32_t>(w));
    put_u32(header, static_cast<uint32_t>(h));
    // Bit depth 1, colour type 0 (grey), deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {1, 0, 0, 0, 0});
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", zlib);
    put_chunk(png, "IEND", {});
    return png;
}
