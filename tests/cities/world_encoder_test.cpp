// The encoder of world.dat refuses what the format cannot hold, and reads the plain table.
#include "world_encoder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A record the encoder accepts as it stands. Each refusal starts from a fresh copy and spoils one
// field, so the throw can only come from that field. Longitude counts west as positive: -22 thirds
// is about 7.33 degrees east.
WorldCity sample() {
    WorldCity c;
    c.name = "Bern";
    c.country = "Switzerland";
    c.country_code = "41";
    c.gmt_minutes = 60;
    c.longitude_thirds = -22;
    c.latitude_thirds = 140;
    c.dst_rule = 'n';
    return c;
}

// The 3 and 5 bits fill the first byte, 101 11110 = 0xBE. The last 12 give 0xAB and 0xC, and zeros
// pad the low half of the third byte.
TEST(WorldEncoder, BitWriterPutsTheFirstBitHighest) {
    BitWriter out;
    out.put_bits(0x5, 3);  // 101
    out.put_pattern("11110");
    out.put_bits(0xABC, 12);
    EXPECT_EQ(out.bit_count(), 20u);
    EXPECT_EQ(out.bytes(), (std::vector<std::uint8_t>{0xBE, 0xAB, 0xC0}));
}

TEST(WorldEncoder, RoundsDegreesToTheNearestThird) {
    // 0.16 * 3 = 0.48 goes to 0, while 0.17 * 3 = 0.51 goes to 1. The exact half, 51.5 * 3 =
    // 154.5, goes up to 155.
    const std::pair<double, int> cases[] = {{0.0, 0},     {0.16, 0},    {0.17, 1},
                                            {-0.17, -1},  {51.5, 155},  {-33.87, -102},
                                            {180.0, 540}, {-90.0, -270}};
    for (const auto& [degrees, thirds] : cases)
        EXPECT_EQ(degrees_to_thirds(degrees), thirds) << degrees;
}

TEST(WorldEncoder, RefusesWhatTheFormatCannotHold) {
    const auto refuses = [](const std::vector<WorldCity>& cities) {
        EXPECT_THROW(encode_world(cities), std::runtime_error);
    };
    WorldCity c = sample();
    // One more than the 99 characters the reader takes.
    c.name = std::string(100, 'a');
    refuses({c});
    c = sample();
    c.country_code = "4a";
    refuses({c});
    c = sample();
    c.dst_rule = 'N';  // the rule letter has no capitals and no escape
    refuses({c});
    c = sample();
    // The field is 12 bits in two's complement, so 2047 is the highest offset.
    c.gmt_minutes = 2048;
    refuses({c});
    c = sample();
    // Latitude has only 11 bits, which end at 1023.
    c.latitude_thirds = 1024;
    refuses({c});
    c = sample();
    // The explicit length keeps the zero byte in the string. In the file a zero ends a string, so
    // "b" would be lost.
    c.name = std::string("a\0b", 3);
    refuses({c});
    refuses(std::vector<WorldCity>(579, sample()));
    // A country first met at record 511 cannot be named by a 9-bit reference.
    std::vector<WorldCity> many(512, sample());
    // 512 records are within the 578 limit, so only the new country's position is at fault;
    // dropping that record makes the rest encodable.
    many[511].country = "Austria";
    refuses(many);
    many.pop_back();
    EXPECT_NO_THROW(encode_world(many));
}

TEST(WorldEncoder, ReadsThePlainTable) {
    std::istringstream in(
        "city\tcountry\tcountry_code\tcity_code\tlatitude\tlongitude_west\tgmt_offset_minutes\tdst_"
        "rule\ttimezone\n"
        "Z\xC3\xBCrich\tSwitzerland\t41\t\t47.3667\t-8.55\t60\tn\tEurope/Zurich\n"
        "\n"
        "Kathmandu\tNepal\t977\t1\t27.7167\t-85.3166\t345\tx\tAsia/Kathmandu\r\n");
    const std::vector<WorldCity> cities = parse_world_table(in);
    ASSERT_EQ(cities.size(), 2u);
    // The two UTF-8 bytes of the umlaut become the single code page 437 byte 0x81.
    EXPECT_EQ(cities[0].name, "Z\x81rich");
    EXPECT_EQ(cities[0].latitude_thirds, 142);
    EXPECT_EQ(cities[0].longitude_thirds, -26);
    EXPECT_EQ(cities[0].gmt_minutes, 60);
    EXPECT_EQ(cities[0].dst_rule, 'n');
    EXPECT_EQ(cities[1].city_code, "1");
    EXPECT_EQ(cities[1].dst_rule, 'x');
    EXPECT_EQ(cities[1].gmt_minutes, 345);
}

TEST(WorldEncoder, RefusesABadTable) {
    const std::string header =
        "city\tcountry\tcountry_code\tcity_code\tlatitude\tlongitude_west\tgmt_offset_minutes\tdst_"
        "rule\n";
    // The Polish name is split into pieces because "d" is a hex digit and would otherwise be read
    // as part of the escape before it.
    const std::string bad[] = {
        "",
        "name\tcountry\n",
        header +
            "\xC5\x81\xC3\xB3"
            "d\xC5\xBA\tPoland\t48\t\t51.7\t-19.4\t60\tn\n",  // no 437 form
        header + "A\xC3\tB\t1\t\t1\t1\t1\tn\n",               // not UTF-8
        header + "A\tB\t1\t\t91\t1\t1\tn\n",
        header + "A\tB\t1\t\t1\t1\t1.5\tn\n",
        header + "A\tB\t1\t\tx\t1\t1\tn\n",
        header + "A\tB\t1\t\t1\t1\t1\tno\n",
        header + "A\tB\t1\n",
    };
    for (const std::string& text : bad) {
        std::istringstream in(text);
        EXPECT_THROW(parse_world_table(in), std::runtime_error) << text;
    }
}

}  // namespace
