// PCX pictures: decoded with their window and padding, drawn clipped, malformed ones refused.
#include "platform/formats/pcx.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform_fixture.h"
#include "support/run_orbisto.h"

namespace {

// A test picture: width x height, pixel (x, y) ink when (x * 7 + y * 3) % 5 < 2.
bool pattern_ink(int x, int y) {
    // The pattern repeats every five columns, so it never lines up with bytes of eight pixels: row
    // 0 has ink at x = 0, 3, 5, 8, row 1 at x = 1, 4, 6, 9. A picture shifted by one bit or one
    // line therefore fails.
    return (x * 7 + y * 3) % 5 < 2;
}

// The cases fill this by position, as in {0, 0, 3, false, 0xFF}, so the order of the members
// matters.
struct PcxOptions {
    // Moves the window in the header only; the pixels stay those of pattern_ink counted from (0,
    // 0).
    int xmin = 0, ymin = 0;
    int extra_bytes = 0;  // padding bytes per line beyond the needed ones
    bool runs_across_lines = false;
    uint8_t padding_value = 0xA5;  // whatever an encoder leaves in the padding
};

// Packs the lines into raw bytes first, then writes the 128-byte header, then appends the bytes
// run-length encoded.
std::vector<uint8_t> encode(int width, int height, const PcxOptions& o = {}) {
    // Thirteen pixels with three extra bytes give 2 + 3 = 5 bytes per line.
    const int bpl = (width + 7) / 8 + o.extra_bytes;
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y)
        for (int b = 0; b < bpl; ++b) {
            uint8_t byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit;
                // Bits past the width come from padding_value, also inside the last byte that
                // holds pixels: at width 13 the low three bits of the second byte are padding.
                if (x < width ? pattern_ink(x, y) : (o.padding_value >> (7 - bit) & 1))
                    byte = static_cast<uint8_t>(byte | 0x80 >> bit);
            }
            raw.push_back(byte);
        }
    std::vector<uint8_t> out(128, 0);
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 1;
    // Header words are stored low byte first; v must lie within 0 to 65535.
    auto word = [&](int at, int v) {
        out[at] = static_cast<uint8_t>(v & 0xFF);
        out[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    word(4, o.xmin);
    word(6, o.ymin);
    // The window's last column and line are inclusive: 21 pixels from xmin 100 end at 120.
    word(8, o.xmin + width - 1);
    word(10, o.ymin + height - 1);
    word(12, 72);
    word(14, 72);
    out[65] = 1;
    word(66, bpl);
    word(68, 1);
    // Run-length encoding, per line unless runs may cross lines.
    const std::size_t line = o.runs_across_lines ? raw.size() : static_cast<std::size_t>(bpl);
    // With runs_across_lines a single pass takes all the bytes; otherwise each pass stops at its
    // line's end, and so do its runs.
    for (std::size_t start = 0; start < raw.size(); start += line) {
        const std::size_t end = std::min(raw.size(), start + line);
        for (std::size_t i = start; i < end;) {
            // The count has only six bits, so a run stops at 63: seventy equal bytes become runs
            // of 63 and 7.
            std::size_t run = 1;
            while (i + run < end && raw[i + run] == raw[i] && run < 63) ++run;
            // A single byte with both top bits set would be read as a count, so it is written as a
            // run of one: 0xFF becomes 0xC1 0xFF.
            if (run > 1 || (raw[i] & 0xC0) == 0xC0) {
                out.push_back(static_cast<uint8_t>(0xC0 | run));
                out.push_back(raw[i]);
            } else {
                out.push_back(raw[i]);
            }
            i += run;
        }
    }
    return out;
}

// A failed ASSERT here leaves only this function, and the caller goes on. Just the pixels inside
// the width are compared, not the padding.
void expect_picture(const PalImage* image, int width, int height) {
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(image->bits[y * image->bytes_per_line + x / 8] >> (7 - x % 8) & 1,
                      pattern_ink(x, y) ? 1 : 0)
                << x << ", " << y;
}

struct DecodeCase {
    const char* name;
    int width, height;
    PcxOptions options;
};

class PcxDecode : public ::testing::TestWithParam<DecodeCase> {};

}  // namespace

TEST_P(PcxDecode, GivesThePixelsOfTheWindow) {
    const DecodeCase& c = GetParam();
    const std::vector<uint8_t> file = encode(c.width, c.height, c.options);
    PalImage* image = pal_decode_pcx(file.data(), file.size());
    expect_picture(image, c.width, c.height);
    // Still needed after expect_picture, whose failed check for null does not end this test.
    if (image != nullptr) {
        // The decoded picture keeps the file's line length, padding included.
        EXPECT_EQ(image->bytes_per_line, (c.width + 7) / 8 + c.options.extra_bytes);
    }
    PalFreeImage(image);
}

// FourPaddingBytes is accepted while FivePaddingBytes among the bad files is refused; together
// they pin the limit on padding.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PcxDecode,
    ::testing::Values(DecodeCase{"OneByOne", 1, 1, {}}, DecodeCase{"OddWidth", 13, 5, {}},
                      DecodeCase{"PaddedLines", 13, 7, {0, 0, 3, false, 0xFF}},
                      DecodeCase{"FourPaddingBytes", 8, 3, {0, 0, 4, false, 0xFF}},
                      DecodeCase{"WindowNotAtTheOrigin", 21, 4, {100, 37, 1, false, 0x5A}},
                      DecodeCase{"RunsAcrossLines", 9, 30, {0, 0, 1, true, 0x00}},
                      DecodeCase{"FullScreen", 640, 200, {}},
                      DecodeCase{"WiderThanTheScreen", 1003, 211, {0, 0, 1, false, 0xFF}}),
    [](const ::testing::TestParamInfo<DecodeCase>& param_info) {
        // GoogleTest wants unique names of letters and digits, so the cases' names hold no blanks.
        return std::string(param_info.param.name);
    });

TEST_F(ScreenTest, PictureFromAFileIsDrawnWithItsPaddingIgnoredAndClipped) {
    TempDir dir;
    PcxOptions options;
    options.extra_bytes = 2;
    options.padding_value = 0xFF;
    const std::vector<uint8_t> file = encode(651, 203, options);
    // The size is passed along because the header holds zero bytes, at which a plain C string
    // would end.
    const auto path =
        dir.write("big.pcx", std::string(reinterpret_cast<const char*>(file.data()), file.size()));
    PalImage* image = PalLoadPcx(path.c_str(), 1);
    ASSERT_NE(image, nullptr);
    PalSetColor(pal_ink);
    // With ink everywhere first, the picture's paper pixels must really be written, not just its
    // ink.
    PalRect(0, 0, 639, 199, 1);
    PalPutImage(0, 0, pal_rule_replace, image);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(fb().pixel[y][x], pattern_ink(x, y) ? 1 : 0) << x << ", " << y;
    // Offset by an odd amount: the padding never shows after the picture's last column.
    PalSetColor(pal_paper);
    // Now the ground is paper, so any padding drawn, all ones here, would show as ink.
    PalRect(0, 0, 639, 199, 1);
    // Columns 645 to 650 land on 0 to 5, hence x < 6 below; the 21 padding bits after them would
    // land on 6 to 26.
    PalPutImage(-645, 10, pal_rule_replace, image);
    for (int y = 10; y < 200; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(fb().pixel[y][x], x < 6 && pattern_ink(x + 645, y - 10) ? 1 : 0)
                << x << ", " << y;
    PalFreeImage(image);
}

namespace {

struct BadPcx {
    const char* name;
    std::vector<uint8_t> data;
};

// Takes the file by value, so the caller's good file stays as it was and calls can be nested to
// change several bytes.
std::vector<uint8_t> with(std::vector<uint8_t> file, std::size_t at, uint8_t value) {
    file[at] = value;
    return file;
}

std::vector<uint8_t> cut(std::vector<uint8_t> file, std::size_t size) {
    file.resize(size);
    return file;
}

// Eight pixels wide and 4096 lines high, each line said to hold 65535 bytes, and enough runs of
// 63 zero bytes to fill them: a small file that would decode into 256 MiB.
std::vector<uint8_t> padded_bomb() {
    std::vector<uint8_t> file = encode(8, 4096);
    file.resize(128);
    file[66] = 0xFF;
    file[67] = 0xFF;
    // The division leaves a remainder, so one more run covers it. The data is then complete, and
    // the file cannot be refused for being too short.
    const std::size_t runs = 65535u * 4096 / 63 + 1;
    for (std::size_t i = 0; i < runs; ++i) {
        // 0xFF is a count of 63, and the next byte is the value repeated.
        file.push_back(0xFF);
        file.push_back(0x00);
    }
    return file;
}

std::vector<BadPcx> bad_files() {
    const std::vector<uint8_t> good = encode(40, 20);
    std::vector<uint8_t> run_at_end = cut(good, 128);
    run_at_end.push_back(0xC5);  // a run count without its value
    return {
        {"Empty", {}},
        {"HalfAHeader", cut(good, 64)},
        {"HeaderOnly", cut(good, 128)},
        {"ShortData", cut(good, good.size() - 3)},
        {"RunWithoutValue", run_at_end},
        {"NotPcx", with(good, 0, 0x0B)},
        {"NotRunLength", with(good, 2, 0)},
        {"TwoBitsPerPixel", with(good, 3, 2)},
        {"FourPlanes", with(good, 65, 4)},
        {"LinesTooShort", with(with(good, 66, 4), 67, 0)},
        {"WindowBackwards", with(with(good, 8, 0), 4, 5)},
        {"HugeWindow", with(with(good, 9, 0xFF), 11, 0xFF)},
        {"LinesPaddedFarBeyondTheWidth", padded_bomb()},
        {"FivePaddingBytes", with(encode(40, 2, {0, 0, 5, false, 0}), 66, 10)},
    };
}

class PcxRefused : public ::testing::TestWithParam<BadPcx> {};

}  // namespace

TEST_P(PcxRefused, GivesNull) {
    const std::vector<uint8_t>& data = GetParam().data;
    // A copy of exactly the right size, so that a read past the end is caught by the sanitizer.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[data.size() + (data.empty() ? 1 : 0)]);
    // An empty vector may give a null data pointer, which memcpy must not get even for zero bytes.
    if (!data.empty()) std::memcpy(exact.get(), data.data(), data.size());
    EXPECT_EQ(pal_decode_pcx(exact.get(), data.size()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Malformed, PcxRefused, ::testing::ValuesIn(bad_files()),
                         [](const ::testing::TestParamInfo<BadPcx>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST(PcxFile, MissingOrUnreadableFilesGiveNull) {
    TempDir dir;
    EXPECT_EQ(PalLoadPcx((dir / "missing.pcx").c_str(), 1), nullptr);
    EXPECT_EQ(PalLoadPcx(dir.path().c_str(), 1), nullptr);  // a folder
    EXPECT_EQ(PalLoadPcx(nullptr, 1), nullptr);
    // A good file through the same loader shows that the nulls above come from the paths, not from
    // a loader that refuses everything.
    const std::vector<uint8_t> good = encode(8, 2);
    const auto path =
        dir.write("ok.pcx", std::string(reinterpret_cast<const char*>(good.data()), good.size()));
    PalImage* image = PalLoadPcx(path.c_str(), 1);
    expect_picture(image, 8, 2);
    PalFreeImage(image);
}
