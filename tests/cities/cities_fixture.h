// Test helpers of the city readers: a temporary current directory with a system folder beside
// it, and file writers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cities/city_table.h"
#include "support/scratch_folders.h"

// Runs each test in a fresh current directory (restored afterwards) with ORBISTO_SYS_DIR pointing
// at an empty folder of its own, and an empty city table.
class CityFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folders_ = std::make_unique<ScratchFolders>("cities");
        reset_city_table();
    }

    void TearDown() override {
        reset_city_table();
        folders_.reset();
    }

    std::filesystem::path cwd() const { return folders_->cwd(); }
    std::filesystem::path sys() const { return folders_->sys(); }

    static void write_file(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static void write_file(const std::filesystem::path& path,
                           const std::vector<std::uint8_t>& bytes) {
        write_file(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

  private:
    std::unique_ptr<ScratchFolders> folders_;
};

// The exact text abort_program writes for a message.
inline std::string abort_text(const std::string& message) {
    return "\n\nabort: " + message + "\n\n";
}
