// The map generator's PCX encoder (tools/mapgen/pcx.js) against the program's own PCX reader:
// pictures it writes come back pixel for pixel through PalLoadPcx, a set bit being ink.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "map/map_fixture.h"
#include "support/case_names.h"

namespace {

// The test picture, the same formula on both sides: whole rows of ink (runs longer than the 63
// bytes one PCX run can hold), whole blank rows, a solid block, and a pattern full of bytes with
// the two top bits set (which the encoder must escape).
int pattern_ink(int x, int y) {
    if (y % 50 < 3) return 1;
    if (y % 50 == 3) return 0;
    if (x >= 600 && y < 20) return 1;
    return (x * 7 + y * 13) % 11 < 4 ? 1 : 0;
}

const char* const pattern_js = R"(
const fs = require('fs');
const { encodePcx } = require(process.argv[2]);
function ink(x, y) {
  if (y % 50 < 3) return 1;
  if (y % 50 === 3) return 0;
  if (x >= 600 && y < 20) return 1;
  return (x * 7 + y * 13) % 11 < 4 ? 1 : 0;
}
const [w, h] = [parseInt(process.argv[4], 10), parseInt(process.argv[5], 10)];
const bits = new Uint8Array(w * h);
for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) bits[y * w + x] = ink(x, y);
fs.writeFileSync(process.argv[3], encodePcx(w, h, bits));
)";

bool node_available() {
    return std::system("node --version > /dev/null 2>&1") == 0;
}

class PcxRoundTrip : public MapTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PcxRoundTrip, EncoderOutputReadsBackThroughPalLoadPcx) {
    if (!node_available()) GTEST_SKIP() << "node is not installed";
    const auto [width, height] = GetParam();
    write_file(cwd() / "pattern.js", pattern_js);
    const std::filesystem::path encoder =
        std::filesystem::path(ORBISTO_SOURCE_DIR) / "tools" / "mapgen" / "pcx.js";
    const std::filesystem::path out = cwd() / "pattern.pcx";
    const std::string command = "node " + (cwd() / "pattern.js").string() + " " + encoder.string() +
                                " " + out.string() + " " + std::to_string(width) + " " +
                                std::to_string(height);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    PalImage* image = PalLoadPcx(out.c_str(), 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    EXPECT_EQ(image->bytes_per_line % 2, 0);  // PCX rows are an even number of bytes
    EXPECT_GE(image->bytes_per_line * 8, width);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int bit = (image->bits[y * image->bytes_per_line + x / 8] >> (7 - x % 8)) & 1;
            wrong += bit != pattern_ink(x, y) ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0);
    PalFreeImage(image);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PcxRoundTrip,
                         ::testing::Values(std::pair{640, 200}, std::pair{37, 5}, std::pair{16, 1}),
                         CaseIndexName());

// The shipped pictures have the header the program's maps use: version 5, run-length encoded,
// one plane of one bit, the full screen, 80 bytes a row.
TEST(ShippedPcx, HeadersOfTheShippedPictures) {
    for (const char* stem : {"world", "europe", "namerica", "samafrica", "asiaoce"}) {
        std::ifstream in(shipped_data_dir() / (std::string(stem) + ".pcx"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 128u) << stem;
        auto u8 = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
        auto u16 = [&](int i) { return u8(i) | (u8(i + 1) << 8); };
        EXPECT_EQ(u8(0), 0x0A) << stem;
        EXPECT_EQ(u8(1), 5) << stem;
        EXPECT_EQ(u8(2), 1) << stem;
        EXPECT_EQ(u8(3), 1) << stem;
        EXPECT_EQ(u16(4), 0) << stem;
        EXPECT_EQ(u16(6), 0) << stem;
        EXPECT_EQ(u16(8), 639) << stem;
        EXPECT_EQ(u16(10), 199) << stem;
        EXPECT_EQ(u8(65), 1) << stem;
        EXPECT_EQ(u16(66), 80) << stem;
    }
}

}  // namespace
