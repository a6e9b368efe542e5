// Map definition files, load_map and the Map Name dialog.
#include "map/map_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "map/map_fixture.h"
#include "platform/formats/pcx.h"
#include "platform/screen/pal_internal.h"
#include "platform/scripting/screen_reader.h"
#include "support/case_names.h"

namespace {

// ---- The .map reader -----------------------------------------------------------------------

struct ParseCase {
    const char* text;
    bool ok;
};

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, AcceptsTwelveNumbersOnly) {
    MapFileNumbers n{};
    EXPECT_EQ(parse_map_numbers(GetParam().text, n), GetParam().ok) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseTable,
    ::testing::Values(ParseCase{"0 189 0 639 0 0 90 180 639 189 -90 -180", true},
                      ParseCase{"0\t189\n0\r\n639   0 0\n90.0 180 639\t189 -90 -180\n", true},
                      ParseCase{"0 189 0 639 0 0 90 180 639 189 -90 -180 trailing words 7", true},
                      ParseCase{"0 189 0 639 0 0 90 180 639 189 -90", false},  // eleven
                      ParseCase{"", false}, ParseCase{"   \n  ", false},
                      ParseCase{"0 189 0 639.5 0 0 90 180 639 189 -90 -180", false},
                      ParseCase{"0 189 0 x 0 0 90 180 639 189 -90 -180", false},
                      ParseCase{"0 189 0 99999 0 0 90 180 639 189 -90 -180", false},
                      ParseCase{"0 189 0 639 0 0 90 180 99999999999 189 -90 -180", false}),
    CaseIndexName());

TEST(MapNumbers, ReadsEveryFieldInOrder) {
    MapFileNumbers n{};
    ASSERT_TRUE(parse_map_numbers("10 178 3 636 5 12 71.5 -20.25 600 170 35.5 -40 # x", n));
    EXPECT_EQ(n.top, 10);
    EXPECT_EQ(n.bottom, 178);
    EXPECT_EQ(n.left, 3);
    EXPECT_EQ(n.right, 636);
    EXPECT_EQ(n.x1, 5);
    EXPECT_EQ(n.y1, 12);
    EXPECT_FLOAT_EQ(n.lat1, 71.5f);
    EXPECT_FLOAT_EQ(n.lon1, -20.25f);
    EXPECT_EQ(n.x2, 600);
    EXPECT_EQ(n.y2, 170);
    EXPECT_FLOAT_EQ(n.lat2, 35.5f);
    EXPECT_FLOAT_EQ(n.lon2, -40.0f);
}

TEST(MapNumbers, StopsAtAnEmbeddedNul) {
    MapFileNumbers n{};
    const std::string text("0 189 0 639 0 0\0 90 180 639 189 -90 -180", 40);
    EXPECT_FALSE(parse_map_numbers(text, n));
}

// ---- Spans and centre ------------------------------------------------------------------------

TEST(MapDefinitionDerive, WorldMapInTheUsualLayout) {
    MapFileNumbers n{};
    ASSERT_TRUE(parse_map_numbers("0 189 0 639 0 0 90 180 639 189 -90 -180", n));
    MapDefinition d{};
    ASSERT_TRUE(derive_map_definition(n, d));
    EXPECT_EQ(d.map_top, 0);
    EXPECT_EQ(d.map_bottom, 189);
    EXPECT_EQ(d.map_left, 0);
    EXPECT_EQ(d.map_right, 639);
    EXPECT_FLOAT_EQ(d.latitude_span, 180.0f);
    EXPECT_FLOAT_EQ(d.longitude_span, 360.0f);
    EXPECT_FLOAT_EQ(d.center_latitude, 0.0f);
    EXPECT_FLOAT_EQ(d.center_longitude, 0.0f);
}

// 150 E at the left edge, 150 W at the right: the map spans the 180 degree meridian.
TEST(MapDefinitionDerive, MapAcrossTheDateLineAddsAFullTurn) {
    for (const bool swapped : {false, true}) {
        MapFileNumbers n{10, 178, 0, 639, 0, 10, 60, -150, 639, 178, -60, 150};
        if (swapped) n = {10, 178, 0, 639, 639, 178, -60, 150, 0, 10, 60, -150};
        MapDefinition d{};
        ASSERT_TRUE(derive_map_definition(n, d));
        EXPECT_FLOAT_EQ(d.longitude_span, 60.0f) << swapped;
        // -180 as the loader computes it from the left edge; read from the right edge the same
        // meridian comes out as +180.
        EXPECT_FLOAT_EQ(d.center_longitude, swapped ? 180.0f : -180.0f) << swapped;
        EXPECT_FLOAT_EQ(d.latitude_span, 120.0f) << swapped;
        EXPECT_FLOAT_EQ(d.center_latitude, 0.0f) << swapped;
    }
}

TEST(MapDefinitionDerive, CentreOverHalfATurnComesBack) {
    // 170 W at the left edge, 110 W at the right: an ordinary map centred on 140 W.
    MapFileNumbers n{0, 100, 0, 100, 0, 0, 50, 170, 100, 100, 0, 110};
    MapDefinition d{};
    ASSERT_TRUE(derive_map_definition(n, d));
    EXPECT_FLOAT_EQ(d.longitude_span, 60.0f);
    EXPECT_FLOAT_EQ(d.center_longitude, 140.0f);
    // x1 > x2 with lon2 < lon1 across the meridian: a = lon2 + 360.
    n = {0, 100, 0, 100, 100, 0, 50, 200, 0, 100, 0, 170};
    ASSERT_TRUE(derive_map_definition(n, d));
    EXPECT_FLOAT_EQ(d.longitude_span, 330.0f);
    // 200 + 100 * 330 / 100 - 165 = 365, above 180 by more than a turn: one turn comes off.
    EXPECT_FLOAT_EQ(d.center_longitude, 5.0f);
}

TEST(MapDefinitionDerive, CentreBelowHalfATurnStays) {
    // 170 E at the left edge, 130 W at the right: a full turn is added to the left point, and the
    // centre, 170 E less half the span, comes out at -200, which is left as it is.
    const MapFileNumbers n{0, 100, 0, 100, 0, 0, 50, -170, 100, 100, 0, 130};
    MapDefinition d{};
    ASSERT_TRUE(derive_map_definition(n, d));
    EXPECT_FLOAT_EQ(d.longitude_span, 60.0f);
    EXPECT_FLOAT_EQ(d.center_longitude, -200.0f);
}

TEST(MapDefinitionDerive, RefusesNumbersThatDescribeNoMap) {
    const MapFileNumbers good{0, 189, 0, 639, 0, 0, 90, 180, 639, 189, -90, -180};
    struct Bad {
        const char* what;
        MapFileNumbers n;
    };
    auto with = [&](auto change) {
        MapFileNumbers n = good;
        change(n);
        return n;
    };
    const Bad cases[] = {
        {"no width", with([](MapFileNumbers& n) { n.right = n.left; })},
        {"no height", with([](MapFileNumbers& n) { n.bottom = n.top; })},
        {"same x", with([](MapFileNumbers& n) { n.x2 = n.x1; })},
        {"same y", with([](MapFileNumbers& n) { n.y2 = n.y1; })},
        {"same latitude", with([](MapFileNumbers& n) { n.lat2 = n.lat1; })},
        {"same longitude", with([](MapFileNumbers& n) { n.lon2 = n.lon1 = 10; })},
        {"infinite latitude", with([](MapFileNumbers& n) { n.lat1 = HUGE_VALF; })},
        {"not a number", with([](MapFileNumbers& n) { n.lon2 = std::nanf(""); })},
        {"span overflows a float", with([](MapFileNumbers& n) {
             n.lat1 = 3e38f;
             n.lat2 = -3e38f;
         })},
    };
    for (const Bad& c : cases) {
        MapDefinition d{};
        d.map_right = 77;
        EXPECT_FALSE(derive_map_definition(c.n, d)) << c.what;
        EXPECT_EQ(d.map_right, 77) << c.what;
    }
}

// ---- load_map ---------------------------------------------------------------------------------

class LoadMapTest : public MapTest {
  protected:
    // The shipped picture decoded, for comparing the screen with it.
    static Screen decoded_picture(const std::string& stem) {
        const std::string bytes = read_text(shipped_data_dir() / (stem + ".pcx"));
        PalImage* image =
            pal_decode_pcx(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_NE(image, nullptr);
        Screen s(640 * 200, 0);
        if (image == nullptr) return s;
        for (int y = 0; y < image->height && y < 200; ++y)
            for (int x = 0; x < image->width && x < 640; ++x)
                s[y * 640 + x] =
                    (image->bits[y * image->bytes_per_line + x / 8] >> (7 - x % 8)) & 1;
        PalFreeImage(image);
        return s;
    }

    // True when the map area rows of the screen show the picture.
    static bool area_shows(const Screen& picture) {
        const Screen now = screen_now();
        for (int y = 10; y <= 178; ++y)
            for (int x = 0; x < 640; ++x)
                if (now[y * 640 + x] != picture[y * 640 + x]) return false;
        return true;
    }
};

TEST_F(LoadMapTest, NameWithExtensionLoadsThatMap) {
    copy_shipped("europe", cwd());
    char name[80] = "europe.map";
    map_cursor.route_markers_on = 1;
    const std::string out = stdout_of([&] { load_map(name); });
    EXPECT_EQ(out, "");
    EXPECT_STREQ(name, "europe");
    EXPECT_STREQ(map_definition.map_name, "europe");
    EXPECT_FLOAT_EQ(map_definition.longitude_span, 90.0f);
    EXPECT_FLOAT_EQ(map_definition.latitude_span, 38.0f);
    EXPECT_FLOAT_EQ(map_definition.center_longitude, -15.0f);
    EXPECT_FLOAT_EQ(map_definition.center_latitude, 53.0f);
    EXPECT_EQ(map_definition.map_top, 10);
    EXPECT_EQ(map_definition.map_bottom, 178);
    EXPECT_TRUE(area_shows(decoded_picture("europe")));
    EXPECT_NE(ink_in(0, 0, 639, 9), 0);  // the title bar
    // The key bar is map mode's own (its key table), drawn by the caller; the font to draw on
    // the map with is the normal one again.
    EXPECT_EQ(pal_draw_state().font, pal_font_normal);
    // The picture wiped the blinking markers.
    EXPECT_EQ(map_cursor.route_markers_on, 0);
}

TEST_F(LoadMapTest, MissingFilesBeepAndChangeNothing) {
    copy_shipped("world", cwd());
    char world[80] = "world";
    load_map(world);
    const MapDefinition before = map_definition;
    const Screen screen = screen_now();
    // Only one of the two files of europe, in each folder: never a pair.
    std::filesystem::copy_file(shipped_data_dir() / "europe.pcx", cwd() / "europe.pcx");
    std::filesystem::copy_file(shipped_data_dir() / "europe.map", sys() / "europe.map");
    for (const char* missing : {"europe", "nothere", ""}) {
        char name[80];
        std::snprintf(name, sizeof name, "%s", missing);
        EXPECT_EQ(stdout_of([&] { load_map(name); }), "\a") << missing;
        EXPECT_EQ(std::memcmp(&before, &map_definition, sizeof before), 0) << missing;
        EXPECT_EQ(screen_now(), screen) << missing;
    }
}

// F5 reloads map_name; when its files were deleted since, it beeps and leaves the screen as it was.
TEST_F(LoadMapTest, ReloadAfterTheFilesWereDeletedBeeps) {
    copy_shipped("world", cwd());
    char world[80] = "world";
    load_map(world);
    PalSetRule(pal_rule_xor);
    PalLine(100, 100, 200, 120);  // a route line on the map
    const Screen screen = screen_now();
    std::filesystem::remove(cwd() / "world.map");
    EXPECT_EQ(stdout_of([&] { load_map(map_definition.map_name); }), "\a");
    EXPECT_STREQ(map_definition.map_name, "world");
    EXPECT_EQ(screen_now(), screen);
    EXPECT_FLOAT_EQ(map_definition.longitude_span, 360.0f);
}

TEST_F(LoadMapTest, ReloadWipesTheDrawingsOnTheMap) {
    copy_shipped("world", cwd());
    std::strcpy(map_definition.map_name, "world");
    load_map(map_definition.map_name);
    const Screen clean = screen_now();
    PalSetRule(pal_rule_xor);
    PalLine(100, 100, 200, 120);
    ASSERT_NE(screen_now(), clean);
    // The name buffer is map_name itself, as F5 passes it.
    EXPECT_EQ(stdout_of([&] { load_map(map_definition.map_name); }), "");
    EXPECT_TRUE(area_shows(decoded_picture("world")));
    EXPECT_STREQ(map_definition.map_name, "world");
}

TEST_F(LoadMapTest, ReloadWithinTheSameSecondRedrawsTheTitleBar) {
    copy_shipped("world", cwd());
    std::strcpy(map_definition.map_name, "world");
    load_map(map_definition.map_name);
    const int title = ink_in(0, 0, 639, 9);
    ASSERT_GT(title, 0);
    load_map(map_definition.map_name);  // the clock has not moved
    EXPECT_EQ(ink_in(0, 0, 639, 9), title);
}

TEST_F(LoadMapTest, NamesWithADirectoryPartAreRefused) {
    std::filesystem::create_directories(cwd() / "sub");
    copy_shipped("world", cwd() / "sub");
    copy_shipped("world", cwd(), "sub\\world");  // a file whose name holds a backslash
    for (const char* refused : {"sub/world", "sub\\world", "/tmp/world", "./world"}) {
        char name[80];
        std::snprintf(name, sizeof name, "%s", refused);
        EXPECT_EQ(stdout_of([&] { load_map(name); }), "\a") << refused;
        EXPECT_EQ(map_definition.map_right, 0) << refused;
        EXPECT_STREQ(map_definition.map_name, "") << refused;
    }
}

TEST_F(LoadMapTest, FallsBackToTheSystemFolder) {
    copy_shipped("asiaoce", sys());
    std::filesystem::copy_file(shipped_data_dir() / "asiaoce.map", cwd() / "asiaoce.map");
    char name[80] = "asiaoce";
    EXPECT_EQ(stdout_of([&] { load_map(name); }), "");
    EXPECT_STREQ(map_definition.map_name, "asiaoce");
    EXPECT_FLOAT_EQ(map_definition.longitude_span, 120.0f);
    EXPECT_TRUE(area_shows(decoded_picture("asiaoce")));
}

TEST_F(LoadMapTest, CurrentDirectoryComesFirst) {
    copy_shipped("world", sys(), "mine");
    copy_shipped("europe", cwd(), "mine");
    char name[80] = "mine";
    load_map(name);
    EXPECT_FLOAT_EQ(map_definition.longitude_span, 90.0f);
    EXPECT_TRUE(area_shows(decoded_picture("europe")));
}

TEST_F(LoadMapTest, BadDefinitionBeepsAndKeepsThePreviousMap) {
    copy_shipped("world", cwd());
    char world[80] = "world";
    load_map(world);
    const MapDefinition before = map_definition;
    const Screen screen = screen_now();
    const char* bad[] = {
        "10 178 0 639 0 10 90 180 639 178 -90",      // eleven numbers
        "10 178 0 639 0 10 90 180 0 178 -90 -180",   // reference points share x
        "10 178 0 639 0 10 90 180 639 10 -90 -180",  // share y
        "10 10 0 639 0 10 90 180 639 178 -90 -180",  // no height
        "10 178 5 5 0 10 90 180 639 178 -90 -180",   // no width
        "10 178 0 639 0 10 90 180 639 178 90 -180",  // equal latitudes
        "10 178 0 639 0 10 90 180 639 178 -90 nan",  // not a number
        "",
    };
    int i = 0;
    for (const char* text : bad) {
        const std::string stem = "bad" + std::to_string(i++);
        std::filesystem::copy_file(shipped_data_dir() / "europe.pcx", cwd() / (stem + ".pcx"));
        write_file(cwd() / (stem + ".map"), text);
        char name[80];
        std::snprintf(name, sizeof name, "%s", stem.c_str());
        EXPECT_EQ(stdout_of([&] { load_map(name); }), "\a") << text;
        EXPECT_EQ(std::memcmp(&before, &map_definition, sizeof before), 0) << text;
        EXPECT_EQ(screen_now(), screen) << text;
    }
}

// A definition is a dozen numbers: a file of up to 1 MiB (here the numbers and blanks after
// them) is read, a larger one is no definition.
TEST_F(LoadMapTest, DefinitionsOfUpTo1MiBAreRead) {
    copy_shipped("world", cwd());
    char world[80] = "world";
    load_map(world);
    const std::string numbers = "0 189 0 639 0 0 90 180 639 189 -90 -180";
    for (const std::size_t size : {std::size_t{1} << 20, (std::size_t{1} << 20) + 1}) {
        SCOPED_TRACE(size);
        std::filesystem::copy_file(shipped_data_dir() / "world.pcx", cwd() / "large.pcx",
                                   std::filesystem::copy_options::overwrite_existing);
        write_file(cwd() / "large.map", numbers + std::string(size - numbers.size(), ' '));
        char name[80] = "large";
        const bool fits = size <= (std::size_t{1} << 20);
        EXPECT_EQ(stdout_of([&] { load_map(name); }), fits ? "" : "\a");
        EXPECT_EQ(map_definition.map_bottom, fits ? 189 : 178);
        EXPECT_STREQ(map_definition.map_name, fits ? "large" : "world");
        load_map(world);
    }
}

TEST_F(LoadMapTest, DefinitionReadWithItsFormat) {
    // Any mix of white space, a comment after the twelfth number, decimals in the floats.
    std::filesystem::copy_file(shipped_data_dir() / "world.pcx", cwd() / "odd.pcx");
    write_file(cwd() / "odd.map",
               "0\n189\t0 639\r\n 0 0 90.0 180.0\n639 189 -90 -180 extra 1 2 3\n");
    char name[80] = "odd";
    load_map(name);
    EXPECT_FLOAT_EQ(map_definition.longitude_span, 360.0f);
    EXPECT_FLOAT_EQ(map_definition.latitude_span, 180.0f);
    EXPECT_EQ(map_definition.map_bottom, 189);
}

TEST_F(LoadMapTest, UnreadablePictureIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    write_file(cwd() / "broken.pcx", "not a picture");
    std::filesystem::copy_file(shipped_data_dir() / "world.map", cwd() / "broken.map");
    EXPECT_EXIT(
        {
            char name[80] = "broken";
            load_map(name);
        },
        ::testing::ExitedWithCode(1), "Fatal error: Load PCX file failed");
}

// ---- The Map Name dialog ----------------------------------------------------------------------

class SelectMapTest : public LoadMapTest {
  protected:
    void SetUp() override {
        LoadMapTest::SetUp();
        // Three maps in the current directory; the system folder adds one of its own and one the
        // current directory already has.
        copy_shipped("europe", cwd(), "alpha");
        copy_shipped("namerica", cwd(), "beta");
        copy_shipped("samafrica", cwd(), "gamma");
        copy_shipped("world", sys(), "beta");
        copy_shipped("asiaoce", sys(), "zeta");
    }

    // Runs the dialog on the keys; returns what it printed. The keys are set up first unless
    // keys_ready (the screen then keeps what the test drew on it).
    std::string run(const std::string& keys, bool keys_ready = false) {
        if (!keys_ready) start_screen(keys);
        return stdout_of([] { select_map(); });
    }
};

struct WalkCase {
    const char* keys;
    const char* loaded;  // "" = nothing loaded
};

class SelectMapWalk : public SelectMapTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(SelectMapWalk, LoadsTheChosenMap) {
    run(GetParam().keys);
    EXPECT_STREQ(map_definition.map_name, GetParam().loaded) << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SelectMapWalk,
    ::testing::Values(WalkCase{"Enter", "alpha"},  // the unchanged field: the file shown
                      WalkCase{"Tab Enter", "beta"}, WalkCase{"Tab Tab Enter", "gamma"},
                      // after the current directory's files, the system folder's own
                      WalkCase{"Tab Tab Tab Enter", "zeta"},
                      // the walk wraps from the last file to the first
                      WalkCase{"Tab Tab Tab Tab Enter", "alpha"},
                      // every other key moves the walk on too; the next Tab shows the file after
                      WalkCase{"Left Tab Enter", "gamma"}, WalkCase{"Esc", ""},
                      WalkCase{"Tab Tab Esc", ""}),
    CaseIndexName());

TEST_F(SelectMapTest, EnterOnTheShownFileReloadsIt) {
    run("Enter");
    EXPECT_STREQ(map_definition.map_name, "alpha");
    EXPECT_TRUE(area_shows(decoded_picture("europe")));
}

TEST_F(SelectMapTest, BetaOfTheCurrentDirectoryWins) {
    run("Tab Enter");
    EXPECT_FLOAT_EQ(map_definition.longitude_span, 125.0f);  // namerica, not the system's world
}

TEST_F(SelectMapTest, EscapeLoadsNothingAndRestoresTheScreen) {
    start_screen("Tab Esc");
    char world[80] = "world";
    copy_shipped("world", cwd());
    load_map(world);
    const Screen screen = screen_now();
    const MapDefinition before = map_definition;
    EXPECT_EQ(run("", true), "");
    EXPECT_EQ(std::memcmp(&before, &map_definition, sizeof before), 0);
    EXPECT_EQ(screen_now(), screen);
}

TEST_F(SelectMapTest, TypedNameIsLoaded) {
    // Clear the field, type a stem with its extension.
    run("Backspace Backspace Backspace Backspace Backspace \"zeta.map\" Enter");
    // The field takes nine characters: "zeta.map" fits, and the loader cuts the extension.
    EXPECT_STREQ(map_definition.map_name, "zeta");
}

TEST_F(SelectMapTest, TypedMissingNameBeeps) {
    EXPECT_EQ(run("Backspace Backspace Backspace Backspace Backspace \"nope\" Enter"), "\a");
    EXPECT_STREQ(map_definition.map_name, "");
}

TEST_F(SelectMapTest, TypedNameWithADirectoryIsRefused) {
    std::filesystem::create_directories(cwd() / "d");
    copy_shipped("world", cwd() / "d", "w");
    EXPECT_EQ(run("Backspace Backspace Backspace Backspace Backspace \"d/w\" Enter"), "\a");
    EXPECT_EQ(map_definition.map_right, 0);
}

using SelectMapEmptyTest = LoadMapTest;

// A folder without .map files: the field stays empty, and Enter loads the empty name: a beep.
TEST_F(SelectMapEmptyTest, NoMapFileLeavesTheFieldEmpty) {
    start_screen("Enter");
    EXPECT_EQ(stdout_of([] { select_map(); }), "\a");
    EXPECT_EQ(map_definition.map_right, 0);
}

TEST_F(SelectMapEmptyTest, SystemFolderMapsAreListed) {
    copy_shipped("world", sys(), "sysonly");
    start_screen("Enter");
    EXPECT_EQ(stdout_of([] { select_map(); }), "");
    EXPECT_STREQ(map_definition.map_name, "sysonly");
}

}  // namespace
