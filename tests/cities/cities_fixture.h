// Test helpers of the city readers: a temporary current directory with a system folder beside
// it, and file writers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cities/city_table.h"

// Runs each test in a fresh current directory (restored afterwards) with ORBISTO_SYS_DIR pointing
// at an empty folder of its own, and an empty city table.
class CityFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_cwd_ = std::filesystem::current_path();
        const char* saved_sys = std::getenv("ORBISTO_SYS_DIR");
        had_sys_ = saved_sys != nullptr;
        if (had_sys_) saved_sys_ = saved_sys;
        std::random_device random;
        root_ = std::filesystem::temp_directory_path() /
                ("orbisto-cities-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(root_ / "cwd");
        std::filesystem::create_directories(root_ / "sys");
        std::filesystem::current_path(root_ / "cwd");
        ::setenv("ORBISTO_SYS_DIR", (root_ / "sys").c_str(), 1);
        reset_city_table();
    }

    void TearDown() override {
        reset_city_table();
        std::filesystem::current_path(saved_cwd_);
        if (had_sys_) {
            ::setenv("ORBISTO_SYS_DIR", saved_sys_.c_str(), 1);
        } else {
            ::unsetenv("ORBISTO_SYS_DIR");
        }
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::filesystem::path cwd() const { return root_ / "cwd"; }
    std::filesystem::path sys() const { return root_ / "sys"; }

    static void write_file(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static void write_file(const std::filesystem::path& path,
                           const std::vector<std::uint8_t>& bytes) {
        write_file(path, std::string(bytes.begin(), bytes.end()));
    }

  private:
    std::filesystem::path saved_cwd_;
    std::filesystem::path root_;
    std::string saved_sys_;
    bool had_sys_ = false;
};

// The exact text abort_program writes for a message.
inline std::string abort_text(const std::string& message) {
    return "\n\nabort: " + message + "\n\n";
}
