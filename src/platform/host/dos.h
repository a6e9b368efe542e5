// The DOS services the program uses, mapped onto the host: the current directory, the existence
// test, find first/next over a pattern, and the two system folders c:\_dat and d:\_sys.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The current directory (where world.dat, orbisto.dat, maps and the trace file are looked for).
std::filesystem::path dos_current_directory();

// True when the path names an existing regular file.
bool dos_file_exists(const std::filesystem::path& path);

// The folder that stands for c:\_dat (the settings file): ORBISTO_DAT_DIR, else
// ${XDG_CONFIG_HOME:-~/.config}/orbisto, created when missing; without HOME the account's home
// folder from the password database stands for ~. Empty, and said once on standard error, when
// there is no such folder: the settings are then neither read nor written.
std::filesystem::path dos_data_dir();

// The same folder, not created when missing (for a run that only reads the settings).
std::filesystem::path dos_find_data_dir();

// The choice dos_data_dir makes, from the variables' values (null or empty: not set) and the
// account's home folder.
std::filesystem::path dos_data_dir_from(const char* dat, const char* xdg, const char* home,
                                        const char* account_home);

// The folder that stands for d:\_sys (the system world.dat and maps): ORBISTO_SYS_DIR, else the
// installed data folder.
std::filesystem::path dos_sys_dir();

// c:\_dat\orbisto.env on the host; empty when there is no settings folder.
std::filesystem::path dos_settings_path();

// Find first / find next over a pattern such as "<dir>/*.map": normal files only (attribute 0),
// reported in name order so that a walk is repeatable. The pattern's last element may hold the
// wild cards * and ?; matching ignores letter case, like DOS.
struct DosFind {
    std::vector<std::string> names;  // file names (no directory) of the matches, in name order
    std::size_t next = 0;
    std::string name;  // the current match after a successful call
};
bool dos_find_first(const std::filesystem::path& pattern, DosFind& find);
bool dos_find_next(DosFind& find);
