// Test helpers of the map module: a fresh current directory and system folder per test, the
// headless screen with a key script, fixture cities and map definitions, screen inspection.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cities/city_table.h"
#include "map/map_files.h"
#include "map/map_state.h"
#include "map/projection.h"
#include "nav/route_state.h"
#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "support/city_table_fixture.h"
#include "support/headless_screen.h"
#include "support/scratch_folders.h"

inline std::filesystem::path shipped_data_dir() {
    return ORBISTO_DATA_DIR;
}

// A screen as a flat copy of its pixels.
using Screen = std::vector<uint8_t>;

inline Screen screen_now() {
    const Framebuffer& fb = pal_framebuffer();
    return Screen(&fb.pixel[0][0], &fb.pixel[0][0] + Framebuffer::width * Framebuffer::height);
}

class MapTest : public HeadlessScreenTest {
  protected:
    void SetUp() override {
        HeadlessScreenTest::SetUp();
        folders_ = std::make_unique<ScratchFolders>("map");
        reset_city_table();
        reset_map_state();
        reset_route_table();
        city_count_ = 0;
        start_screen("");
    }

    void TearDown() override {
        HeadlessScreenTest::TearDown();
        reset_city_table();
        reset_map_state();
        reset_route_table();
        folders_.reset();
    }

    // A blank headless screen whose keys come from the script; the clock starts at 12:00:00 UTC
    // and `read` lines go to readout.txt in the test's scratch folder.
    void start_screen(const std::string& keys) {
        ASSERT_NE(HeadlessScreenTest::start_screen(keys, fixture_start_ms,
                                                   (folders_->root() / "readout.txt").string()),
                  nullptr);
    }

    std::filesystem::path cwd() const { return folders_->cwd(); }
    std::filesystem::path sys() const { return folders_->sys(); }

    static void write_file(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static std::string read_text(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Copies the shipped picture and definition of a map into a folder, under another stem if
    // asked.
    static void copy_shipped(const std::string& stem, const std::filesystem::path& dir,
                             const std::string& as = "") {
        const std::string target = as.empty() ? stem : as;
        for (const char* ext : {".pcx", ".map"}) {
            std::filesystem::copy_file(shipped_data_dir() / (stem + ext), dir / (target + ext),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    // Sets the map definition from its twelve numbers, as the loader derives it.
    static void set_definition(int top, int bottom, int left, int right, int x1, int y1, float lat1,
                               float lon1, int x2, int y2, float lat2, float lon2) {
        const MapFileNumbers n{top, bottom, left, right, x1, y1, lat1, lon1, x2, y2, lat2, lon2};
        ASSERT_TRUE(derive_map_definition(n, map_definition));
    }

    // The world map of the usual layout: area 0..639 x 0..189, centre 0, spans 360 x 180.
    static void set_world_definition() {
        set_definition(0, 189, 0, 639, 0, 0, 90, 180, 639, 189, -90, -180);
    }

    // A city in the next free slot of the table (its own country holder); returns its index.
    int16_t add_city(const char* name, const char* country, float latitude, float longitude) {
        const int16_t i = city_count_++;
        fixture::put_city(i, name, latitude, longitude, 0.0f, 'x', country);
        return i;
    }

    // Runs f with standard output captured and returns what it printed.
    template <typename F>
    static std::string stdout_of(F f) {
        ::testing::internal::CaptureStdout();
        f();
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    int16_t city_count_ = 0;

  private:
    std::unique_ptr<ScratchFolders> folders_;
};
