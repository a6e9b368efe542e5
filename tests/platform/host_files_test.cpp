// Reading, appending and replacing files on the host: regular files only, no link followed where a
// planted one could redirect a write, nothing half-written, nothing left behind.
#include "platform/host/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/run_orbisto.h"

namespace fs = std::filesystem;

namespace {

bool write_text(const fs::path& path, const std::string& text) {
    return host_replace_file(path, HostLinks::follow, [&text](std::FILE* file) {
        return std::fputs(text.c_str(), file) >= 0;
    });
}

mode_t mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

std::size_t entries(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
}

}  // namespace

TEST(HostFiles, ReadingTakesRegularFilesOnlyAndNeverWaitsOnAFifo) {
    TempDir dir;
    dir.write("plain", "abc");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "plain", dir / "link");

    std::FILE* plain = host_open_regular(dir / "plain");
    ASSERT_NE(plain, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, plain), 3u);
    EXPECT_STREQ(text, "abc");
    std::fclose(plain);

    // A link to a regular file reads like the file (the user may keep data elsewhere).
    std::FILE* link = host_open_regular(dir / "link");
    EXPECT_NE(link, nullptr);
    if (link != nullptr) std::fclose(link);

    for (const char* name : {"fifo", "folder", "missing"})
        EXPECT_EQ(host_open_regular(dir / name), nullptr) << name;
    EXPECT_EQ(host_open_regular("/dev/zero"), nullptr);
}

TEST(HostFiles, AppendingFollowsNoLinkAndTakesNothingButARegularFile) {
    TempDir dir;
    const fs::path victim = dir / "victim";
    dir.write("victim", "kept");
    fs::create_symlink(victim, dir / "l");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");

    for (const char* name : {"l", "dangling", "fifo", "folder"})
        EXPECT_EQ(host_open_append(dir / name), nullptr) << name;
    EXPECT_EQ(read_file(victim), "kept");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));  // a dangling link does not create its target

    // A regular file (new or old) is appended to.
    for (int i = 0; i < 2; ++i) {
        std::FILE* file = host_open_append(dir / "trace");
        ASSERT_NE(file, nullptr);
        std::fputs("x\n", file);
        std::fclose(file);
    }
    EXPECT_EQ(read_file(dir / "trace"), "x\nx\n");
}

TEST(HostFiles, ReplacingWritesANewFileAndRenamesItOver) {
    TempDir dir;
    const fs::path path = dir / "orbisto.env";
    ASSERT_TRUE(write_text(path, "1 50 world"));
    EXPECT_EQ(read_file(path), "1 50 world");
    ASSERT_TRUE(write_text(path, "0 13 europe"));
    EXPECT_EQ(read_file(path), "0 13 europe");
    EXPECT_EQ(entries(dir.path()), 1u);

    // A writer that fails leaves the old file and no temporary behind.
    EXPECT_FALSE(host_replace_file(path, HostLinks::follow, [](std::FILE*) { return false; }));
    EXPECT_EQ(read_file(path), "0 13 europe");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(HostFiles, AStaleOrPlantedTemporaryIsRemovedNeverWrittenThrough) {
    TempDir dir;
    const fs::path path = dir / "orbisto.env";
    const fs::path victim = dir / "victim";
    dir.write("victim", "kept");

    // A stale temporary file left by a crash.
    dir.write("orbisto.env.new", "1 50 wor");
    ASSERT_TRUE(write_text(path, "1 50 world"));
    EXPECT_EQ(read_file(path), "1 50 world");

    // A link planted by the temporary's name, to a file and to nowhere.
    fs::create_symlink(victim, dir / "orbisto.env.new");
    ASSERT_TRUE(write_text(path, "0 50 world"));
    fs::create_symlink(dir / "nowhere", dir / "orbisto.env.new");
    ASSERT_TRUE(write_text(path, "0 60 world"));
    EXPECT_EQ(read_file(victim), "kept");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(read_file(path), "0 60 world");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(entries(dir.path()), 2u);  // the settings and the victim
}

TEST(HostFiles, ReplacingKeepsThePermissionBits) {
    TempDir dir;
    const fs::path path = dir / "orbisto.env";
    ASSERT_TRUE(write_text(path, "1 50 world"));
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(write_text(path, "0 50 world"));
    EXPECT_EQ(mode_of(path) & 07777, 0600u);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(write_text(path, "1 50 world"));
    EXPECT_EQ(mode_of(path) & 07777, 0640u);
}

TEST(HostFiles, ALinkIsFollowedOrReplacedAsAsked) {
    TempDir dir;
    fs::create_directory(dir / "real");
    const fs::path target = dir / "real" / "orbisto.env";
    dir.write("real/orbisto.env", "1 50 world");
    ::chmod(target.c_str(), 0600);
    fs::create_symlink(target, dir / "orbisto.env");

    // The settings: the file the link points to is replaced, with its mode, and the link stays.
    ASSERT_TRUE(write_text(dir / "orbisto.env", "0 50 europe"));
    EXPECT_TRUE(fs::is_symlink(dir / "orbisto.env"));
    EXPECT_EQ(read_file(target), "0 50 europe");
    EXPECT_EQ(mode_of(target) & 07777, 0600u);
    EXPECT_EQ(entries(dir / "real"), 1u);

    // A picture: the link itself is replaced and its target untouched.
    fs::create_symlink(target, dir / "shot.png");
    ASSERT_TRUE(host_replace_file(dir / "shot.png", HostLinks::replace_link,
                                  [](std::FILE* file) { return std::fputs("png", file) >= 0; }));
    EXPECT_FALSE(fs::is_symlink(dir / "shot.png"));
    EXPECT_EQ(read_file(dir / "shot.png"), "png");
    EXPECT_EQ(read_file(target), "0 50 europe");
}

TEST(HostFiles, AFailedRenameIsReportedAndLeavesNoTemporary) {
    TempDir dir;
    fs::create_directory(dir / "existing-dir");
    EXPECT_FALSE(host_replace_file(dir / "existing-dir", HostLinks::replace_link,
                                   [](std::FILE* file) { return std::fputs("png", file) >= 0; }));
    EXPECT_TRUE(fs::is_directory(dir / "existing-dir"));
    EXPECT_EQ(entries(dir.path()), 1u);
}
