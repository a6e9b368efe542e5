// Reading, appending and replacing files on the host: regular files only, no link followed where a
// planted one could redirect a write, nothing half-written, nothing left behind.
#include "platform/host/host_files.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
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

TEST(HostFiles, FilesByATemporaryLikeNameAreNeitherRemovedNorWrittenThrough) {
    TempDir dir;
    const fs::path path = dir / "orbisto.env";
    const fs::path victim = dir / "victim";
    dir.write("victim", "kept");

    // Another writer's file (or one left by a crash) and links planted by such names stay as
    // they are: each writer makes a temporary of its own.
    dir.write("orbisto.env.new", "1 50 wor");
    fs::create_symlink(victim, dir / ".orbisto.env.new");
    fs::create_symlink(dir / "nowhere", dir / ".orbisto.env.1");
    ASSERT_TRUE(write_text(path, "0 60 world"));
    EXPECT_EQ(read_file(victim), "kept");
    EXPECT_EQ(read_file(dir / "orbisto.env.new"), "1 50 wor");
    EXPECT_TRUE(fs::is_symlink(dir / ".orbisto.env.new"));
    EXPECT_TRUE(fs::is_symlink(dir / ".orbisto.env.1"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(read_file(path), "0 60 world");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(entries(dir.path()), 5u);  // the settings, the victim and the three planted names
}

namespace {

// What can stand by a file's name besides a regular file.
enum class Node { fifo, char_device, folder, socket };

struct NodeCase {
    const char* name;
    Node node;
    bool through_link;  // the settings' name is a link to the node, which is followed
};

std::ostream& operator<<(std::ostream& out, const NodeCase& c) {
    return out << c.name;
}

// Makes the node; false when this machine does not let the test make it (a device needs root).
bool make_node(const fs::path& path, Node node) {
    switch (node) {
        case Node::fifo:
            return ::mkfifo(path.c_str(), 0600) == 0;
        case Node::char_device:
            return ::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;  // a null device
        case Node::folder:
            return ::mkdir(path.c_str(), 0700) == 0;
        case Node::socket: {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (fd < 0 || path.string().size() >= sizeof address.sun_path) return false;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
            const bool bound =
                ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            return bound;
        }
    }
    return false;
}

mode_t type_of(const fs::path& path) {
    return mode_of(path) & S_IFMT;
}

class NotARegularFile : public testing::TestWithParam<NodeCase> {};

}  // namespace

// A device, FIFO, socket or folder by the name (or at the end of the settings' link) is a write
// error: it stays what it was, nothing is written into it, no temporary stays behind.
TEST_P(NotARegularFile, IsNeverReplacedAndTheWriteFails) {
    const NodeCase& c = GetParam();
    TempDir dir;
    const fs::path node = dir / (c.through_link ? "elsewhere" : "orbisto.env");
    if (!make_node(node, c.node)) GTEST_SKIP() << "this machine does not let the test make it";
    const mode_t type = type_of(node);
    if (c.through_link) fs::create_symlink(node, dir / "orbisto.env");
    const std::size_t before = entries(dir.path());

    errno = 0;
    EXPECT_FALSE(write_text(dir / "orbisto.env", "1 50 world"));
    const int error = errno;
    EXPECT_STREQ(host_write_reason(error),
                 c.node == Node::folder ? std::strerror(EISDIR) : "not a regular file");
    EXPECT_EQ(type_of(node), type);
    if (c.through_link) {
        EXPECT_TRUE(fs::is_symlink(dir / "orbisto.env"));
    }
    EXPECT_EQ(entries(dir.path()), before);

    // A picture is never written onto such a name either.
    if (!c.through_link) {
        EXPECT_FALSE(host_replace_file(node, HostLinks::replace_link, [](std::FILE* file) {
            return std::fputs("png", file) >= 0;
        }));
        EXPECT_EQ(type_of(node), type);
        EXPECT_EQ(entries(dir.path()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, NotARegularFile,
                         testing::Values(NodeCase{"fifo", Node::fifo, false},
                                         NodeCase{"device", Node::char_device, false},
                                         NodeCase{"folder", Node::folder, false},
                                         NodeCase{"socket", Node::socket, false},
                                         NodeCase{"link_to_fifo", Node::fifo, true},
                                         NodeCase{"link_to_device", Node::char_device, true},
                                         NodeCase{"link_to_folder", Node::folder, true},
                                         NodeCase{"link_to_socket", Node::socket, true}),
                         [](const testing::TestParamInfo<NodeCase>& param) {
                             return std::string(param.param.name);
                         });

// Two programs saving their settings at once, over and over: every save succeeds, the file is at
// every moment one of the two whole contents, and no temporary stays behind.
TEST(HostFiles, TwoWritersAtOnceNeverEmptyOrLoseTheFile) {
    TempDir dir;
    const fs::path path = dir / "orbisto.env";
    const std::string contents[2] = {"1 50 world", "0 1234 europe"};
    ASSERT_TRUE(write_text(path, contents[0]));
    constexpr int rounds = 400;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            int failed = 0;
            for (int i = 0; i < rounds; ++i)
                if (!write_text(path, contents[w])) ++failed;
            ::_exit(failed == 0 ? 0 : 1);
        }
    }
    // Read while they write, until both have ended.
    int seen_wrong = 0;
    std::string wrong;
    int ended = 0;
    int status[2] = {-1, -1};
    while (ended < 2) {
        const std::string now = read_file(path);
        if (now != contents[0] && now != contents[1]) {
            if (seen_wrong++ == 0) wrong = now;
        }
        for (int w = 0; w < 2; ++w)
            if (writers[w] > 0 && ::waitpid(writers[w], &status[w], WNOHANG) == writers[w]) {
                writers[w] = -1;
                ++ended;
            }
    }
    for (int w = 0; w < 2; ++w)
        EXPECT_TRUE(WIFEXITED(status[w]) && WEXITSTATUS(status[w]) == 0) << "a save failed";
    EXPECT_EQ(seen_wrong, 0) << "the file once held '" << wrong << "'";
    const std::string last = read_file(path);
    EXPECT_TRUE(last == contents[0] || last == contents[1]) << last;
    EXPECT_EQ(entries(dir.path()), 1u);
}

// A writer killed halfway leaves the old file whole and at most its own temporary, which the
// next save neither needs nor minds.
TEST(HostFiles, AWriterKilledHalfwayLeavesTheOldFileWhole) {
    TempDir dir;
    const fs::path path = dir / "orbisto.env";
    ASSERT_TRUE(write_text(path, "1 50 world"));
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        host_replace_file(path, HostLinks::follow, [](std::FILE* file) {
            std::fputs("0 7", file);
            std::fflush(file);
            ::raise(SIGKILL);
            return true;
        });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read_file(path), "1 50 world");
    EXPECT_LE(entries(dir.path()), 2u);
    ASSERT_TRUE(write_text(path, "0 70 europe"));
    EXPECT_EQ(read_file(path), "0 70 europe");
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
