// The shipped maps: every picture decodes, keeps the bars' rows free, and agrees with its
// definition: coastal cities of the shipped world.dat project onto the coastline of the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cities/world_reader.h"
#include "map/map_fixture.h"
#include "platform/formats/pcx.h"

namespace {

// Each stem is used twice: load_picture appends ".pcx" to read the picture, and load passes the
// bare stem to load_map and expects it back as the map's name.
const char* const shipped_maps[] = {"world", "europe", "namerica", "samafrica", "asiaoce"};

// A decoded picture, one byte a pixel.
struct Picture {
    int width = 0, height = 0;
    // Rows are stored top to bottom without padding, so pixel (x, y) sits at y * width + x. Only
    // zero or non-zero matters to the readers.
    std::vector<uint8_t> ink;
    // Coordinates outside the picture read as blank. The neighbourhood searches below rely on this
    // when their window reaches over an edge.
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[y * width + x] != 0;
    }
};

// Decodes a picture into one byte a pixel. If decoding gives no image, the result is the default 0
// by 0 picture, which the size check in PicturesFillTheScreenAndLeaveTheBarsFree reports.
Picture load_picture(const std::string& stem) {
    Picture p;
    std::ifstream in(shipped_data_dir() / (stem + ".pcx"), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as the
    // declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PalImage* image = pal_decode_pcx(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (image == nullptr) return p;
    p.width = image->width;
    p.height = image->height;
    // The cast comes before the multiplication, so the product is computed as size_t and not as
    // int.
    p.ink.resize(static_cast<std::size_t>(p.width) * p.height);
    // The source packs eight pixels to a byte with the leftmost in the highest bit, and its rows
    // are bytes_per_line apart. Pixel x = 10 is in byte 1 of its row and is shifted down by 7 - 2
    // = 5.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.ink[y * p.width + x] =
                (image->bits[y * image->bytes_per_line + x / 8] >> (7 - x % 8)) & 1;
    // The pixels have been copied into ink by now, so the decoded image can be released.
    PalFreeImage(image);
    return p;
}

// A pixel of a coastline: ink with at least two other ink pixels within three pixels, as along the
// dotted coastline (every second pixel, every third or fourth where lines crowd). The graticule is
// single dots eight pixels apart and the country borders single dots four or more apart, so
// neither counts on its own.
bool line_pixel(const Picture& p, int x, int y) {
    if (!p.at(x, y)) return false;
    // The window is 7 by 7 without its centre. On a row dotted every third pixel, the dots at x -
    // 3 and x + 3 give the two neighbours needed. Dots four apart fall outside the window and
    // count only where another line comes close.
    int neighbours = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if ((dx != 0 || dy != 0) && p.at(x + dx, y + dy)) ++neighbours;
    return neighbours >= 2;
}

// Searches a square of 2 * reach + 1 pixels a side around the point, 49 positions for a reach of
// 3. Because line_pixel looks three pixels further, ink up to reach + 3 pixels away can influence
// the answer.
bool line_within(const Picture& p, int x, int y, int reach) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (line_pixel(p, x + dx, y + dy)) return true;
    return false;
}

class ShippedMapsTest : public MapTest {
  protected:
    // Makes one shipped map the current one. The later checks, inside_area and the projection
    // calls read the global map_definition, so this has to run before them and again for each new
    // stem. It returns void because the ASSERT macros leave the function with a plain return.
    void load(const std::string& stem) {
        copy_shipped(stem, cwd());
        // load_map is handed a local array holding a copy of the stem, cut to 79 characters and a
        // terminator if it were longer.
        char name[80];
        std::snprintf(name, sizeof name, "%s", stem.c_str());
        // Loading has to be silent: anything printed to standard output ends up in out and fails
        // the check below.
        const std::string out = stdout_of([&] { load_map(name); });
        ASSERT_EQ(out, "") << stem;
        ASSERT_STREQ(map_definition.map_name, stem.c_str());
    }

    // Returns the index of the first city whose name and country both match, or -1. The country is
    // compared as well because a name alone need not be unique. city_count_ must be set first,
    // since it bounds the search.
    int16_t find_city(const char* name, const char* country) const {
        for (int16_t i = 0; i < city_count_; ++i) {
            // The null test has to come before strcmp, which may not be given a null pointer.
            if (CityTable[i].name != nullptr && std::strcmp(CityTable[i].name, name) == 0 &&
                std::strcmp(city_country(i), country) == 0)
                return i;
        }
        return -1;
    }

    // Tells whether a point is at least margin pixels inside the area of the map loaded last,
    // edges included. With an area of 0 to 639 by 10 to 178 and a margin of 3, x may run from 3 to
    // 636 and y from 13 to 175.
    bool inside_area(int x, int y, int margin) const {
        const MapDefinition& d = map_definition;
        return x >= d.map_left + margin && x <= d.map_right - margin && y >= d.map_top + margin &&
               y <= d.map_bottom - margin;
    }
};

TEST_F(ShippedMapsTest, PicturesFillTheScreenAndLeaveTheBarsFree) {
    for (const char* stem : shipped_maps) {
        const Picture p = load_picture(stem);
        ASSERT_EQ(p.width, 640) << stem;
        ASSERT_EQ(p.height, 200) << stem;
        // Rows 0 to 9 count as the top bar, 179 to 199 as the bottom bar, and 10 to 178 as map
        // area. These limits are the map_top and map_bottom that DefinitionsLoadWithTheirAreas
        // expects, so they have to change together.
        int top = 0, bottom = 0, area = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x) {
                if (!p.at(x, y)) continue;
                if (y < 10)
                    ++top;
                else if (y > 178)
                    ++bottom;
                else
                    ++area;
            }
        EXPECT_EQ(top, 0) << stem;
        EXPECT_EQ(bottom, 0) << stem;
        // The area has 640 * 169 = 108160 pixels. Asking for more than 3000 with ink rejects a
        // picture that is blank or nearly so, which would pass the two bar checks.
        EXPECT_GT(area, 3000) << stem;
    }
}

// No line of the picture runs across it: the longest horizontal run of ink stays short (the
// dotted graticule makes no runs at all).
TEST_F(ShippedMapsTest, NoLineRunsAcrossThePicture) {
    for (const char* stem : shipped_maps) {
        const Picture p = load_picture(stem);
        int longest = 0;
        for (int y = 0; y < p.height; ++y) {
            // The run starts afresh on each row, so ink at the right edge does not join ink at the
            // left edge of the next row.
            int run = 0;
            for (int x = 0; x < p.width; ++x) {
                run = p.at(x, y) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        // The limit is half the width of the 640 pixel picture.
        EXPECT_LT(longest, 320) << stem;
    }
}

TEST_F(ShippedMapsTest, DefinitionsLoadWithTheirAreas) {
    struct Expect {
        const char* stem;
        float longitude_span, latitude_span, center_longitude, center_latitude;
    };
    // Longitudes are west positive here: the centre -15 of europe means 15 degrees east, and 107.5
    // of namerica means 107.5 degrees west.
    const Expect expect[] = {{"world", 360, 180, 0, 0},
                             {"europe", 90, 38, -15, 53},
                             {"namerica", 125, 66, 107.5f, 41},
                             {"samafrica", 150, 94, 15, -9},
                             {"asiaoce", 120, 104, -120, 4}};
    for (const Expect& e : expect) {
        load(e.stem);
        EXPECT_EQ(map_definition.map_top, 10) << e.stem;
        EXPECT_EQ(map_definition.map_bottom, 178) << e.stem;
        EXPECT_EQ(map_definition.map_left, 0) << e.stem;
        EXPECT_EQ(map_definition.map_right, 639) << e.stem;
        EXPECT_FLOAT_EQ(map_definition.longitude_span, e.longitude_span) << e.stem;
        EXPECT_FLOAT_EQ(map_definition.latitude_span, e.latitude_span) << e.stem;
        EXPECT_FLOAT_EQ(map_definition.center_longitude, e.center_longitude) << e.stem;
        EXPECT_FLOAT_EQ(map_definition.center_latitude, e.center_latitude) << e.stem;
    }
}

TEST_F(ShippedMapsTest, CoastalCitiesLieOnTheCoastline) {
    std::filesystem::copy_file(shipped_data_dir() / "world.dat", cwd() / "world.dat");
    // find_city searches city_count_ entries, so the table has to be loaded before the loop over
    // the maps.
    city_count_ = load_world_cities(0);
    ASSERT_GT(city_count_, 400);
    struct Coastal {
        const char* name;
        const char* country;
    };
    // Names and countries are compared byte for byte with the loaded table. That is why the second
    // letter of Türkiye is written as the single byte 0x81 and not as UTF-8.
    const Coastal coastal[] = {
        {"Lisbon", "Portugal"},
        {"New York", "United States"},
        {"Sydney", "Australia"},
        {"Cape Town", "South Africa"},
        {"Tokyo", "Japan"},
        {"Rio de Janeiro", "Brazil"},
        {"Buenos Aires", "Argentina"},
        {"Dakar", "Senegal"},
        {"Dublin", "Ireland"},
        {"Halifax", "Canada"},
        {"Helsinki", "Finland"},
        {"Hong Kong", "Hong Kong"},
        {"Jakarta", "Indonesia"},
        {"Karachi", "Pakistan"},
        {"Lagos", "Nigeria"},
        {"Luanda", "Angola"},
        {"Manila", "Philippines"},
        {"Marseille", "France"},
        {"Miami", "United States"},
        {"Mombasa", "Kenya"},
        {"Montevideo", "Uruguay"},
        {"Mumbai", "India"},
        {"Naples", "Italy"},
        {"Oslo", "Norway"},
        {"Salvador", "Brazil"},
        {"San Francisco", "United States"},
        {"Singapore", "Singapore"},
        {"Vancouver", "Canada"},
        {"Algiers", "Algeria"},
        {"Auckland", "New Zealand"},
        {"Dar es Salaam", "Tanzania"},
        {"Lima", "Peru"},
        {"Los Angeles", "United States"},
        {"Perth", "Australia"},
        {"Athens", "Greece"},
        {"Istanbul", "T\x81rkiye"},
        {"Copenhagen", "Denmark"},
        {"Stockholm", "Sweden"},
        {"Barcelona", "Spain"},
        {"St. Petersburg", "Russia"},
        {"Riga", "Latvia"},
        {"Tallinn", "Estonia"},
        {"Odessa", "Ukraine"},
        {"Tunis", "Tunisia"},
        {"Tripoli", "Libya"},
        {"Alexandria", "Egypt"},
        {"Valletta", "Malta"},
        {"Gdansk", "Poland"},
        {"Boston", "United States"},
        {"Havana", "Cuba"},
        {"Panama City", "Panama"},
        {"Recife", "Brazil"},
        {"Fortaleza", "Brazil"},
        {"Durban", "South Africa"},
        {"Maputo", "Mozambique"},
        {"Abidjan", "Ivory Coast"},
        {"Accra", "Ghana"},
        {"Mogadishu", "Somalia"},
        {"Djibouti", "Djibouti"},
        {"Colombo", "Sri Lanka"},
        {"Chennai", "India"},
        {"Busan", "South Korea"},
        {"Wellington", "New Zealand"},
        {"Melbourne", "Australia"},
        {"Adelaide", "Australia"},
        {"Suva", "Fiji"},
        {"Port Moresby", "Papua New Guinea"},
        {"Osaka", "Japan"},
        {"Cartagena", "Colombia"},
        {"Caracas", "Venezuela"},
        {"Porto", "Portugal"},
        {"Genoa", "Italy"},
    };
    for (const char* stem : shipped_maps) {
        load(stem);
        const Picture p = load_picture(stem);
        int checked = 0;
        for (const Coastal& c : coastal) {
            const int16_t city = find_city(c.name, c.country);
            // A name that is not found stops the test here, before -1 could be used as a city
            // index.
            ASSERT_GE(city, 0) << c.name;
            int16_t x = 0, y = 0;
            city_to_screen(city, x, y);
            // The regional maps show only part of the world, so cities off the current map are
            // skipped. The margin equals the reach of the search below, which keeps the whole
            // search window inside the map area.
            if (!inside_area(x, y, 3)) continue;
            ++checked;
            // Three pixels allow for the coarse picture: on the world map 360 degrees share 640
            // columns, about 0.56 degree each on average.
            EXPECT_TRUE(line_within(p, x, y, 3))
                << c.name << " on " << stem << " at " << x << ", " << y;
        }
        // Without a minimum, a projection that put every city outside the area would skip them all
        // and still pass.
        EXPECT_GE(checked, 10) << stem;
    }
}

// The other way round: places in the open sea have no line near them, so the agreement above is
// not just a picture full of lines.
TEST_F(ShippedMapsTest, OpenSeaHasNoCoastline) {
    struct Sea {
        const char* stem;
        float latitude, longitude;  // west positive
    };
    // Latitude comes first, then longitude: 25, 47 is 25 north and 47 west, while -30, -100 is 30
    // south and 100 east.
    const Sea seas[] = {
        {"world", 25, 47},     {"world", -30, -100},  {"world", -20, 130},   {"europe", 45, 17},
        {"europe", 66, 5},     {"namerica", 30, 140}, {"namerica", 37, 57},  {"samafrica", -23, 17},
        {"samafrica", -5, 20}, {"asiaoce", -33, -87}, {"asiaoce", 15, -165},
    };
    for (const Sea& s : seas) {
        load(s.stem);
        const Picture p = load_picture(s.stem);
        int16_t x = 0, y = 0;
        geo_to_screen(s.latitude, s.longitude, x, y);
        // The point has to be on the map, because a point outside the picture finds no ink and
        // would pass without testing anything.
        ASSERT_TRUE(inside_area(x, y, 3)) << s.stem << " " << s.latitude << " " << s.longitude;
        // The reach is the same as for the coastal cities, so both tests judge nearness by one
        // measure.
        EXPECT_FALSE(line_within(p, x, y, 3)) << s.stem << " " << s.latitude << " " << s.longitude;
    }
}

}  // namespace
