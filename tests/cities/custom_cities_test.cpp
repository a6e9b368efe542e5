// The custom cities file orbisto.dat: fields, separators, limits, numbers, and names in UTF-8.
#include "cities/custom_cities.h"

#include <gtest/gtest.h>

#include <string>

#include "cities/city_table.h"
#include "cities/search.h"
#include "cities_fixture.h"

namespace {

class CustomCitiesTest : public CityFilesTest {
  protected:
    int16_t load(const std::string& content, int16_t first = 0) {
        write_file(cwd() / "orbisto.dat", content);
        int16_t count = first;
        load_custom_cities(count);
        return count;
    }
    static std::string fixture(const char* name) {
        std::ifstream in(std::string(ORBISTO_TEST_DATA_DIR) + "/cities/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(CustomCitiesTest, SpringfieldGivesOneCity) {
    ASSERT_EQ(load(fixture("springfield.dat")), 1);
    const City& c = CityTable[0];
    EXPECT_STREQ(c.name, "Springfield");
    EXPECT_STREQ(c.country_name, "USA");
    EXPECT_EQ(c.latitude, 39.8f);
    EXPECT_EQ(c.longitude, 89.6f);
    EXPECT_EQ(c.gmt_offset, -6.0f);
    EXPECT_EQ(c.dst_rule, 'n');
    EXPECT_EQ(c.country_index, 0);
    EXPECT_EQ(c.city_code, nullptr);
    EXPECT_EQ(c.country_code, nullptr);
    EXPECT_STREQ(city_country(0), "USA");
}

// A file written with DOS line ends (CR LF): the CR ends a field like the LF, so no name or
// country keeps it, whether the fields share a line or each has its own.
TEST_F(CustomCitiesTest, CarriageReturnsEndFieldsLikeLineEnds) {
    const char* const files[] = {
        "Springfield/USA/39.8/89.6/-6/n\r\nShelbyville/Usa Two/39.4/88.8/-5/s\r\n",
        ("Springfield\r\nUSA\r\n39.8\r\n89.6\r\n-6\r\nn\r\nShelbyville\r\nUsa Two\r\n39.4\r\n"
         "88.8\r\n-5\r\ns\r\n"),
        "Springfield/USA\r\n39.8/89.6\r\n-6/n\rShelbyville/Usa Two\r39.4/88.8/-5/s",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        reset_city_table();
        ASSERT_EQ(load(file), 2);
        EXPECT_STREQ(CityTable[0].name, "Springfield");
        EXPECT_STREQ(city_country(0), "USA");
        EXPECT_EQ(CityTable[0].latitude, 39.8f);
        EXPECT_EQ(CityTable[0].longitude, 89.6f);
        EXPECT_EQ(CityTable[0].gmt_offset, -6.0f);
        EXPECT_EQ(CityTable[0].dst_rule, 'n');
        EXPECT_STREQ(CityTable[1].name, "Shelbyville");
        EXPECT_STREQ(city_country(1), "Usa Two");
        EXPECT_EQ(CityTable[1].gmt_offset, -5.0f);
        EXPECT_EQ(CityTable[1].dst_rule, 's');
    }
}

TEST_F(CustomCitiesTest, MissingFileLeavesTheCount) {
    int16_t count = 7;
    load_custom_cities(count);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(CityTable[7].name, nullptr);
}

TEST_F(CustomCitiesTest, CountsOnlyCompleteCities) {
    struct Case {
        std::string content;
        int16_t cities;
    };
    const Case cases[] = {
        {"", 0},
        {"\n\r\n  \t\n\n", 0},
        {"Springfield/USA/39.8/89.6/-6", 0},  // the incomplete last city is dropped
        {"Springfield/USA/39.8/89.6/-6/n\nShelbyville/USA/39.4/88.8/-6", 1},
        {"Springfield/USA/39.8/89.6/-6/n\n", 1},
        // An empty field made by "//" ends the loading there.
        {"A/B/1/2/3/n\nC//1/2/3/n\nD/E/1/2/3/n\n", 1},
        {"A/B/1/2/3/n//D/E/1/2/3/n\n", 1},
        // One field a line, blank lines and indentation between them, CR LF line ends.
        {"  A\r\n\r\n\tB\r\n1\r\n2\r\n3\r\nn\r\nC/D/4/5/6/s", 2},
        // A line end ends a field just as "/" does.
        {"A\nB\n1\n2\n3\nn\n", 1},
    };
    for (const Case& c : cases) {
        reset_city_table();
        EXPECT_EQ(load(c.content), c.cities) << c.content;
        // The slot after the last complete city is empty again for the standard cities.
        EXPECT_EQ(CityTable[c.cities].name, nullptr) << c.content;
        EXPECT_EQ(CityTable[c.cities].country_name, nullptr) << c.content;
    }
}

TEST_F(CustomCitiesTest, StartsAtTheGivenSlot) {
    ASSERT_EQ(load("A/B/1/2/3/n\nC/D/4/5/6/s\n", 10), 12);
    EXPECT_STREQ(CityTable[10].name, "A");
    EXPECT_EQ(CityTable[10].country_index, 10);
    EXPECT_STREQ(CityTable[11].name, "C");
    EXPECT_EQ(CityTable[11].country_index, 11);
    EXPECT_EQ(CityTable[11].dst_rule, 's');
    EXPECT_EQ(CityTable[0].name, nullptr);
}

// The search passes over the rows before the first name with the typed initial: cities read
// after a search are found by the next one, before or after the rows it had passed over.
TEST_F(CustomCitiesTest, CitiesReadAfterASearchAreFoundByTheNextOne) {
    ASSERT_EQ(load("Rome/Italy/1/2/3/n\nSalzburg/Austria/4/5/6/n\n", 5), 7);
    CitySearch search;
    int16_t selected = -1;
    incremental_search(selected, search, 's', 7, 1);
    ASSERT_EQ(selected, 6);
    ASSERT_EQ(load("Seville/Spain/1/2/3/n\n", 2), 3);
    reset_search(search);
    incremental_search(selected, search, 's', 7, 1);
    EXPECT_EQ(selected, 2);
}

TEST_F(CustomCitiesTest, BlanksInsideAndAtTheEndOfAFieldAreKept) {
    ASSERT_EQ(load("   Big  City  /Some Land \t/1/2/3/ n\n"), 1);
    EXPECT_STREQ(CityTable[0].name, "Big  City  ");
    EXPECT_STREQ(CityTable[0].country_name, "Some Land \t");
    EXPECT_EQ(CityTable[0].dst_rule, 'n');  // leading blanks of a field are skipped
}

TEST_F(CustomCitiesTest, RuleIsTheFirstCharacterOfItsField) {
    const std::pair<std::string, char> cases[] = {
        {"north", 'n'}, {"south", 's'}, {"x", 'x'}, {"N", 'N'}, {"7", '7'}};
    for (const auto& [field, rule] : cases) {
        reset_city_table();
        ASSERT_EQ(load("A/B/1/2/3/" + field), 1) << field;
        EXPECT_EQ(CityTable[0].dst_rule, rule) << field;
    }
}

TEST_F(CustomCitiesTest, NumbersAreReadLikePercentF) {
    const std::pair<std::string, float> cases[] = {
        {"39.8", 39.8f}, {"-6", -6.0f},       {"+3.5", 3.5f},       {".25", 0.25f},
        {"1e1", 10.0f},  {"-1.5E-1", -0.15f}, {"12.5 east", 12.5f}, {"12,5", 12.0f},
        {"abc", 0.0f},   {"-", 0.0f},         {"5.", 5.0f},
    };
    for (const auto& [field, value] : cases) {
        reset_city_table();
        ASSERT_EQ(load("A/B/" + field + "/" + field + "/" + field + "/n"), 1) << field;
        EXPECT_EQ(CityTable[0].latitude, value) << field;
        EXPECT_EQ(CityTable[0].longitude, value) << field;
        EXPECT_EQ(CityTable[0].gmt_offset, value) << field;
    }
}

TEST_F(CustomCitiesTest, FieldsHoldAtMost80Characters) {
    const std::string eighty(80, 'a');
    // 80 characters and "/": the "/" is the next field, which is then empty.
    EXPECT_EQ(load(eighty + "/B/1/2/3/n\n"), 0);
    EXPECT_EQ(CityTable[0].name, nullptr);

    // 80 characters and a line end: the line end is skipped before the next field.
    reset_city_table();
    ASSERT_EQ(load(eighty + "\nB/1/2/3/n\n"), 1);
    EXPECT_EQ(std::string(CityTable[0].name), eighty);
    EXPECT_STREQ(CityTable[0].country_name, "B");

    // 79 characters and "/": an ordinary field.
    reset_city_table();
    ASSERT_EQ(load(std::string(79, 'b') + "/B/1/2/3/n\n"), 1);
    EXPECT_EQ(std::string(CityTable[0].name), std::string(79, 'b'));

    // Beyond 80 characters the rest is read as the next field.
    reset_city_table();
    ASSERT_EQ(load(eighty + "Land/1/2/3/n\n"), 1);
    EXPECT_EQ(std::string(CityTable[0].name), eighty);
    EXPECT_STREQ(CityTable[0].country_name, "Land");
    EXPECT_EQ(CityTable[0].latitude, 1.0f);
}

TEST_F(CustomCitiesTest, StopsWhenTheTableIsFull) {
    std::string content;
    for (int k = 0; k < 580; ++k) content += "City" + std::to_string(k) + "/Land/1/2/3/n\n";
    ASSERT_EQ(load(content), 578);
    EXPECT_STREQ(CityTable[577].name, "City577");
    EXPECT_EQ(CityTable[577].country_index, 577);

    reset_city_table();
    ASSERT_EQ(load(content, 5), 578);
    EXPECT_STREQ(CityTable[5].name, "City0");
    EXPECT_STREQ(CityTable[577].name, "City572");
}

TEST_F(CustomCitiesTest, Exactly578CitiesAreAllRead) {
    std::string content;
    for (int k = 0; k < 578; ++k)
        content += "C" + std::to_string(k) + "/L" + std::to_string(k) + "/1/2/3/s\n";
    ASSERT_EQ(load(content), 578);
    EXPECT_STREQ(CityTable[577].country_name, "L577");
    EXPECT_EQ(CityTable[577].dst_rule, 's');
}

TEST_F(CustomCitiesTest, Utf8NamesBecomeCodePage437) {
    ASSERT_EQ(load(fixture("utf8_cities.dat")), 5);
    EXPECT_STREQ(CityTable[0].name, "Z\x81rich");
    EXPECT_STREQ(CityTable[1].name, "Krak\xA2w");
    // Letters the code page lacks become "?".
    EXPECT_STREQ(CityTable[2].name,
                 "?\xA2"
                 "d?");
    EXPECT_STREQ(CityTable[3].name, "S?o Paulo");
    EXPECT_STREQ(CityTable[4].name, "Gen\x8Ave");
    EXPECT_STREQ(CityTable[4].country_name, "Suisse");
    EXPECT_EQ(CityTable[4].longitude, -6.15f);
}

TEST_F(CustomCitiesTest, BytesThatAreNotUtf8AreKept) {
    const std::pair<std::string, std::string> cases[] = {
        {"Z\x81rich", "Z\x81rich"},        // already code page 437
        {"M\xC3", "M\xC3"},                // a sequence cut short
        {"\xC3(a", "\xC3(a"},              // a bad continuation byte
        {"\xC0\xAF", "\xC0\xAF"},          // overlong
        {"\xED\xA0\x80", "\xED\xA0\x80"},  // a surrogate
        {"G\xC3\xA9nova", "G\x82nova"},    // valid UTF-8 for comparison
        {"plain", "plain"},
    };
    for (const auto& [field, name] : cases) {
        reset_city_table();
        ASSERT_EQ(load(field + "/" + field + "/1/2/3/n"), 1);
        EXPECT_EQ(std::string(CityTable[0].name), name);
        EXPECT_EQ(std::string(CityTable[0].country_name), name);
    }
}

}  // namespace
