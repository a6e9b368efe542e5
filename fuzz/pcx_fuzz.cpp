// Fuzz target: PalLoadPcx on the input written to a file. What it gives must be what the decoder
// makes of the same bytes in memory. An input that ends in "BIG!" is grown with NUL bytes to
// three times the reader's 64 KiB chunk, so that a file is read in several chunks; the input
// "BIG!" alone is grown to one byte past the 64 MiB cap and must be refused (only that one input,
// as reading 64 MiB takes a while). An accepted picture is put once, almost wholly off the screen,
// so that the clipping runs for any picture size while only a corner of at most 8 x 2 pixels is
// drawn: drawing whole pictures pixel by pixel would slow the fuzzing down a hundredfold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "fuzz_support.h"
#include "platform/formats/pcx.h"
#include "platform/pal.h"

namespace {

constexpr std::uintmax_t file_cap = 64u << 20;  // the largest file PalLoadPcx reads
constexpr std::size_t grown_size = 3 * 65536;   // three of its reading chunks
constexpr char big_mark[] = "BIG!";
constexpr std::size_t big_mark_size = sizeof big_mark - 1;

bool same_picture(const PalImage* a, const PalImage* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a->width == b->width && a->height == b->height &&
           a->bytes_per_line == b->bytes_per_line &&
           std::memcmp(a->bits, b->bits,
                       static_cast<std::size_t>(a->bytes_per_line) *
                           static_cast<std::size_t>(a->height)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::filesystem::path path = fuzz_folders().cwd / "picture.pcx";
    const bool marked = size >= big_mark_size &&
                        std::memcmp(data + size - big_mark_size, big_mark, big_mark_size) == 0;
    if (marked && size == big_mark_size) {
        write_fuzz_file(path, data, size);
        std::filesystem::resize_file(path, file_cap + 1);
        if (PalLoadPcx(path.c_str(), 1) != nullptr) __builtin_trap();
        return 0;
    }
    std::vector<uint8_t> bytes(data, data + size);
    if (marked && bytes.size() < grown_size) bytes.resize(grown_size, 0);
    write_fuzz_file(path, bytes.data(), bytes.size());

    PalImage* image = PalLoadPcx(path.c_str(), 1);
    PalImage* in_memory = pal_decode_pcx(bytes.data(), bytes.size());
    if (!same_picture(image, in_memory)) __builtin_trap();
    PalFreeImage(in_memory);
    if (image != nullptr) {
        if (image->width < 1 || image->height < 1 || image->bytes_per_line * 8 < image->width)
            __builtin_trap();
        // The bottom-right corner at the screen's top-left, or the top-left corner at its
        // bottom-right.
        if (size % 2 == 0)
            PalPutImage(8 - image->width, 2 - image->height, pal_rule_xor, image);
        else
            PalPutImage(pal_screen_width - 8, pal_screen_height - 2, pal_rule_replace, image);
        PalFreeImage(image);
    }
    return 0;
}
