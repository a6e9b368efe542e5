// The shipped data/world.dat: it is the encoding of data/world_cities.tsv, it reads back to that
// table through the reader, well-known cities sit where they are on Earth, and no city is in it
// twice under two names.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cities/city_table.h"
#include "cities/world_reader.h"
#include "cities_fixture.h"
#include "world_encoder.h"

namespace {

const std::string data_dir = ORBISTO_DATA_DIR;

std::vector<WorldCity> shipped_table() {
    std::ifstream in(data_dir + "/world_cities.tsv", std::ios::binary);
    EXPECT_TRUE(in.good());
    return parse_world_table(in);
}

std::vector<std::uint8_t> shipped_bytes() {
    std::ifstream in(data_dir + "/world.dat", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return std::vector<std::uint8_t>(bytes, bytes + text.size());
}

class ShippedWorldTest : public CityFilesTest {
  protected:
    void SetUp() override {
        CityFilesTest::SetUp();
        table_ = shipped_table();
        write_file(cwd() / "world.dat", shipped_bytes());
        count_ = load_world_cities(first_index);
    }
    // Custom cities come first; the standard ones start behind them.
    static constexpr int16_t first_index = 40;
    std::vector<WorldCity> table_;
    int16_t count_ = 0;
};

TEST(ShippedWorldFile, IsTheEncodingOfTheTable) {
    // data/world.dat is regenerated from the table by worldenc: a stale file fails here.
    EXPECT_EQ(encode_world(shipped_table()), shipped_bytes());
}

TEST_F(ShippedWorldTest, ReadsBackToTheTable) {
    ASSERT_GE(table_.size(), 450u);
    ASSERT_LE(table_.size(), 578u);
    ASSERT_EQ(count_, first_index + static_cast<int>(table_.size()));
    std::set<std::string> countries_seen;
    for (std::size_t k = 0; k < table_.size(); ++k) {
        const WorldCity& w = table_[k];
        const int index = first_index + static_cast<int>(k);
        const City& c = CityTable[index];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(std::string(c.name), w.name);
        EXPECT_EQ(std::string(c.city_code), w.city_code);
        EXPECT_EQ(std::string(city_country(index)), w.country);
        EXPECT_EQ(c.gmt_offset, static_cast<float>(w.gmt_minutes / 60.0));
        EXPECT_EQ(c.latitude, static_cast<float>(w.latitude_thirds * 0.3333333333333333));
        EXPECT_EQ(c.longitude, static_cast<float>(w.longitude_thirds * 0.3333333333333333));
        EXPECT_EQ(c.dst_rule, w.dst_rule);
        // The holder is the first city of its country in file order.
        const bool first_of_country = countries_seen.insert(w.country).second;
        if (first_of_country) {
            EXPECT_EQ(c.country_index, index);
            ASSERT_NE(c.country_name, nullptr);
            EXPECT_EQ(std::string(c.country_code), w.country_code);
        } else {
            EXPECT_EQ(c.country_name, nullptr);
            ASSERT_GE(c.country_index, first_index);
            ASSERT_LT(c.country_index, index);
            EXPECT_NE(CityTable[c.country_index].country_name, nullptr);
        }
        EXPECT_GE(c.latitude, -90.0f);
        EXPECT_LE(c.latitude, 90.0f);
        EXPECT_GE(c.longitude, -180.0f);
        EXPECT_LE(c.longitude, 180.0f);
        EXPECT_TRUE(c.dst_rule == 'n' || c.dst_rule == 's' || c.dst_rule == 'x');
    }
    // Every sovereign country has its capital in the table.
    EXPECT_GE(countries_seen.size(), 195u);
}

TEST_F(ShippedWorldTest, WellKnownCitiesAreWhereTheyAre) {
    struct Known {
        const char* name;
        const char* country;
        double latitude;   // north positive
        double longitude;  // west positive
        float gmt_offset;
        char rule;
    };
    const Known known[] = {
        {"London", "United Kingdom", 51.507, 0.128, 0.0f, 'n'},
        {"New York", "United States", 40.713, 74.006, -5.0f, 'n'},
        {"Tokyo", "Japan", 35.690, -139.692, 9.0f, 'x'},
        {"Sydney", "Australia", -33.869, -151.209, 10.0f, 's'},
        // Code page 437 has no a with tilde.
        {"Sao Paulo", "Brazil", -23.550, 46.633, -3.0f, 'x'},
        {"Nairobi", "Kenya", -1.286, -36.817, 3.0f, 'x'},
        {"Reykjav\xA1k", "Iceland", 64.147, 21.942, 0.0f, 'x'},
        {"Kathmandu", "Nepal", 27.717, -85.324, 5.75f, 'x'},
        {"Dublin", "Ireland", 53.350, 6.260, 0.0f, 'n'},
    };
    for (const Known& k : known) {
        SCOPED_TRACE(k.name);
        int found = -1;
        for (int i = first_index; i < count_; ++i) {
            if (std::string(CityTable[i].name) == k.name &&
                std::string(city_country(i)) == k.country) {
                found = i;
                break;
            }
        }
        ASSERT_GE(found, 0);
        const City& c = CityTable[found];
        EXPECT_NEAR(c.latitude, k.latitude, 1.0 / 3.0);
        EXPECT_NEAR(c.longitude, k.longitude, 1.0 / 3.0);
        EXPECT_EQ(c.gmt_offset, k.gmt_offset);
        EXPECT_EQ(c.dst_rule, k.rule);
    }
}

// Two cities of one country a few kilometres apart are one place under two names (as Copenhagen
// and Kobenhavn were, 0.4 km apart): the table holds each place once. Neighbours of their own lie
// farther apart (Giza is 7 km from Cairo).
TEST(ShippedWorldFile, HoldsNoPlaceTwiceUnderTwoNames) {
    struct Place {
        std::string name, country;
        double latitude, longitude;  // degrees, as the table gives them
    };
    std::ifstream in(data_dir + "/world_cities.tsv", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string line;
    std::getline(in, line);  // the column names
    std::vector<Place> places;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
        ASSERT_GE(fields.size(), 6u) << line;
        places.push_back({fields[0], fields[1], std::stod(fields[4]), std::stod(fields[5])});
    }
    ASSERT_GT(places.size(), 500u);
    constexpr double near_km = 5.0;
    constexpr double radius_km = 6371.0088;
    constexpr double radian = 3.14159265358979323846 / 180.0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        for (std::size_t j = i + 1; j < places.size(); ++j) {
            const Place& a = places[i];
            const Place& b = places[j];
            if (a.country != b.country) continue;
            const double h = std::pow(std::sin((b.latitude - a.latitude) * radian / 2), 2) +
                             std::cos(a.latitude * radian) * std::cos(b.latitude * radian) *
                                 std::pow(std::sin((b.longitude - a.longitude) * radian / 2), 2);
            const double km = 2 * radius_km * std::asin(std::sqrt(h));
            EXPECT_GE(km, near_km) << a.name << " and " << b.name << " (" << a.country << ") are "
                                   << km << " km apart";
        }
    }
}

}  // namespace
