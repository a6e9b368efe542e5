// DOS services on the host: the current directory, the existence test, find first/next, and the
// folders that stand for c:\_dat and d:\_sys.
#include "platform/host/dos.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/host/text_rules.h"

namespace fs = std::filesystem;

namespace {

// DOS wild cards, letter case ignored: '*' any run of characters, '?' any one character.
bool wildcard_match(const std::string& pattern, const std::string& name) {
    std::size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || same_letter_ignoring_case(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

fs::path dos_current_directory() {
    std::error_code ec;
    fs::path current = fs::current_path(ec);
    return ec ? fs::path(".") : current;
}

bool dos_file_exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

fs::path dos_data_dir_from(const char* dat, const char* xdg, const char* home,
                           const char* account_home) {
    auto given = [](const char* v) { return v != nullptr && *v != '\0'; };
    if (given(dat)) return dat;
    if (given(xdg)) return fs::path(xdg) / "orbisto";
    if (given(home)) return fs::path(home) / ".config" / "orbisto";
    if (given(account_home)) return fs::path(account_home) / ".config" / "orbisto";
    return {};
}

fs::path dos_find_data_dir() {
    const char* account_home = nullptr;
    const char* home = std::getenv("HOME");
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (home == nullptr || *home == '\0') {
        // Without HOME the account's home folder from the password database.
        if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 &&
            found != nullptr)
            account_home = found->pw_dir;
    }
    fs::path dir = dos_data_dir_from(std::getenv("ORBISTO_DAT_DIR"), std::getenv("XDG_CONFIG_HOME"),
                                     home, account_home);
    if (dir.empty()) {
        // Nowhere to keep the settings: the current folder would be a guess, so none is used.
        static bool said = false;
        if (!said) {
            std::fputs(
                "orbisto: no folder for the settings (HOME is not set and the account has "
                "no home folder); set ORBISTO_DAT_DIR to keep them\n",
                stderr);
            said = true;
        }
    }
    return dir;
}

fs::path dos_data_dir() {
    fs::path dir = dos_find_data_dir();
    if (dir.empty()) return dir;
    std::error_code ec;
    fs::create_directories(dir, ec);  // a folder that cannot be made shows up when writing
    return dir;
}

fs::path dos_sys_dir() {
    if (const char* sys = std::getenv("ORBISTO_SYS_DIR"); sys != nullptr && *sys != '\0')
        return sys;
    std::error_code ec;
    // An installed program finds its data beside it, in <prefix>/share/orbisto, wherever the
    // prefix was put.
    fs::path beside =
        fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "share" / "orbisto";
    if (!ec && fs::is_directory(beside, ec)) return beside;
    fs::path installed = ORBISTO_DATA_INSTALL_DIR;
#ifdef ORBISTO_SOURCE_DATA_DIR
    // Not installed (run from the build tree): the source tree's data folder.
    if (!fs::is_directory(installed, ec)) return ORBISTO_SOURCE_DATA_DIR;
#endif
    return installed;
}

fs::path dos_settings_path() {
    const fs::path dir = dos_data_dir();
    return dir.empty() ? fs::path() : dir / "orbisto.env";
}

bool dos_find_first(const fs::path& pattern, DosFind& find) {
    find = DosFind{};
    const std::string mask = pattern.filename().string();
    fs::path dir = pattern.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return false;
    for (const fs::directory_entry& entry : it) {
        std::error_code entry_ec;
        // Normal files only: no folders, devices or hidden (dot) files.
        if (!entry.is_regular_file(entry_ec) || entry_ec) continue;
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        if (wildcard_match(mask, name)) find.names.push_back(name);
    }
    std::sort(find.names.begin(), find.names.end());
    return dos_find_next(find);
}

bool dos_find_next(DosFind& find) {
    if (find.next >= find.names.size()) {
        find.name.clear();
        return false;
    }
    find.name = find.names[find.next++];
    return true;
}
