// The DOS services on the host: find first/next, existence, and the c:\_dat and d:\_sys folders.
#include "platform/host/dos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/run_orbisto.h"
#include "support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> walk(const fs::path& pattern) {
    std::vector<std::string> names;
    DosFind find;
    for (bool found = dos_find_first(pattern, find); found; found = dos_find_next(find))
        names.push_back(find.name);
    return names;
}

}  // namespace

TEST(DosFind, WalksNormalFilesInNameOrderIgnoringCase) {
    TempDir dir;
    for (const char* name :
         {"world.map", "Europe.MAP", "asia.map", "asia.pcx", "b.map.bak", ".hidden.map"})
        dir.write(name, "x");
    fs::create_directory(dir / "folder.map");
    EXPECT_EQ(walk(dir / "*.map"),
              (std::vector<std::string>{"Europe.MAP", "asia.map", "world.map"}));
    EXPECT_EQ(walk(dir / "as?a.*"), (std::vector<std::string>{"asia.map", "asia.pcx"}));
    EXPECT_EQ(walk(dir / "ASIA.PCX"), (std::vector<std::string>{"asia.pcx"}));
    EXPECT_EQ(walk(dir / "*"), (std::vector<std::string>{"Europe.MAP", "asia.map", "asia.pcx",
                                                         "b.map.bak", "world.map"}));
    EXPECT_TRUE(walk(dir / "*.dat").empty());
    EXPECT_TRUE(walk(dir / "nowhere" / "*.map").empty());

    DosFind find;
    ASSERT_TRUE(dos_find_first(dir / "*.pcx", find));
    EXPECT_EQ(find.name, "asia.pcx");
    EXPECT_FALSE(dos_find_next(find));
    EXPECT_FALSE(dos_find_next(find));  // stays at the end
}

TEST(DosFiles, ExistenceMeansARegularFile) {
    TempDir dir;
    dir.write("here.dat", "");
    EXPECT_TRUE(dos_file_exists(dir / "here.dat"));
    EXPECT_FALSE(dos_file_exists(dir / "gone.dat"));
    EXPECT_FALSE(dos_file_exists(dir.path()));
}

TEST(DosFolders, DataFolderFromTheEnvironmentOrTheConfigFolderIsCreated) {
    TempDir dir;
    {
        ScopedEnv dat("ORBISTO_DAT_DIR", (dir / "dat" / "deep").c_str());
        EXPECT_EQ(dos_data_dir(), dir / "dat" / "deep");
        EXPECT_TRUE(fs::is_directory(dir / "dat" / "deep"));
        EXPECT_EQ(dos_settings_path(), dir / "dat" / "deep" / "orbisto.env");
    }
    {
        ScopedEnv dat("ORBISTO_DAT_DIR", nullptr);
        ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "xdg").c_str());
        EXPECT_EQ(dos_data_dir(), dir / "xdg" / "orbisto");
        EXPECT_TRUE(fs::is_directory(dir / "xdg" / "orbisto"));
    }
    {
        ScopedEnv dat("ORBISTO_DAT_DIR", nullptr);
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", (dir / "home").c_str());
        EXPECT_EQ(dos_data_dir(), dir / "home" / ".config" / "orbisto");
        EXPECT_TRUE(fs::is_directory(dir / "home" / ".config" / "orbisto"));
    }
}

// Without HOME the account's home folder stands for ~; with neither there is no folder at all,
// rather than a guess such as the current folder.
TEST(DosFolders, DataFolderChoice) {
    struct Case {
        const char *dat, *xdg, *home, *account;
        const char* expected;
    };
    const Case cases[] = {
        {"/d", "/x", "/h", "/a", "/d"},
        {"", "/x", "/h", "/a", "/x/orbisto"},
        {nullptr, nullptr, "/h", "/a", "/h/.config/orbisto"},
        {nullptr, "", "", "/a", "/a/.config/orbisto"},
        {nullptr, nullptr, nullptr, "/a", "/a/.config/orbisto"},
        {nullptr, nullptr, nullptr, "", ""},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos_data_dir_from(c.dat, c.xdg, c.home, c.account), fs::path(c.expected))
            << (c.account != nullptr ? c.account : "null");
}

TEST(DosFolders, SystemFolderFromTheEnvironment) {
    ScopedEnv sys("ORBISTO_SYS_DIR", "/some/where");
    EXPECT_EQ(dos_sys_dir(), fs::path("/some/where"));
}

// Without the variable (or with it empty): the data folder beside the program (<prefix>/share/
// orbisto for <prefix>/bin/<program>) when there is one, else the installed data folder when it
// exists, else the source tree's data folder.
TEST(DosFolders, SystemFolderWithoutTheVariable) {
    std::error_code ec;
    const fs::path beside =
        fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "share" / "orbisto";
    ASSERT_FALSE(ec);
    const fs::path expected = fs::is_directory(beside) ? beside
                              : fs::is_directory(ORBISTO_DATA_INSTALL_DIR)
                                  ? ORBISTO_DATA_INSTALL_DIR
                                  : ORBISTO_DATA_DIR;
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv sys("ORBISTO_SYS_DIR", value);
        EXPECT_EQ(dos_sys_dir(), expected) << (value == nullptr ? "unset" : "empty");
        EXPECT_TRUE(fs::is_regular_file(dos_sys_dir() / "world.dat"));
    }
}

// The real program copied into a prefix of its own, with a world.dat of three cities in
// <prefix>/share/orbisto: that is the table it loads, not the shipped one of 511.
TEST(DosFolders, AProgramInAPrefixReadsTheDataBesideIt) {
    TempDir prefix;
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "orbisto");
    const fs::path program = prefix / "bin" / "orbisto";
    fs::copy_file(ORBISTO_BINARY, program);
    std::string world = read_file(fs::path(ORBISTO_DATA_DIR) / "world.dat");
    ASSERT_GT(world.size(), 2u);
    world[0] = '\0';  // the entry count, 16 bits high byte first: 3 of the 511 records
    world[1] = '\3';
    prefix.write("share/orbisto/world.dat", world);
    for (const char* name : {"world.map", "world.pcx"})
        fs::copy_file(fs::path(ORBISTO_DATA_DIR) / name, prefix / "share" / "orbisto" / name);

    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        RunOptions options;
        options.binary = program;
        options.keys = "F10";
        options.env = {
            {"ORBISTO_SYS_DIR", value == nullptr ? std::nullopt : std::optional<std::string>("")}};
        const RunResult run = run_orbisto(options);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "One moment please...\nCustom cities: 0\nStandard cities: 3\n")
            << (value == nullptr ? "unset" : "empty");
    }
}

TEST(DosFolders, CurrentDirectoryIsTheProcessOne) {
    EXPECT_EQ(dos_current_directory(), fs::current_path());
}
