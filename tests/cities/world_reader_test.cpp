// The world.dat reader: fields, the prefix code with its capitals and escapes, references that
// point either way, and every refusal with its exact message and exit status.
#include "cities/world_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bit_writer.h"
#include "cities/city_table.h"
#include "cities_fixture.h"
#include "world_encoder.h"

namespace {

using ::testing::ExitedWithCode;

WorldCity city(const std::string& name, const std::string& country, int gmt_minutes = 60,
               int lon_thirds = -30, int lat_thirds = 150, char rule = 'n') {
    WorldCity c;
    c.name = name;
    c.country = country;
    c.country_code = "49";
    c.city_code = "";
    c.gmt_minutes = gmt_minutes;
    c.longitude_thirds = lon_thirds;
    c.latitude_thirds = lat_thirds;
    c.dst_rule = rule;
    return c;
}

// A record whose city name is given as raw codes of the table (no capitals chosen by the
// encoder): letters, and bytes after an escape.
struct RawName {
    std::vector<int> items;  // a character of the table, or 0x100 + byte for an escaped byte
};
constexpr int escaped(int byte) {
    return 0x100 + byte;
}

void put_raw_name(BitWriter& out, const RawName& raw) {
    for (int item : raw.items) {
        if (item >= 0x100) {
            put_letter(out, '!');
            out.put_bits(static_cast<unsigned>(item - 0x100), 8);
        } else {
            put_letter(out, static_cast<char>(item));
        }
    }
}

RawName letters(const std::string& coded) {
    RawName raw;
    for (char c : coded) raw.items.push_back(static_cast<unsigned char>(c));
    raw.items.push_back(0);
    return raw;
}

// A one-record file whose city name is written raw; the rest of the record follows.
std::vector<std::uint8_t> file_with_raw_name(const RawName& raw, int gmt = 120) {
    BitWriter out;
    out.put_bits(1, 16);
    out.put_bits(world_new_country, 9);
    put_text(out, "Land");
    put_digits(out, "7");
    put_raw_name(out, raw);
    put_digits(out, "12");
    out.put_bits(static_cast<unsigned>(gmt) & 0xFFF, 12);
    out.put_bit(1);  // the unused bit, set: it must be ignored
    out.put_bits(static_cast<unsigned>(-15) & 0xFFF, 12);
    out.put_bits(100, 11);
    put_letter(out, 's');
    return out.bytes();
}

class WorldReaderTest : public CityFilesTest {
  protected:
    int16_t load(const std::vector<std::uint8_t>& bytes, int16_t first_index = 0) {
        write_file(cwd() / "world.dat", bytes);
        return load_world_cities(first_index);
    }
};

float thirds(int value) {
    return static_cast<float>(value * 0.3333333333333333);
}

TEST_F(WorldReaderTest, ReadsEveryFieldAndResolvesReferencesBothWays) {
    // Record 0 names record 2 as its country (forward), record 3 names record 1 (backward).
    BitWriter out;
    out.put_bits(4, 16);
    put_record(out, 2, city("Hamburg", "", 60, -30, 161, 'n'));
    WorldCity paris = city("Paris", "France", 60, -7, 146, 'n');
    paris.country_code = "33";
    paris.city_code = "1*2#3/4 5,6";
    put_record(out, world_new_country, paris);
    put_record(out, world_new_country, city("Berlin", "Germany", 60, -40, 157, 'n'));
    put_record(out, 1, city("Lyon", "", -330, 2047, -1024, 'x'));
    std::vector<std::uint8_t> bytes = out.bytes();
    bytes.push_back(0xFF);  // surplus bytes after the last record are never read
    bytes.push_back(0x00);

    ASSERT_EQ(load(bytes, 3), 7);

    const City& hamburg = CityTable[3];
    EXPECT_STREQ(hamburg.name, "Hamburg");
    EXPECT_EQ(hamburg.country_index, 5);
    EXPECT_EQ(hamburg.country_name, nullptr);
    EXPECT_EQ(hamburg.country_code, nullptr);
    EXPECT_STREQ(city_country(3), "Germany");
    EXPECT_FLOAT_EQ(hamburg.latitude, thirds(161));
    EXPECT_EQ(hamburg.longitude, thirds(-30));
    EXPECT_EQ(hamburg.gmt_offset, 1.0f);

    const City& paris_read = CityTable[4];
    EXPECT_EQ(paris_read.country_index, 4);
    EXPECT_STREQ(paris_read.country_name, "France");
    EXPECT_STREQ(paris_read.country_code, "33");
    EXPECT_STREQ(paris_read.city_code, "1*2#3/4 5,6");
    EXPECT_EQ(paris_read.dst_rule, 'n');

    const City& lyon = CityTable[6];
    EXPECT_EQ(lyon.country_index, 4);
    EXPECT_STREQ(city_country(6), "France");
    EXPECT_EQ(lyon.gmt_offset, static_cast<float>(-330 / 60.0));
    EXPECT_EQ(lyon.longitude, thirds(2047));
    EXPECT_EQ(lyon.latitude, thirds(-1024));
    EXPECT_EQ(lyon.dst_rule, 'x');
    EXPECT_STREQ(lyon.city_code, "");

    EXPECT_EQ(CityTable[7].name, nullptr);  // nothing written past the records
    EXPECT_EQ(CityTable[2].name, nullptr);
}

TEST_F(WorldReaderTest, CapitalsFollowThePreviousCharacter) {
    struct Case {
        RawName raw;
        std::string expected;
    };
    const Case cases[] = {
        {letters("new york"), "New York"},
        {letters("port-au-prince"), "Port-Au-Prince"},
        {letters("st. john's"), "St. John'S"},
        {letters("o'neill"), "O'Neill"},
        {letters("(a),b"), "(A),B"},
        {letters(""), ""},
        // A letter after an escaped byte above 0x40 stays small; after one at or below, it is
        // made a capital. The escaped byte itself is never changed.
        {{{'z', escaped(0x81), 'r', 'i', 'c', 'h', 0}}, "Z\x81rich"},
        {{{escaped('Q'), 'u', 'e', 0}}, "Que"},
        {{{escaped('d'), 'e', ' ', escaped('l'), 'a', 0}}, "de la"},
        {{{'a', escaped('@'), 'b', 0}}, "A@B"},
        {{{'a', escaped('!'), 'b', 0}}, "A!B"},
        {{{escaped(0xFF), escaped(0x01), 'x', 0}}, "\xFF\x01X"},
    };
    for (const Case& c : cases) {
        reset_city_table();
        ASSERT_EQ(load(file_with_raw_name(c.raw)), 1);
        EXPECT_EQ(std::string(CityTable[0].name), c.expected);
        // The fields behind the name are read from the right bits.
        EXPECT_STREQ(CityTable[0].city_code, "12");
        EXPECT_EQ(CityTable[0].gmt_offset, 2.0f);
        EXPECT_EQ(CityTable[0].longitude, thirds(-15));
        EXPECT_EQ(CityTable[0].latitude, thirds(100));
        EXPECT_EQ(CityTable[0].dst_rule, 's');
        EXPECT_STREQ(CityTable[0].country_name, "Land");
    }
}

TEST_F(WorldReaderTest, EscapeOfByteZeroEndsTheString) {
    // No end code follows the escaped 0: the next bits are already the city code.
    ASSERT_EQ(load(file_with_raw_name({{'a', 'b', escaped(0)}})), 1);
    EXPECT_STREQ(CityTable[0].name, "Ab");
    EXPECT_STREQ(CityTable[0].city_code, "12");
    EXPECT_EQ(CityTable[0].dst_rule, 's');
}

TEST_F(WorldReaderTest, RuleLetterIsStoredAsDecoded) {
    // No capital and no escape for the rule: the escape code gives '!' itself, the end code 0.
    for (char rule : {'n', 's', 'x', '!', '\0', 'a'}) {
        reset_city_table();
        BitWriter out;
        out.put_bits(1, 16);
        WorldCity c = city("Oslo", "Norway");
        out.put_bits(world_new_country, 9);
        put_text(out, c.country);
        put_digits(out, "");
        put_text(out, c.name);
        put_digits(out, "");
        out.put_bits(0, 12);
        out.put_bit(0);
        out.put_bits(0, 12);
        out.put_bits(0, 11);
        put_letter(out, rule);
        ASSERT_EQ(load(out.bytes()), 1);
        EXPECT_EQ(CityTable[0].dst_rule, rule);
        EXPECT_STREQ(CityTable[0].country_code, "");
    }
}

TEST_F(WorldReaderTest, EveryByteComesBackAsEncoded) {
    // All 255 non-zero bytes in every position of capitalisation: the encoder's choice of code
    // and the reader's decision tree agree for each of them.
    std::vector<WorldCity> cities;
    for (int b = 1; b < 256; ++b) {
        const char c = static_cast<char>(b);
        WorldCity w = city(std::string(1, c) + "a" + c + " " + c + "'" + c + "\x81" + c, "C");
        cities.push_back(w);
    }
    // 255 records: all in one country, the first is the holder.
    const std::vector<std::uint8_t> bytes = encode_world(cities);
    ASSERT_EQ(load(bytes), 255);
    for (int k = 0; k < 255; ++k) {
        EXPECT_EQ(std::string(CityTable[k].name), cities[k].name) << "byte " << k + 1;
        EXPECT_EQ(CityTable[k].country_index, 0);
    }
}

TEST_F(WorldReaderTest, NoRecordsForCountZeroOrNegative) {
    for (int count : {0, -1, -578, -32768}) {
        reset_city_table();
        BitWriter out;
        out.put_bits(static_cast<unsigned>(count) & 0xFFFF, 16);
        put_record(out, world_new_country, city("Rome", "Italy"));
        EXPECT_EQ(load(out.bytes(), 12), 12) << count;
        EXPECT_EQ(CityTable[12].name, nullptr);
    }
}

std::vector<std::uint8_t> file_of(int count, int records) {
    BitWriter out;
    out.put_bits(static_cast<unsigned>(count) & 0xFFFF, 16);
    for (int k = 0; k < records; ++k) {
        put_record(out, k == 0 ? world_new_country : 0, city("C" + std::to_string(k), "Land"));
    }
    return out.bytes();
}

TEST_F(WorldReaderTest, AcceptsExactly578Records) {
    ASSERT_EQ(load(file_of(578, 578)), 578);
    EXPECT_STREQ(CityTable[577].name, "C577");
    EXPECT_EQ(CityTable[577].country_index, 0);
    EXPECT_STREQ(city_country(577), "Land");
}

TEST_F(WorldReaderTest, AcceptsRecordsThatJustFitBehindCustomCities) {
    ASSERT_EQ(load(file_of(8, 8), 570), 578);
    EXPECT_EQ(CityTable[577].country_index, 570);
}

TEST_F(WorldReaderTest, FindsTheFileInTheSystemFolder) {
    write_file(sys() / "world.dat", file_of(2, 2));
    EXPECT_EQ(load_world_cities(0), 2);
    EXPECT_STREQ(CityTable[1].name, "C1");
}

TEST_F(WorldReaderTest, PrefersTheCurrentDirectory) {
    write_file(sys() / "world.dat", file_of(2, 2));
    write_file(cwd() / "world.dat", file_of(3, 3));
    EXPECT_EQ(load_world_cities(0), 3);
}

TEST_F(WorldReaderTest, FolderNamedWorldDatIsPassedOver) {
    std::filesystem::create_directory(cwd() / "world.dat");
    write_file(sys() / "world.dat", file_of(2, 2));
    EXPECT_EQ(load_world_cities(0), 2);
}

TEST_F(WorldReaderTest, StringsOf99CharactersAreAccepted) {
    const std::string long_name(99, 'a');
    BitWriter out;
    out.put_bits(1, 16);
    out.put_bits(world_new_country, 9);
    put_text(out, "Land");
    put_digits(out, std::string(99, '5'));
    put_raw_name(out, letters(long_name));
    put_digits(out, std::string(99, '#'));
    out.put_bits(0, 12);
    out.put_bit(0);
    out.put_bits(0, 12);
    out.put_bits(0, 11);
    put_letter(out, 'x');
    ASSERT_EQ(load(out.bytes()), 1);
    EXPECT_EQ(std::string(CityTable[0].name), "A" + std::string(98, 'a'));
    EXPECT_EQ(std::string(CityTable[0].country_code), std::string(99, '5'));
    EXPECT_EQ(std::string(CityTable[0].city_code), std::string(99, '#'));
}

// ---- Refusals: each ends the program with its message on standard error and status 32767, of
// which a POSIX parent sees the low eight bits, 255.

using WorldReaderDeathTest = WorldReaderTest;

TEST_F(WorldReaderDeathTest, NoFileAnywhere) {
    EXPECT_EXIT(load_world_cities(0), ExitedWithCode(255),
                ::testing::Eq(abort_text("cannot open world.dat")));
}

TEST_F(WorldReaderDeathTest, DirectoryNamedWorldDatIsNoFile) {
    std::filesystem::create_directory(cwd() / "world.dat");
    EXPECT_EXIT(load_world_cities(0), ExitedWithCode(255),
                ::testing::Eq(abort_text("cannot open world.dat")));
}

TEST_F(WorldReaderDeathTest, TooManyEntries) {
    struct Case {
        int count;
        std::string message;
    };
    for (const Case& c :
         {Case{579, "579 is invalid # entries"}, Case{32767, "32767 is invalid # entries"}}) {
        // The count is refused before any record is read: the file holds nothing more.
        EXPECT_EXIT(load(file_of(c.count, 0)), ExitedWithCode(255),
                    ::testing::Eq(abort_text(c.message)));
    }
}

// The first slot must lie in the table (578 is just past its last slot: nothing fits there).
TEST_F(WorldReaderDeathTest, AFirstSlotOutsideTheTableIsRefused) {
    for (const int first : {-1, 579, 32767}) {
        EXPECT_EXIT(load(file_of(3, 3), static_cast<int16_t>(first)), ExitedWithCode(255),
                    ::testing::Eq(abort_text(std::to_string(first) +
                                             " is an invalid first slot for world.dat")));
    }
}

// Behind many custom cities the table keeps the records that fit and says once how many were
// left out; a kept city whose country holder was left out carries the country itself.
TEST_F(WorldReaderTest, RecordsThatRunPastTheLastSlotAreLeftOut) {
    // Entries 0 and 9 start countries; 8 and 9 do not fit behind 570 custom cities.
    BitWriter file;
    file.put_bits(10, 16);
    put_record(file, world_new_country, city("C0", "Near"));
    for (int k = 1; k < 8; ++k) put_record(file, k < 4 ? 0 : 9, city("C" + std::to_string(k), ""));
    put_record(file, 0, city("Cut", ""));
    put_record(file, world_new_country, city("Last", "Faraway"));

    ASSERT_EQ(load(file.bytes(), 570), 578);
    EXPECT_EQ(world_cities_left_out, 2);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(std::string(CityTable[570 + k].name), "C" + std::to_string(k));
        EXPECT_STREQ(city_country(570 + k), k < 4 ? "Near" : "Faraway") << k;
    }
    EXPECT_EQ(CityTable[570].country_index, 570);
    EXPECT_EQ(CityTable[571].country_index, 570);
    EXPECT_EQ(CityTable[574].country_index, 574);  // its own holder now
    EXPECT_STREQ(CityTable[574].country_code, "49");

    // Exactly filling the table leaves nothing out and says nothing.
    reset_city_table();
    ASSERT_EQ(load(file_of(8, 8), 570), 578);
    EXPECT_EQ(world_cities_left_out, 0);
}

// Behind 570 custom cities a file of 10 records keeps 8 (slots 570 to 577). The country holder
// the last three kept cities name may be the last record kept, the first left out or a later one
// left out; either way each shows that country and names a slot of the table that holds it.
TEST_F(WorldReaderTest, KeptCitiesFindTheirCountryWhereverItsHolderFell) {
    for (const int holder : {7, 8, 9}) {
        SCOPED_TRACE(testing::Message() << "holder " << holder);
        reset_city_table();
        BitWriter file;
        file.put_bits(10, 16);
        for (int k = 0; k < 10; ++k) {
            if (k == 0 || k == holder)
                put_record(file, world_new_country,
                           city("C" + std::to_string(k), k == 0 ? "Near" : "Edge"));
            else
                put_record(file, k >= 5 ? holder : 0, city("C" + std::to_string(k), ""));
        }
        ASSERT_EQ(load(file.bytes(), 570), 578);
        EXPECT_EQ(world_cities_left_out, 2);
        for (int k = 0; k < 8; ++k) {
            const int slot = 570 + k;
            const bool edge = k >= 5 || k == holder;
            EXPECT_STREQ(city_country(slot), edge ? "Edge" : "Near") << k;
            const int16_t index = CityTable[slot].country_index;
            ASSERT_GE(index, 570) << k;
            ASSERT_LT(index, 578) << k;
            EXPECT_STREQ(CityTable[index].country_name, edge ? "Edge" : "Near") << k;
        }
    }
}

TEST_F(WorldReaderDeathTest, RecordsLeftOutAreStillChecked) {
    BitWriter out;
    out.put_bits(3, 16);
    put_record(out, world_new_country, city("A", "Land"));
    put_record(out, world_new_country, city("B", "Land"));
    put_record(out, 7, city("C", ""));  // past the table, and naming no record
    EXPECT_EXIT(
        load(out.bytes(), 576), ExitedWithCode(255),
        ::testing::Eq(abort_text("entry 2 names entry 7 as its country, which is no country")));
}

TEST_F(WorldReaderDeathTest, FileCutShort) {
    const std::vector<std::uint8_t> whole = file_of(3, 3);
    // Empty, inside the count, at the start of a record, and inside the last record.
    for (std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{10}, whole.size() - 1}) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
        EXPECT_EXIT(load(cut), ExitedWithCode(255), ::testing::Eq(abort_text("premature eof")))
            << size;
    }
}

TEST_F(WorldReaderDeathTest, ReferenceToNoHolder) {
    struct Case {
        int count;
        std::vector<int> references;
        std::string message;
    };
    const Case cases[] = {
        // Record 1 names record 2, which is not in a file of 2 records.
        {2, {world_new_country, 2}, "entry 1 names entry 2 as its country, which is no country"},
        // Record 2 names record 1, which is not a holder itself.
        {3, {world_new_country, 0, 1}, "entry 2 names entry 1 as its country, which is no country"},
        // Forward to a record that is not a holder.
        {3, {1, 0, world_new_country}, "entry 0 names entry 1 as its country, which is no country"},
        {1, {510}, "entry 0 names entry 510 as its country, which is no country"},
    };
    for (const Case& c : cases) {
        BitWriter out;
        out.put_bits(static_cast<unsigned>(c.count), 16);
        for (int r : c.references) put_record(out, r, city("X", "Land"));
        EXPECT_EXIT(load(out.bytes()), ExitedWithCode(255), ::testing::Eq(abort_text(c.message)));
    }
}

TEST_F(WorldReaderDeathTest, StringOf100Characters) {
    {
        BitWriter out;
        out.put_bits(1, 16);
        out.put_bits(world_new_country, 9);
        put_raw_name(out, letters(std::string(100, 'e')));
        EXPECT_EXIT(load(out.bytes()), ExitedWithCode(255),
                    ::testing::Eq(abort_text("string longer than 99 characters in world.dat")));
    }
    {
        BitWriter out;
        out.put_bits(1, 16);
        out.put_bits(world_new_country, 9);
        put_text(out, "Land");
        for (int k = 0; k < 100; ++k) out.put_bits(3, 4);
        out.put_bits(15, 4);
        EXPECT_EXIT(
            load(out.bytes()), ExitedWithCode(255),
            ::testing::Eq(abort_text("digit string longer than 99 characters in world.dat")));
    }
}

}  // namespace
