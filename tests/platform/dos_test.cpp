// The DOS services on the host: find first/next, existence, and the c:\_dat and d:\_sys folders.
#include "platform/dos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_orbisto.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> walk(const fs::path& pattern) {
    std::vector<std::string> names;
    DosFind find;
    for (bool found = dos_find_first(pattern, find); found; found = dos_find_next(find))
        names.push_back(find.name);
    return names;
}

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        had_ = std::getenv(name) != nullptr;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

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

TEST(DosFolders, SystemFolderFromTheEnvironmentElseInstalledElseTheSourceData) {
    {
        ScopedEnv sys("ORBISTO_SYS_DIR", "/some/where");
        EXPECT_EQ(dos_sys_dir(), fs::path("/some/where"));
    }
    ScopedEnv sys("ORBISTO_SYS_DIR", nullptr);
    const fs::path dir = dos_sys_dir();
    // Installed or not, the folder holds the shipped data.
    EXPECT_TRUE(dir == fs::path(ORBISTO_DATA_DIR) || fs::is_directory(dir)) << dir;
}

TEST(DosFolders, CurrentDirectoryIsTheProcessOne) {
    EXPECT_EQ(dos_current_directory(), fs::current_path());
}
