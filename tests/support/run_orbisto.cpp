/*
 * Runs the program as a child process in a controlled environment and gathers what it leaves
 * behind. A run builds the environment and arguments, forks, then feeds standard input and drains
 * both outputs in one poll loop until they close or the time is up, and finally reaps the child
 * and reads its read-out file. Temporary folders isolate runs from one another: the one for the
 * key script goes when the run returns, while the working and data folders made here belong to the
 * result, so a test can still inspect them.
 */
#include "support/run_orbisto.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp replaces the X's in place, so it needs a writable string, and the real path is known
    // only afterwards.
    std::string pattern = (fs::temp_directory_path() / "orbisto-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// The name may include subfolders. The stream is closed on return, so the content is flushed
// before a child is started.
fs::path TempDir::write(const std::string& name, const std::string& content) const {
    const fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << content;
    return file;
}

// A file that cannot be opened reads as empty text, the same as an empty file.
std::string read_file(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return {};
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

namespace {

// A final newline adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

fs::path orbisto_under_test() {
    const char* other = std::getenv("ORBISTO_TEST_BINARY");
    return other != nullptr && *other != '\0' ? fs::path(other) : fs::path(ORBISTO_BINARY);
}

bool testing_this_build() {
    // Compares the paths as written, so another spelling of the same file counts as a different
    // binary.
    return orbisto_under_test() == fs::path(ORBISTO_BINARY);
}

RunResult run_orbisto(const RunOptions& options) {
    RunResult result;
    auto scratch = std::make_shared<TempDir>();  // the key script and the read-out file

    fs::path cwd = options.cwd;
    if (cwd.empty()) {
        result.owned_cwd = std::make_shared<TempDir>();
        cwd = result.owned_cwd->path();
    }

    // The environment: the parent's, then the defaults, then the test's overrides.
    std::map<std::string, std::optional<std::string>> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string item = *entry;
        // Splits at the first '=', so a value may itself contain that sign.
        const std::size_t eq = item.find('=');
        if (eq != std::string::npos) env[item.substr(0, eq)] = item.substr(eq + 1);
    }
    const fs::path readout = scratch->path() / "readout.txt";
    result.owned_dat_dir = std::make_shared<TempDir>();
    env["ORBISTO_VIDEO"] = "headless";
    env["TZ"] = "UTC";
    env["ORBISTO_CLOCK"] = "2024-06-15 12:00:00";
    env["ORBISTO_DAT_DIR"] = result.owned_dat_dir->path().string();
    env["ORBISTO_SYS_DIR"] = std::string(ORBISTO_DATA_DIR);
    env["ORBISTO_READOUT"] = readout.string();
    // A key script set in the shell that runs the tests must not reach the child; only the test's
    // own keys count.
    env.erase("ORBISTO_KEYS");
    if (options.keys) env["ORBISTO_KEYS"] = scratch->write("keys.txt", *options.keys).string();
    // Applied last, so a test can replace a default; an entry without a value removes the
    // variable, as the loop that builds the strings skips it.
    for (const auto& [name, value] : options.env) env[name] = value;
    if (env["ORBISTO_DAT_DIR"]) result.dat_dir = *env["ORBISTO_DAT_DIR"];

    std::vector<std::string> env_strings;
    for (const auto& [name, value] : env)
        if (value) env_strings.push_back(name + "=" + *value);
    std::vector<char*> envp;
    // Pointers are taken in a second loop, once the vector has stopped growing: growth would move
    // the strings and leave earlier pointers dangling.
    for (auto& item : env_strings) envp.push_back(item.data());
    envp.push_back(nullptr);

    std::string binary =
        options.binary.empty() ? orbisto_under_test().string() : options.binary.string();
    std::vector<std::string> arguments = options.arguments;
    std::vector<char*> argv{binary.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Close-on-exec drops the child's spare pipe ends at execve, while the dup2 copies on 0, 1 and
    // 2 stay open. Otherwise the child would hold the write end of its own input and never see its
    // end.
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 ||
        pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    // Everything was allocated before the fork, so the child makes only plain system calls. It
    // leaves through _exit, which skips the parent's exit handlers and buffered output. Since
    // chdir comes first, a relative binary path is looked up from cwd.
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // While the parent kept these write ends open, reading the outputs would never reach end of
    // file.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    // Runs before any output is drained and before the timeout starts counting.
    if (options.started) options.started(pid);

    // Feed standard input and collect both outputs without blocking on either.
    std::size_t written = 0;
    int in_fd = in_pipe[1];
    if (options.stdin_text.empty()) {
        close(in_fd);
        in_fd = -1;
    } else {
        // A blocking write of a long text could hang both sides: the child waiting for its output
        // to be read, the parent for its input to be taken.
        fcntl(in_fd, F_SETFL, O_NONBLOCK);
    }
    // A child may exit without reading its input; the write then fails with EPIPE instead of
    // killing the test process. The setting lasts beyond this run.
    signal(SIGPIPE, SIG_IGN);
    int out_fd = out_pipe[0], err_fd = err_pipe[0];
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
    char buffer[65536];
    while (out_fd >= 0 || err_fd >= 0) {
        pollfd fds[3];
        int count = 0;
        if (out_fd >= 0) fds[count++] = {out_fd, POLLIN, 0};
        if (err_fd >= 0) fds[count++] = {err_fd, POLLIN, 0};
        if (in_fd >= 0) fds[count++] = {in_fd, POLLOUT, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The deadline covers the whole exchange, not a single poll. Output gathered so far is
        // kept, and the killed child is still reaped below.
        if (left.count() <= 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        const int ready = poll(fds, count, static_cast<int>(left.count()));
        // After an interruption the revents fields are still 0, so the loop below handles nothing
        // and the next round works out the remaining time afresh.
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == in_fd) {
                const ssize_t n = write(in_fd, options.stdin_text.data() + written,
                                        options.stdin_text.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                // A short write only moves the position on. Closing after the last byte gives the
                // child its end of input; an error abandons the rest.
                if (n < 0 || written == options.stdin_text.size()) {
                    close(in_fd);
                    in_fd = -1;
                }
                continue;
            }
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (fds[i].fd == out_fd ? result.out : result.err)
                    .append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                (fds[i].fd == out_fd ? out_fd : err_fd) = -1;
            }
        }
    }
    if (in_fd >= 0) close(in_fd);
    if (out_fd >= 0) close(out_fd);
    if (err_fd >= 0) close(err_fd);

    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(wstatus)) {
        result.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        // Status -1 marks an end by signal, so a run killed at the deadline normally reports -1
        // and SIGKILL.
        result.status = -1;
        result.signal = WTERMSIG(wstatus);
    }
    const auto& readout_env = env["ORBISTO_READOUT"];
    // Only a regular file is read back: a device such as /dev/full would never end.
    const fs::path readout_file = readout_env ? fs::path(*readout_env) : readout;
    std::error_code ec;
    // A missing file makes this false without throwing, and the read-out stays empty.
    if (fs::is_regular_file(readout_file, ec))
        result.readout = split_lines(read_file(readout_file));
    return result;
}
