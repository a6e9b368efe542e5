// Running the real orbisto binary in headless mode for end-to-end tests, and temporary folders.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A fresh, empty folder under the system's temporary folder, removed with everything in it when
// the object goes away.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // path() / name
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes a file below the folder (creating its parent folders) and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& content) const;

  private:
    std::filesystem::path path_;
};

// Reads a whole file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

struct RunOptions {
    // The key script (the text of the ORBISTO_KEYS file). When not set, ORBISTO_KEYS is left unset
    // and the script is read from standard input (stdin_text).
    std::optional<std::string> keys;
    // Written to the program's standard input, which is then closed.
    std::string stdin_text;
    // Working folder of the program. Empty: a fresh temporary folder for this run.
    std::filesystem::path cwd;
    // Extra environment, applied after the defaults below (a later entry wins). A value of
    // std::nullopt removes the variable.
    //
    // Defaults: ORBISTO_VIDEO=headless, TZ=UTC, ORBISTO_CLOCK=2024-06-15 12:00:00,
    // ORBISTO_DAT_DIR=<a fresh temporary folder> (so no test writes into the user's settings),
    // ORBISTO_SYS_DIR=<the source tree's data folder>, ORBISTO_READOUT=<a file collected into
    // RunResult::readout>.
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    // Seconds after which the program is killed (RunResult::timed_out).
    int timeout_seconds = 60;
    // The program to run; empty means orbisto_under_test().
    std::filesystem::path binary;
    // The arguments after the program name.
    std::vector<std::string> arguments;
    // Called with the program's process id once it is started (for a test that acts on the
    // running program from another thread); may be empty.
    std::function<void(pid_t)> started;
};

struct RunResult {
    // The exit status as a parent sees it (0..255), or -1 when the program was killed by a signal.
    int status = -1;
    int signal = 0;  // the signal that ended the program, 0 when it exited
    bool timed_out = false;
    std::string out;                   // standard output
    std::string err;                   // standard error
    std::vector<std::string> readout;  // the lines of the read-out file (the `read` tokens)
    // The settings folder used for the run (ORBISTO_DAT_DIR after the overrides); when it was the
    // default temporary folder it is kept until the RunResult goes away.
    std::filesystem::path dat_dir;
    std::shared_ptr<TempDir> owned_dat_dir;
    std::shared_ptr<TempDir> owned_cwd;
};

RunResult run_orbisto(const RunOptions& options);

// The program that runs start by default: ORBISTO_TEST_BINARY when it is set (another build of the
// same program, such as build/web/orbisto-node, the browser build run by Node), else the orbisto
// binary of this build.
std::filesystem::path orbisto_under_test();

// True when orbisto_under_test() is this build's own binary (a preload library works on it).
bool testing_this_build();
