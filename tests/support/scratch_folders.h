// A fresh current directory and system folder for one test: the test runs in <root>/cwd with
// ORBISTO_SYS_DIR pointing at <root>/sys; both are removed and the old current directory and
// ORBISTO_SYS_DIR restored when the object goes away.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

class ScratchFolders {
  public:
    explicit ScratchFolders(const std::string& tag) : saved_cwd_(std::filesystem::current_path()) {
        const char* saved_sys = std::getenv("ORBISTO_SYS_DIR");
        had_sys_ = saved_sys != nullptr;
        if (had_sys_) saved_sys_ = saved_sys;
        std::random_device random;
        root_ =
            std::filesystem::temp_directory_path() /
            ("orbisto-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(cwd());
        std::filesystem::create_directories(sys());
        std::filesystem::current_path(cwd());
        ::setenv("ORBISTO_SYS_DIR", sys().c_str(), 1);
    }

    ~ScratchFolders() {
        std::error_code ignored;
        std::filesystem::current_path(saved_cwd_, ignored);
        if (had_sys_) {
            ::setenv("ORBISTO_SYS_DIR", saved_sys_.c_str(), 1);
        } else {
            ::unsetenv("ORBISTO_SYS_DIR");
        }
        std::filesystem::remove_all(root_, ignored);
    }

    ScratchFolders(const ScratchFolders&) = delete;
    ScratchFolders& operator=(const ScratchFolders&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path cwd() const { return root_ / "cwd"; }
    std::filesystem::path sys() const { return root_ / "sys"; }

  private:
    std::filesystem::path saved_cwd_;
    std::filesystem::path root_;
    std::string saved_sys_;
    bool had_sys_ = false;
};
