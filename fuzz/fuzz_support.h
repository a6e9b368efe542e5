// What the fuzz targets share: the scratch folders of the fuzzing process, and writing an input to
// a file there so that the readers are entered through their real file paths.
//
// The folders are <tmp>/orbisto-fuzz-XXXXXX/{cwd,sys,dat}, made at the first use: cwd stands for
// the program's current directory (where world.dat, orbisto.dat and the maps are looked for
// first), ORBISTO_SYS_DIR names sys and ORBISTO_DAT_DIR names dat. They are removed when the
// process exits normally; scripts/fuzz.sh also runs every target under a temporary folder of its
// own, so that a crashed run leaves nothing behind either.
//
// A target that needs the real current directory moves there for one input (InScratchCwd) and
// back, so that libFuzzer's relative paths keep working between inputs; a crash artifact written
// in the middle of an input lands in the scratch folder unless -artifact_prefix is absolute
// (scripts/fuzz.sh passes absolute paths).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

struct FuzzFolders {
    std::filesystem::path root, cwd, sys, dat;
};

namespace fuzz_detail {

// The root as plain characters: the function that removes it at exit must not depend on an object
// whose destructor may already have run.
inline char root_path[4096];

inline void remove_root() {
    if (root_path[0] == '\0') return;
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(root_path, ignored);
    root_path[0] = '\0';
}

[[noreturn]] inline void give_up(const char* what) {
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

}  // namespace fuzz_detail

inline const FuzzFolders& fuzz_folders() {
    static const FuzzFolders folders = [] {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "orbisto-fuzz-XXXXXX").string();
        if (pattern.size() >= sizeof fuzz_detail::root_path || ::mkdtemp(pattern.data()) == nullptr)
            fuzz_detail::give_up("cannot make the scratch folder");
        std::memcpy(fuzz_detail::root_path, pattern.c_str(), pattern.size() + 1);
        std::atexit(fuzz_detail::remove_root);
        FuzzFolders f{pattern, fs::path(pattern) / "cwd", fs::path(pattern) / "sys",
                      fs::path(pattern) / "dat"};
        for (const fs::path* p : {&f.cwd, &f.sys, &f.dat}) fs::create_directories(*p);
        ::setenv("ORBISTO_SYS_DIR", f.sys.c_str(), 1);
        ::setenv("ORBISTO_DAT_DIR", f.dat.c_str(), 1);
        return f;
    }();
    return folders;
}

// The scratch cwd folder is the current directory while this object lives.
class InScratchCwd {
  public:
    InScratchCwd() : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(fuzz_folders().cwd);
    }
    ~InScratchCwd() { std::filesystem::current_path(saved_); }
    InScratchCwd(const InScratchCwd&) = delete;
    InScratchCwd& operator=(const InScratchCwd&) = delete;

  private:
    std::filesystem::path saved_;
};

inline void write_fuzz_file(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) fuzz_detail::give_up("cannot write a scratch file");
    if (size > 0 && std::fwrite(data, 1, size, f) != size) fuzz_detail::give_up("short write");
    if (std::fclose(f) != 0) fuzz_detail::give_up("cannot close a scratch file");
}

// Empties a scratch folder (the files of the previous input).
inline void clear_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

// The input taken apart front to back: a few leading bytes steer a target, the rest is the file.
// Past the end every byte reads as 0.
class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    // Up to n bytes (fewer at the end).
    std::string bytes(std::size_t n) {
        const std::size_t k = n < size_ - pos_ ? n : size_ - pos_;
        std::string s(reinterpret_cast<const char*>(data_ + pos_), k);
        pos_ += k;
        return s;
    }

    std::string rest() { return bytes(size_ - pos_); }

  private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};
