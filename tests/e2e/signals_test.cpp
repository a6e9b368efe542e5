// SIGTERM, SIGHUP and SIGINT in a headless run: the program ends the normal way, with the
// settings of the moment saved, as in the window. The signal is sent while the program waits on a
// FIFO given as the read-out file, so it comes at a known point of the script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/e2e_fixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// True once the process sleeps in opening a file (the FIFO, whose reader is not there yet);
// false when it ends first or the generous limit passes, both failures.
bool wait_until_blocked_in_open(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream stat(proc + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t paren = text.rfind(')');
        const char state =
            paren != std::string::npos && paren + 2 < text.size() ? text[paren + 2] : 'X';
        if (state == 'Z' || state == 'X') return false;  // ended
        long call = -1;
        std::ifstream(proc + "/syscall") >> call;
        bool opening = call == SYS_openat;
#ifdef SYS_open
        opening = opening || call == SYS_open;
#endif
        if (state == 'S' && opening) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

struct SignalCase {
    const char* name;
    int signal;
};

std::ostream& operator<<(std::ostream& out, const SignalCase& c) {
    return out << c.name;
}

class EndingSignals : public testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignals, EndAHeadlessRunTheNormalWayWithTheSettingsSaved) {
    if (!testing_this_build())
        GTEST_SKIP() << "signals reach the native program's own handlers only, not a program run "
                        "by another one ("
                     << orbisto_under_test() << ")";
    TempDir dir, dat;
    const fs::path fifo = dir / "readout";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<pid_t> pid{0};
    RunOptions options;
    // The tolerance typed before the read-out is the one of the moment; the keys after it never
    // come.
    options.keys =
        "F8 Tab Tab Backspace Backspace \"44\" ShiftTab ShiftTab read 0 0 10 "
        "Tab Tab Backspace Backspace \"77\" ShiftTab ShiftTab F10";
    options.env = {{"ORBISTO_READOUT", fifo.string()}, {"ORBISTO_DAT_DIR", dat.path().string()}};
    options.started = [&pid](pid_t started) { pid = started; };
    RunResult r;
    std::thread run([&] { r = run_orbisto(options); });
    while (pid == 0) std::this_thread::yield();

    const bool waiting = wait_until_blocked_in_open(pid);
    if (waiting) ::kill(pid, GetParam().signal);
    // The read-out's reader comes only now: the program's open goes on and its line fits into
    // the pipe, so nothing has to read it.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    run.join();
    if (reader >= 0) ::close(reader);

    ASSERT_TRUE(waiting) << "the program did not wait on the read-out FIFO: " << r.err;
    EXPECT_EQ(r.signal, 0) << "ended by the signal itself";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(dat / "orbisto.env"), "1 44 world");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignals,
                         testing::Values(SignalCase{"term", SIGTERM}, SignalCase{"hangup", SIGHUP},
                                         SignalCase{"interrupt", SIGINT}),
                         [](const testing::TestParamInfo<SignalCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
