// The SDL2 window backend under a virtual X server (Xvfb): keys typed with xdotool arrive as
// palmtop codes, F11 and F12 stay with the window, waiting for a key costs next to no CPU, the
// window shows the screen scaled as it changes, and closing the window ends the program the
// normal way. Skipped where Xvfb or xdotool is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host/keycodes.h"
#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "platform/scripting/screen_reader.h"
#include "support/golden.h"
#include "support/golden_picture.h"
#include "support/run_orbisto.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Sends WM_DELETE_WINDOW to a window (defined at the end of the file, where Xlib's macros harm
// nothing else).
bool send_wm_delete(const std::string& display, unsigned long window);

// What a window shows, as 0xRRGGBB values row by row; false without Xlib or when it cannot be
// read (defined at the end of the file).
bool read_window(const std::string& display, unsigned long window, int& width, int& height,
                 std::vector<uint32_t>& pixels);

// Gives the keysym (by its name) a key of its own on the display's keyboard, so that xdotool types
// it without remapping a key for the moment (which a busy program may read with the mapping
// before or after). Done before the program starts; false when the server does not hold it.
bool add_key_for(const std::string& display, const char* keysym_name);

// True when a window manager runs on the display (some client holds the root window's
// substructure redirection).
bool window_manager_running(const std::string& display);

// Where a window's own area is on the screen, its size, and whether something (a window
// manager's frame) stands between it and the root window; false when it cannot be read.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool framed = false;
    bool operator==(const WindowPlace&) const = default;
};
bool window_place(const std::string& display, unsigned long window, WindowPlace& place);

// The window's WM_CLASS (name and class) and its _NET_WM_ICON (width, height, then ARGB pixels
// row by row); false when they cannot be read.
bool window_class_and_icon(const std::string& display, unsigned long window, std::string& name,
                           std::string& class_name, std::vector<unsigned long>& icon);

// A window manager of the test's own, run in a thread, that makes windows full screen on request
// as EWMH managers do (defined at the end of the file): it lists _NET_WM_STATE_FULLSCREEN first
// among what it supports, maps and places windows as they ask, and on a _NET_WM_STATE request
// covers the display with the window, then gives the window its place back. Without Xlib it
// does not start.
class FullScreenManager {
  public:
    FullScreenManager() = default;
    FullScreenManager(const FullScreenManager&) = delete;
    FullScreenManager& operator=(const FullScreenManager&) = delete;
    ~FullScreenManager();
    // Takes over the display's window management; false when it cannot.
    bool start(const std::string& display);
    // The full-screen requests taken so far (on and off).
    int requests() const { return requests_; }

  private:
    void run(void* display);
    std::thread thread_;
    std::atomic<int> requests_{0};
    int stop_[2] = {-1, -1};  // a pipe: the thread ends once it is written to
};

#ifdef ORBISTO_TEST_HAVE_WINDOW
constexpr bool have_window_backend = true;
#else
constexpr bool have_window_backend = false;
#endif

bool have_program(const char* name) {
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A virtual X server on a display number of its own choosing.
class XServer {
  public:
    // The virtual display's size and depth, as Xvfb takes it.
    std::string screen = "1280x800x24";

    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            // Without autorepeat: xdotool presses and releases each key with a short pause
            // between, and on a loaded machine that pause can outlast the repeat delay, which
            // would give the program the key again (an extra letter, a second F2).
            // Without reset: by default the server starts afresh whenever its last client
            // leaves, which undoes a key given to a keysym before the program connects and
            // refuses connections for the moment it takes.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", "-r", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (poll(&p, 1, 200) <= 0) continue;
            char c;
            if (read(fds[0], &c, 1) != 1) break;
            if (c == '\n') break;
            number.push_back(c);
        }
        close(fds[0]);
        if (number.empty()) return false;
        display_ = ":" + number;
        return true;
    }
    ~XServer() { stop(); }
    // Ends the server (and with it every connection to it).
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// A program started with its standard output and error in files.
class Child {
  public:
    Child(const fs::path& binary, const fs::path& cwd,
          const std::vector<std::pair<std::string, std::optional<std::string>>>& env,
          std::vector<std::string> arguments = {})
        : out_(cwd / ("stdout-" + binary.filename().string() + ".txt")),
          err_(cwd / ("stderr-" + binary.filename().string() + ".txt")) {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(cwd.c_str()) != 0) _exit(126);
            for (const auto& [name, value] : env) {
                if (value)
                    setenv(name.c_str(), value->c_str(), 1);
                else
                    unsetenv(name.c_str());
            }
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            std::vector<char*> argv{const_cast<char*>(binary.c_str())};
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    std::string out() const { return read_file(out_); }
    std::string err() const { return read_file(err_); }

    // Waits until standard output holds `text`.
    bool wait_for_output(const std::string& text, std::chrono::seconds limit = 20s) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (out().find(text) != std::string::npos) return true;
            if (exited()) return out().find(text) != std::string::npos;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // The exit status, or -1 when the program did not end in time (or ended by a signal).
    int wait_exit(std::chrono::seconds limit = 20s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (exited()) break;
            std::this_thread::sleep_for(20ms);
        }
        if (!exited()) return -1;
        pid_ = -1;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    // True while the program runs.
    bool running() const { return !exited(); }
    // CPU seconds used so far (user and system), from /proc.
    double cpu_seconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t paren = text.rfind(')');
        if (paren == std::string::npos) return -1;
        std::istringstream fields(text.substr(paren + 2));
        std::string field;
        long long utime = 0, stime = 0;
        for (int i = 3; fields >> field; ++i) {
            if (i == 14) utime = std::stoll(field);
            if (i == 15) {
                stime = std::stoll(field);
                break;
            }
        }
        return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

  private:
    bool exited() const {
        if (pid_ <= 0) return true;
        if (done_) return true;
        if (waitpid(pid_, &status_, WNOHANG) == pid_) done_ = true;
        return done_;
    }

    pid_t pid_ = -1;
    fs::path out_, err_;
    mutable int status_ = 0;
    mutable bool done_ = false;
};

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!have_window_backend)
            GTEST_SKIP() << "built without the window backend (ORBISTO_WINDOW=OFF)";
        if (!have_program("Xvfb") || !have_program("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed (apt-get install xvfb xdotool); "
                            "the window backend is not tested";
        ASSERT_TRUE(x.start()) << "Xvfb did not start";
    }

    // The environment of a windowed run: this display, no sanitizer leak report from the X and
    // SDL libraries, settings in a folder of the test.
    std::vector<std::pair<std::string, std::optional<std::string>>> window_env() const {
        return {{"DISPLAY", x.display()},
                {"WAYLAND_DISPLAY", std::nullopt},
                {"SDL_VIDEODRIVER", std::nullopt},
                {"ORBISTO_VIDEO", "window"},
                {"ORBISTO_KEYS", std::nullopt},
                {"ASAN_OPTIONS", "detect_leaks=0"},
                {"TZ", "UTC"},
                {"ORBISTO_DAT_DIR", settings.path().string()},
                {"ORBISTO_SYS_DIR", ORBISTO_DATA_DIR}};
    }

    // Runs xdotool on the test's display; returns its standard output.
    std::string xdotool(const std::string& args) const {
        const std::string command =
            "DISPLAY=" + x.display() + " timeout 20 xdotool " + args + " 2>/dev/null";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return output;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        pclose(pipe);
        return output;
    }

    // The program's window, found by its title and given the keyboard.
    std::string find_window() const {
        std::string id = xdotool("search --sync --onlyvisible --name '^Orbisto$'");
        const std::size_t end = id.find('\n');
        if (end != std::string::npos) id.resize(end);
        if (!id.empty()) {
            xdotool("windowfocus --sync " + id);
            xdotool("mousemove --window " + id + " 20 20");
        }
        return id;
    }

    void keys(const std::string& names) const { xdotool("key --delay 40 " + names); }

    // True once the program's screen shows the text on one of its lines (normal font), as seen
    // in F12 pictures taken one after another: a picture shows what the program has drawn, so
    // the keys typed before it are taken. False after a generous limit, a failure.
    bool wait_for_screen(const std::string& text, std::chrono::seconds limit = 30s) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        auto fb = std::make_unique<Framebuffer>();
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : fs::directory_iterator(cwd.path()))
                if (entry.path().extension() == ".png") fs::remove(entry.path());
            keys("F12");
            fs::path shot;
            while (shot.empty() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(10ms);
                for (const auto& entry : fs::directory_iterator(cwd.path()))
                    if (entry.path().extension() == ".png") shot = entry.path();
            }
            GoldenPicture screen;
            if (shot.empty() || !read_png_picture(shot, screen) || screen.width != 640 ||
                screen.height != 200)
                continue;
            for (int y = 0; y < 200; ++y)
                for (int x_ = 0; x_ < 640; ++x_) fb->pixel[y][x_] = screen.at(x_, y) != 0 ? 1 : 0;
            for (int y = 0; y + 11 <= 200; ++y)
                if (read_screen_text(*fb, 0, y, 640, pal_font_normal).find(text) !=
                    std::string::npos)
                    return true;
        }
        return false;
    }
    void type(const std::string& text) const { xdotool("type --delay 40 '" + text + "'"); }

    // Waits until the window's place satisfies `wanted`; the last place seen either way.
    template <typename Wanted>
    WindowPlace wait_for_place(const std::string& id, Wanted wanted) const {
        WindowPlace place;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (window_place(x.display(), std::stoul(id), place) && wanted(place)) break;
            std::this_thread::sleep_for(20ms);
        }
        return place;
    }

    // Asks the window to close as a window manager would (WM_DELETE_WINDOW); without Xlib the
    // program is sent SIGTERM, which SDL turns into the same quit event.
    void close_window(const std::string& id, pid_t pid) const {
#ifdef ORBISTO_TEST_HAVE_X11
        ASSERT_TRUE(send_wm_delete(x.display(), std::stoul(id)));
        (void)pid;
#else
        (void)id;
        kill(pid, SIGTERM);
#endif
    }

    // The codes the probe printed ("key XXXX at MS").
    static std::vector<int> probe_keys(const std::string& out) {
        std::vector<int> codes;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            unsigned code = 0;
            if (std::sscanf(line.c_str(), "key %x", &code) == 1)
                codes.push_back(static_cast<int>(code));
        }
        return codes;
    }

    XServer x;
    TempDir cwd;
    TempDir settings;
};

int ch(char c) {
    return pal_key_for_char(static_cast<unsigned char>(c));
}

}  // namespace

TEST_F(WindowTest, ThePcKeyboardArrivesAsPalmtopKeyCodes) {
#ifdef ORBISTO_TEST_HAVE_X11
    ASSERT_TRUE(add_key_for(x.display(), "eacute"));
#endif
    Child probe(PAL_PROBE_BINARY, cwd.path(), window_env());
    ASSERT_TRUE(probe.wait_for_output("probe started")) << probe.err();
    const std::string id = find_window();
    ASSERT_FALSE(id.empty()) << "no window named Orbisto";

    keys(
        "F3 F9 Home End Prior Next Up Down Left Right Insert Delete Tab shift+Tab Return "
        "KP_Enter Escape BackSpace alt+w alt+P ctrl+a");
    type("aZ;? 5é");
    keys("KP_7 KP_1 KP_2 KP_1 F11 F11 F12 F10");
    EXPECT_EQ(probe.wait_exit(), 0) << probe.err();

    // clang-format off
    const std::vector<int> expected = {
        key_f3, key_f9, key_home, key_end, key_pgup, key_pgdn, key_up, key_down, key_left,
        key_right, key_ins, key_del, key_tab, key_shift_tab, key_enter, key_enter, key_esc,
        key_backspace, pal_key_for_alt_letter('w'), pal_key_for_alt_letter('p'), ch('\x01'),
        ch('a'), ch('Z'), ch(';'), ch('?'), ch(' '), ch('5'), ch('\x82'),  // é: 0x82
        ch('7'), ch('1'), ch('2'), ch('1'),  // the keypad, Num Lock on or off
        key_f10,
    };
    // clang-format on
    EXPECT_EQ(probe_keys(probe.out()), expected) << probe.out();

    // F12 left a picture of the screen in the current folder; F11 and F12 never reached the
    // program.
    // It is written whole under its own name: nothing else is left in the folder but the
    // probe's captured output.
    int pictures = 0, others = 0;
    for (const auto& entry : fs::directory_iterator(cwd.path()))
        if (entry.path().extension() == ".png")
            ++pictures;
        else if (entry.path().extension() != ".txt")
            ++others;
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(others, 0);
}

// Without ORBISTO_SCALE the window takes the largest whole scale (up to 4) at which it fits the
// display with room to spare and stays within three quarters of it both ways, and at least 1.
struct DefaultScaleCase {
    const char* display;  // Xvfb's screen
    int width, height;    // the window
};

class DefaultScaleTest : public WindowTest, public testing::WithParamInterface<DefaultScaleCase> {
  protected:
    void SetUp() override {
        x.screen = GetParam().display;
        WindowTest::SetUp();
    }
};

TEST_P(DefaultScaleTest, TheWindowTakesTheLargestScaleThatLeavesRoomBothWays) {
    Child probe(PAL_PROBE_BINARY, cwd.path(), window_env());
    ASSERT_TRUE(probe.wait_for_output("probe started")) << probe.err();
    const std::string id = find_window();
    ASSERT_FALSE(id.empty());
    const std::string geometry = xdotool("getwindowgeometry " + id);
    const std::string expected =
        std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    EXPECT_NE(geometry.find("Geometry: " + expected), std::string::npos) << geometry;
    keys("F10");
    EXPECT_EQ(probe.wait_exit(), 0) << probe.err();
}

// 1280 x 800: twice would not leave room across. 2560 x 600: three times would pass three
// quarters of the height. 2560 x 1440: three times is within three quarters both ways.
INSTANTIATE_TEST_SUITE_P(Displays, DefaultScaleTest,
                         testing::Values(DefaultScaleCase{"1280x800x24", 640, 200},
                                         DefaultScaleCase{"2560x600x24", 1280, 400},
                                         DefaultScaleCase{"2560x1440x24", 1920, 600}),
                         [](const testing::TestParamInfo<DefaultScaleCase>& shown) {
                             const std::string display = shown.param.display;
                             return "Display" + display.substr(0, display.rfind('x'));
                         });

TEST_F(WindowTest, PollingForAKeyWaitsInsteadOfSpinning) {
    Child probe(PAL_PROBE_BINARY, cwd.path(), window_env());
    ASSERT_TRUE(probe.wait_for_output("probe started")) << probe.err();
    const std::string id = find_window();
    ASSERT_FALSE(id.empty());

    keys("F2");  // the probe polls PalKeyWaiting until the next key
    ASSERT_TRUE(probe.wait_for_output("key 3C00")) << probe.out();
    // Two seconds of polling, the processor time measured over them.
    const double before = probe.cpu_seconds();
    std::this_thread::sleep_for(2s);
    const double used = probe.cpu_seconds() - before;
    keys("x F10");
    EXPECT_EQ(probe.wait_exit(), 0) << probe.err();

    // A busy loop would use the whole two seconds and poll millions of times; each empty poll
    // waits a few milliseconds for an event instead.
    EXPECT_LT(used, 0.5);
    int polls = -1;
    std::istringstream lines(probe.out());
    for (std::string line; std::getline(lines, line);)
        if (std::sscanf(line.c_str(), "polls %d", &polls) == 1) break;
    EXPECT_GT(polls, 10);
    EXPECT_LT(polls, 5000);
}

TEST_F(WindowTest, ClosingTheWindowGivesTheQuitKeyOverAndOver) {
    Child probe(PAL_PROBE_BINARY, cwd.path(), window_env());
    ASSERT_TRUE(probe.wait_for_output("probe started")) << probe.err();
    const std::string id = find_window();
    ASSERT_FALSE(id.empty());
    type("q");
    ASSERT_TRUE(probe.wait_for_output("key 1071"));
    close_window(id, probe.pid());
    EXPECT_EQ(probe.wait_exit(), 0) << probe.err();
    EXPECT_EQ(probe_keys(probe.out()), (std::vector<int>{ch('q'), key_f10}));
    EXPECT_NE(probe.out().find("bye"), std::string::npos);
}

// Without a display the user is told first what to do, then the program's own message; SDL's
// own warnings stay off the terminal.
TEST_F(WindowTest, WithoutADisplayTheGraphicsCannotStart) {
    auto env = window_env();
    env.push_back({"DISPLAY", std::nullopt});
    env.push_back({"WAYLAND_DISPLAY", std::nullopt});
    env.push_back({"XDG_RUNTIME_DIR", std::nullopt});
    Child probe(PAL_PROBE_BINARY, cwd.path(), env);
    EXPECT_EQ(probe.wait_exit(), 1);
    EXPECT_EQ(probe.err(),
              "orbisto: no display to open a window on: set DISPLAY or WAYLAND_DISPLAY, or run "
              "with --headless\n"
              "Fatal error: Init failed - CGAGRAPH not loaded ?\n");
}

// The window shows the screen in whole multiples, centred on the border colour, in the colours of
// the palette: after the first picture, after each change (of which only the changed part is
// drawn again) and after the window was made larger. Compared with the F12 picture of the screen.
// Without a window manager and under one (twm, when it is installed).
class WindowScalingTest : public WindowTest, public testing::WithParamInterface<bool> {
  protected:
    // With the parameter, starts twm and waits until it manages the display.
    void start_window_manager() {
        if (!GetParam()) return;
        if (!have_program("twm")) GTEST_SKIP() << "twm is not installed (apt-get install twm)";
        // New windows placed at once, not by hand.
        std::ofstream(cwd.path() / "twmrc") << "RandomPlacement\n";
        auto wm_env = window_env();
        wm_env.push_back({"ORBISTO_TWMRC", (cwd.path() / "twmrc").string()});
        // twm's default font set exists only in the C locale's fonts: in a UTF-8 locale it
        // gives up at once.
        wm_env.push_back({"LC_ALL", "C"});
        // On a loaded machine shared with other X servers twm has been seen unable to open a
        // display that had just said it was ready: it is started again then, a few times.
        std::string said;
        for (int attempt = 0; attempt < 5 && !window_manager_running(x.display()); ++attempt) {
            window_manager_.reset();
            window_manager_.emplace(
                "/bin/sh", cwd.path(), wm_env,
                std::vector<std::string>{"-c", "exec twm -f \"$ORBISTO_TWMRC\""});
            const auto deadline = std::chrono::steady_clock::now() + 30s;
            while (window_manager_->running() && !window_manager_running(x.display()) &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(20ms);
            said = window_manager_->err();
        }
        ASSERT_TRUE(window_manager_running(x.display())) << "twm did not start: " << said;
    }

    // The program's window once it is shown, and framed when a window manager runs.
    std::string find_managed_window() {
        const std::string id = find_window();
        if (id.empty() || !GetParam()) return id;
        WindowPlace place;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline &&
               !(window_place(x.display(), std::stoul(id), place) && place.framed))
            std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(place.framed) << "the window manager did not frame the window";
        // Framed, the window is found again and given the keyboard.
        return find_window();
    }

    std::optional<Child> window_manager_;
};

TEST_P(WindowScalingTest, TheWindowShowsTheScreenScaledAfterEveryChange) {
#ifndef ORBISTO_TEST_HAVE_X11
    GTEST_SKIP() << "reading the window needs Xlib";
#endif
    start_window_manager();
    if (IsSkipped() || HasFatalFailure()) return;
    auto env = window_env();
    env.push_back({"ORBISTO_SCALE", "2"});
    env.push_back({"ORBISTO_PALETTE", std::nullopt});
    Child probe(PAL_PROBE_BINARY, cwd.path(), env);
    ASSERT_TRUE(probe.wait_for_output("probe started")) << probe.err();
    const std::string id = find_managed_window();
    ASSERT_FALSE(id.empty());

    // The window against the screen's picture, taken with F12.
    int scale = 0, window_width = 0, window_height = 0;
    // The shot is taken after every key sent before it; the window shows the same picture once
    // it has caught up with them (and with a new size), which it is given up to ten seconds for.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const auto& entry : fs::directory_iterator(cwd.path()))
            if (entry.path().extension() == ".png") fs::remove(entry.path());
        keys("F12");
        fs::path shot;
        for (int i = 0; i < 100 && shot.empty(); ++i) {
            std::this_thread::sleep_for(20ms);
            for (const auto& entry : fs::directory_iterator(cwd.path()))
                if (entry.path().extension() == ".png") shot = entry.path();
        }
        ASSERT_FALSE(shot.empty()) << "F12 wrote no picture";
        GoldenPicture screen;
        ASSERT_TRUE(read_png_picture(shot, screen));
        ASSERT_EQ(screen.width, 640);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        int wrong = 0, width = 0, height = 0;
        std::string first;
        for (;;) {
            std::vector<uint32_t> shown;
            ASSERT_TRUE(read_window(x.display(), std::stoul(id), width, height, shown));
            scale = std::max(1, std::min(width / 640, height / 200));
            const int ox = (width - 640 * scale) / 2, oy = (height - 200 * scale) / 2;
            wrong = 0;
            for (int y = 0; y < height; ++y)
                for (int x_ = 0; x_ < width; ++x_) {
                    const int sx = x_ - ox, sy = y - oy;
                    uint32_t expected = 0x404840;  // the border
                    if (sx >= 0 && sy >= 0 && sx < 640 * scale && sy < 200 * scale)
                        expected = screen.at(sx / scale, sy / scale) != 0 ? 0x1E2830 : 0xC8D2B4;
                    if (shown[static_cast<std::size_t>(y) * width + x_] == expected) continue;
                    if (wrong++ == 0) first = std::to_string(x_) + ", " + std::to_string(y);
                }
            if (wrong == 0 || std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(20ms);
        }
        window_width = width;
        window_height = height;
        EXPECT_EQ(wrong, 0) << "first at (" << first << ") of a " << width << " x " << height
                            << " window";
    };

    check("the first picture");
    EXPECT_EQ(scale, 2);
    type("Hello");  // drawn at row 40, one glyph after another
    check("after typing");
    type("W");
    check("after one more glyph");
    xdotool("windowsize --sync " + id + " 1280 500");
    check("larger, with a border above and below");
    const WindowPlace windowed =
        wait_for_place(id, [](const WindowPlace& p) { return p.width == 1280 && p.height == 500; });
    // Full screen: the whole picture, scaled and centred, the window's own area over the whole
    // display (a window manager's title bar off it); a second F11 gives the window back, whole
    // and where it was, however often it is toggled.
    const auto covers_display = [](const WindowPlace& p) {
        return p.x == 0 && p.y == 0 && p.width == 1280 && p.height == 800;
    };
    for (int toggle = 0; toggle < 3; ++toggle) {
        SCOPED_TRACE("toggle " + std::to_string(toggle + 1));
        keys("F11");
        const WindowPlace full = wait_for_place(id, covers_display);
        EXPECT_TRUE(covers_display(full))
            << "at " << full.x << ", " << full.y << ", " << full.width << " x " << full.height;
        check("full screen");
        EXPECT_EQ(window_width, 1280);  // the whole virtual display
        EXPECT_EQ(window_height, 800);
        EXPECT_EQ(scale, 2);
        keys("F11");
        const WindowPlace back =
            wait_for_place(id, [&windowed](const WindowPlace& p) { return p == windowed; });
        EXPECT_TRUE(back == windowed)
            << "back at " << back.x << ", " << back.y << ", " << back.width << " x " << back.height
            << ", not at " << windowed.x << ", " << windowed.y;
        check("back from full screen");
        EXPECT_EQ(window_width, 1280);
        EXPECT_EQ(window_height, 500);
    }
    keys("F10");
    EXPECT_EQ(probe.wait_exit(), 0) << probe.err();
}

// Under a window manager that does full screen itself, F11 asks it to (and the window then covers
// the display), and a second F11 asks it to give the window back where it was.
TEST_F(WindowTest, F11AsksAWindowManagerThatDoesFullScreenToDoIt) {
#ifndef ORBISTO_TEST_HAVE_X11
    GTEST_SKIP() << "the window manager of the test needs Xlib";
#endif
    FullScreenManager manager;
    ASSERT_TRUE(manager.start(x.display()));
    auto env = window_env();
    env.push_back({"ORBISTO_SCALE", "2"});
    Child probe(PAL_PROBE_BINARY, cwd.path(), env);
    ASSERT_TRUE(probe.wait_for_output("probe started")) << probe.err();
    const std::string id = find_window();
    ASSERT_FALSE(id.empty());

    // The window's place once it is as wanted and the manager has taken `requests` requests.
    const auto with_requests = [&manager](int requests, auto wanted) {
        return [&manager, requests, wanted](const WindowPlace& p) {
            return manager.requests() == requests && wanted(p);
        };
    };
    const auto said = [&manager](const WindowPlace& p) {
        return std::to_string(manager.requests()) + " requests; at " + std::to_string(p.x) + ", " +
               std::to_string(p.y) + ", " + std::to_string(p.width) + " x " +
               std::to_string(p.height);
    };
    const auto shown =
        with_requests(0, [](const WindowPlace& p) { return p.width == 1280 && p.height == 400; });
    const WindowPlace windowed = wait_for_place(id, shown);
    ASSERT_TRUE(shown(windowed)) << said(windowed);
    for (int toggle = 0; toggle < 2; ++toggle) {
        SCOPED_TRACE("toggle " + std::to_string(toggle + 1));
        keys("F11");
        const auto full = with_requests(2 * toggle + 1, [](const WindowPlace& p) {
            return p.x == 0 && p.y == 0 && p.width == 1280 && p.height == 800;
        });
        const WindowPlace at_full = wait_for_place(id, full);
        EXPECT_TRUE(full(at_full)) << said(at_full);
        keys("F11");
        const auto back = with_requests(
            2 * toggle + 2, [&windowed](const WindowPlace& p) { return p == windowed; });
        const WindowPlace at_back = wait_for_place(id, back);
        EXPECT_TRUE(back(at_back)) << said(at_back);
    }
    keys("F10");
    EXPECT_EQ(probe.wait_exit(), 0) << probe.err();
}

// On a desktop the window carries the desktop entry's id as its class, so that a dock finds the
// entry, and the shipped icon (each pixel of the 32 x 32 design 2 x 2, as the 64 x 64 file).
TEST_P(WindowScalingTest, TheWindowCarriesTheDesktopIdAndTheShippedIcon) {
#ifndef ORBISTO_TEST_HAVE_X11
    GTEST_SKIP() << "reading the window needs Xlib";
#endif
    start_window_manager();
    if (IsSkipped() || HasFatalFailure()) return;
    Child probe(PAL_PROBE_BINARY, cwd.path(), window_env());
    ASSERT_TRUE(probe.wait_for_output("probe started")) << probe.err();
    const std::string id = find_managed_window();
    ASSERT_FALSE(id.empty());
    std::string name, class_name;
    std::vector<unsigned long> icon;
    ASSERT_TRUE(window_class_and_icon(x.display(), std::stoul(id), name, class_name, icon));
    EXPECT_EQ(name, "org.orbisto.Orbisto");
    EXPECT_EQ(class_name, "org.orbisto.Orbisto");

    GoldenPicture shipped;
    ASSERT_TRUE(
        read_png_picture(fs::path(ORBISTO_DATA_DIR) / "desktop/icons/64x64/orbisto.png", shipped));
    ASSERT_GE(icon.size(), 2u) << "no _NET_WM_ICON";
    ASSERT_EQ(icon[0], 64u);
    ASSERT_EQ(icon[1], 64u);
    ASSERT_EQ(icon.size(), 2u + 64u * 64u);
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x_ = 0; x_ < 64; ++x_) {
            const unsigned long argb =
                icon[2 + static_cast<std::size_t>(y) * 64 + x_] & 0xFFFFFFFFul;
            if (argb != (shipped.at(x_, y) != 0 ? 0xFF1E2830ul : 0xFFC8D2B4ul)) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "pixels of the icon unlike the shipped one";
    keys("F10");
    EXPECT_EQ(probe.wait_exit(), 0) << probe.err();
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowScalingTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "WithAWindowManager"
                                                            : "WithoutAWindowManager");
                         });

// The program itself, in a window: F10 in list mode quits with the typed tolerance saved, and
// closing the window from inside the Sun Info dialog does the same.
class ProgramWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        if (!fs::exists(ORBISTO_BINARY)) GTEST_SKIP() << "the orbisto binary is not built";
        for (const char* name : {"world.map", "world.pcx"})
            fs::copy_file(fs::path(ORBISTO_DATA_DIR) / name, cwd.path() / name);
    }
    std::string saved_settings() const { return read_file(settings.path() / "orbisto.env"); }
};

TEST_F(ProgramWindowTest, F10InListModeQuitsWithTheSettingsSaved) {
    Child program(ORBISTO_BINARY, cwd.path(), window_env());
    ASSERT_TRUE(program.wait_for_output("Standard cities:")) << program.err();
    const std::string id = find_window();
    ASSERT_FALSE(id.empty());
    keys("F8 Tab Tab BackSpace BackSpace");
    type("75");
    keys("F10");
    EXPECT_EQ(program.wait_exit(), 0) << program.err();
    EXPECT_EQ(saved_settings().rfind("1 75 world", 0), 0u) << saved_settings();
}

TEST_F(ProgramWindowTest, ClosingTheWindowInTheSunInfoDialogEndsTheProgramNormally) {
    Child program(ORBISTO_BINARY, cwd.path(), window_env());
    ASSERT_TRUE(program.wait_for_output("Standard cities:")) << program.err();
    const std::string id = find_window();
    ASSERT_FALSE(id.empty());
    keys("F8 Tab Tab BackSpace BackSpace");
    type("33");
    keys("shift+Tab shift+Tab F7");
    ASSERT_TRUE(wait_for_screen("Current Position")) << "no Sun Info dialog";
    close_window(id, program.pid());
    EXPECT_EQ(program.wait_exit(), 0) << program.err();
    EXPECT_EQ(saved_settings().rfind("1 33 world", 0), 0u) << saved_settings();
}

// A hang-up, SIGTERM or SIGINT ends the program the normal way too, with the settings saved.
TEST_F(ProgramWindowTest, HangUpTermAndInterruptEndTheProgramNormally) {
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        std::filesystem::remove(settings.path() / "orbisto.env");
        Child program(ORBISTO_BINARY, cwd.path(), window_env());
        ASSERT_TRUE(program.wait_for_output("Standard cities:")) << program.err();
        ASSERT_FALSE(find_window().empty());
        keys("F8 Tab Tab BackSpace BackSpace");
        type("44");
        keys("shift+Tab shift+Tab");
        ASSERT_TRUE(wait_for_screen("Delta: 44")) << "the tolerance was not taken";
        kill(program.pid(), signal);
        EXPECT_EQ(program.wait_exit(), 0) << signal << ": " << program.err();
        EXPECT_EQ(saved_settings().rfind("1 44 world", 0), 0u)
            << signal << ": " << saved_settings();
    }
}

TEST_F(ProgramWindowTest, ClosingTheWindowInTheMapNameDialogEndsTheProgramNormally) {
    Child program(ORBISTO_BINARY, cwd.path(), window_env());
    ASSERT_TRUE(program.wait_for_output("Standard cities:")) << program.err();
    const std::string id = find_window();
    ASSERT_FALSE(id.empty());
    keys("F6");  // the Map Name dialog leaves only on Enter or Esc
    type("eur");
    ASSERT_TRUE(wait_for_screen("eur")) << "no Map Name dialog with its text";
    close_window(id, program.pid());
    EXPECT_EQ(program.wait_exit(), 0) << program.err();
    EXPECT_EQ(saved_settings().rfind("1 50 world", 0), 0u) << saved_settings();
}

// A window that can no longer be shown: closed by another client (destroyed), its client killed
// by the server, or the server itself gone. The settings of the moment are saved and the program
// ends with status 0, at once, even from inside the Sun Info dialog (which polls for keys).
enum class Loss { window_destroyed, client_killed, server_gone };

struct LossCase {
    const char* name;
    Loss loss;
    const char* err;
};

std::ostream& operator<<(std::ostream& out, const LossCase& c) {
    return out << c.name;
}

class LosingTheWindow : public ProgramWindowTest, public testing::WithParamInterface<LossCase> {};

TEST_P(LosingTheWindow, SavesTheSettingsOfTheMomentAndEndsWithStatusZero) {
    const LossCase& c = GetParam();
    Child program(ORBISTO_BINARY, cwd.path(), window_env());
    ASSERT_TRUE(program.wait_for_output("Standard cities:")) << program.err();
    const std::string id = find_window();
    ASSERT_FALSE(id.empty());
    keys("F8 Tab Tab BackSpace BackSpace");
    type("55");
    keys("shift+Tab shift+Tab");
    ASSERT_TRUE(wait_for_screen("Delta: 55")) << "the tolerance was not taken";
    keys("F7");
    ASSERT_TRUE(wait_for_screen("Current Position")) << "no Sun Info dialog";
    switch (c.loss) {
        case Loss::window_destroyed:
            xdotool("windowclose " + id);
            break;
        case Loss::client_killed:
            xdotool("windowkill " + id);
            break;
        case Loss::server_gone:
            x.stop();
            break;
    }
    // A hang (a loop on the dead connection) shows as no exit within the generous limit.
    EXPECT_EQ(program.wait_exit(60s), 0) << program.err();
    EXPECT_EQ(program.err(), c.err);
    EXPECT_EQ(saved_settings(), "1 55 world");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LosingTheWindow,
    testing::Values(LossCase{"WindowDestroyed", Loss::window_destroyed, ""},
                    LossCase{"ClientKilled", Loss::client_killed,
                             "orbisto: the connection to the display is lost\n"},
                    LossCase{"ServerGone", Loss::server_gone,
                             "orbisto: the connection to the display is lost\n"}),
    [](const testing::TestParamInfo<LossCase>& param) { return std::string(param.param.name); });

// The pointer in the window: a trip made only by clicking and turning the wheel, at 2x and 3x and
// in full screen, gives the screen and the settings that the same pointer tokens give headless.
struct PointerStep {
    const char* kind;  // "click" or "wheel" (one row down)
    int x, y;          // the screen pixel
};

// Map mode's List, the fifth Cities row, From, three rows down, To/Add, WayPts, the third way
// point, Map, a pixel of the map.
const PointerStep window_trip[] = {
    {"click", 470, 195}, {"click", 50, 122},  {"click", 30, 195}, {"wheel", 90, 100},
    {"wheel", 90, 100},  {"wheel", 90, 100},  {"click", 94, 195}, {"click", 250, 195},
    {"click", 250, 100}, {"click", 470, 195}, {"click", 300, 80},
};

enum class WindowSize { twice, three_times, full_screen };

class PointerWindowTest : public ProgramWindowTest, public testing::WithParamInterface<WindowSize> {
  protected:
    void SetUp() override {
        // Room for a window three times the screen.
        x.screen = "2048x1024x24";
        ProgramWindowTest::SetUp();
    }
};

TEST_P(PointerWindowTest, ATripByPointingDoesWhatTheHeadlessTokensDo) {
#ifndef ORBISTO_TEST_HAVE_X11
    GTEST_SKIP() << "reading the window needs Xlib";
#endif
    // Headless first: the screen and settings to expect.
    TempDir headless;
    std::string script;
    for (const PointerStep& s : window_trip)
        script += std::string(s.kind) + " " + std::to_string(s.x) + " " + std::to_string(s.y) +
                  (std::string(s.kind) == "wheel" ? " 1\n" : "\n");
    const std::string shot = (headless / "expected.png").string();
    RunOptions options;
    options.keys = script + "shot " + shot + "\nclick 620 195\n";
    options.env = {{"ORBISTO_DAT_DIR", headless.path().string()}};
    const RunResult expected_run = run_orbisto(options);
    ASSERT_EQ(expected_run.status, 0) << expected_run.err;
    GoldenPicture expected;
    ASSERT_TRUE(read_png_picture(shot, expected));
    const std::string expected_settings = read_file(headless / "orbisto.env");
    ASSERT_FALSE(expected_settings.empty());

    auto env = window_env();
    env.push_back({"ORBISTO_SCALE", GetParam() == WindowSize::three_times ? "3" : "2"});
    env.push_back({"ORBISTO_PALETTE", std::nullopt});
    Child program(ORBISTO_BINARY, cwd.path(), env);
    ASSERT_TRUE(program.wait_for_output("Standard cities:")) << program.err();
    const std::string id = find_window();
    ASSERT_FALSE(id.empty());
    const unsigned long window = std::stoul(id);

    // The window's size, once it is what the test asked for.
    int width = 0, height = 0;
    std::vector<uint32_t> shown;
    auto size_is = [&](int w, int h) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (read_window(x.display(), window, width, height, shown) && width == w && height == h)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    };
    if (GetParam() == WindowSize::full_screen) {
        keys("F11");
        ASSERT_TRUE(size_is(2048, 1024)) << width << " x " << height;
    } else {
        const int s = GetParam() == WindowSize::three_times ? 3 : 2;
        ASSERT_TRUE(size_is(640 * s, 200 * s)) << width << " x " << height;
    }
    const int scale = std::max(1, std::min(width / 640, height / 200));
    const int ox = (width - 640 * scale) / 2, oy = (height - 200 * scale) / 2;
    // The middle of the screen pixel in the window.
    auto at = [&](int sx, int sy) {
        return std::to_string(ox + sx * scale + scale / 2) + " " +
               std::to_string(oy + sy * scale + scale / 2);
    };
    for (const PointerStep& s : window_trip) {
        xdotool("mousemove --window " + id + " " + at(s.x, s.y));
        xdotool(std::string("click ") + (std::string(s.kind) == "wheel" ? "5" : "1"));
    }

    // Waits until the window shows the expected screen (below the title bar, whose clock is the
    // real one here); the route markers blink, so the phase of the headless shot comes round.
    int wrong = -1;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (wrong != 0 && std::chrono::steady_clock::now() < deadline) {
        if (!read_window(x.display(), window, width, height, shown)) continue;
        wrong = 0;
        for (int sy = 10; sy < 200 && wrong == 0; ++sy)
            for (int sx = 0; sx < 640; ++sx) {
                const uint32_t want = expected.at(sx, sy) != 0 ? 0x1E2830 : 0xC8D2B4;
                const std::size_t i = static_cast<std::size_t>(oy + sy * scale) * width +
                                      static_cast<std::size_t>(ox + sx * scale);
                if (shown[i] != want) {
                    ++wrong;
                    break;
                }
            }
        if (wrong != 0) std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(wrong, 0) << "the window never showed the headless screen";

    // Quit from the key bar: the settings are the headless run's.
    xdotool("mousemove --window " + id + " " + at(620, 195));
    xdotool("click 1");
    EXPECT_EQ(program.wait_exit(), 0) << program.err();
    EXPECT_EQ(saved_settings(), expected_settings);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PointerWindowTest,
                         testing::Values(WindowSize::twice, WindowSize::three_times,
                                         WindowSize::full_screen),
                         [](const testing::TestParamInfo<WindowSize>& param) {
                             return std::string(param.param == WindowSize::twice ? "Twice"
                                                : param.param == WindowSize::three_times
                                                    ? "ThreeTimes"
                                                    : "FullScreen");
                         });

// Day and night in the window against the headless program's shot of the same moment: the map
// rows (the title bar's clock aside) pixel for pixel. The window runs on the real clock, so the
// headless shot is taken for the moment the window shows, until the two agree or time runs out.
TEST_F(ProgramWindowTest, DayAndNightShowTheHeadlessProgramsPixels) {
#ifndef ORBISTO_TEST_HAVE_X11
    GTEST_SKIP() << "reading the window needs Xlib";
#endif
    auto env = window_env();
    env.push_back({"ORBISTO_DAYLIGHT", "1"});
    env.push_back({"ORBISTO_PALETTE", std::nullopt});
    env.push_back({"ORBISTO_SCALE", "1"});
    Child program(ORBISTO_BINARY, cwd.path(), env);
    ASSERT_TRUE(program.wait_for_output("Standard cities:")) << program.err();
    const std::string id = find_window();
    ASSERT_FALSE(id.empty());

    // The headless shot of a clock second, with day and night, read back.
    auto headless_at = [&](std::time_t when, GoldenPicture& picture) {
        std::tm utc{};
        gmtime_r(&when, &utc);
        char clock[32];
        std::strftime(clock, sizeof clock, "%Y-%m-%d %H:%M:%S", &utc);
        TempDir out;
        RunOptions options;
        options.keys = "shot " + (out.path() / "shot.png").string() + " F10";
        options.env = {{"ORBISTO_CLOCK", clock}, {"ORBISTO_DAYLIGHT", "1"}};
        const RunResult r = run_orbisto(options);
        return r.status == 0 && read_png_picture(out.path() / "shot.png", picture);
    };
    auto wrong_pixels = [&](const GoldenPicture& screen, const std::vector<uint32_t>& shown,
                            int width, int height) {
        const int scale = std::max(1, std::min(width / 640, height / 200));
        const int ox = (width - 640 * scale) / 2, oy = (height - 200 * scale) / 2;
        long wrong = 0;
        for (int y = 10 * scale; y < 179 * scale; ++y)
            for (int x_ = 0; x_ < 640 * scale; ++x_) {
                const uint32_t expected =
                    screen.at(x_ / scale, y / scale) != 0 ? 0x1E2830 : 0xC8D2B4;
                const int wx = x_ + ox, wy = y + oy;
                if (wx < 0 || wy < 0 || wx >= width || wy >= height ||
                    shown[static_cast<std::size_t>(wy) * width + wx] != expected)
                    ++wrong;
            }
        return wrong;
    };

    long wrong = -1;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (wrong != 0 && std::chrono::steady_clock::now() < deadline) {
        const std::time_t before = std::time(nullptr);
        int width = 0, height = 0;
        std::vector<uint32_t> shown;
        ASSERT_TRUE(read_window(x.display(), std::stoul(id), width, height, shown));
        const std::time_t after = std::time(nullptr);
        // The window showed a moment from before to after the reading.
        for (const std::time_t when : {before, after}) {
            GoldenPicture screen;
            ASSERT_TRUE(headless_at(when, screen));
            wrong = wrong_pixels(screen, shown, width, height);
            if (wrong == 0) break;
        }
        if (wrong != 0) std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(wrong, 0) << "pixels of the map rows that differ from the headless shot";
    keys("F10");
    EXPECT_EQ(program.wait_exit(), 0) << program.err();
}

#ifdef ORBISTO_TEST_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

bool send_wm_delete(const std::string& display_name, unsigned long window) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return sent != 0;
}

int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

bool read_window(const std::string& display_name, unsigned long window, int& width, int& height,
                 std::vector<uint32_t>& pixels) {
    // A window reaching past the screen cannot be read: no image then, rather than Xlib's exit.
    XSetErrorHandler(ignore_x_error);
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return false;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, static_cast<Window>(window), &attributes);
    // Read from the root window at the window's place: the window's own visual may not allow it.
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, static_cast<Window>(window), DefaultRootWindow(display), 0, 0,
                          &x, &y, &child);
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y,
                              static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        width = attributes.width;
        height = attributes.height;
        pixels.resize(static_cast<std::size_t>(width) * height);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                pixels[static_cast<std::size_t>(row) * width + column] =
                    static_cast<uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return image != nullptr;
}

bool add_key_for(const std::string& display_name, const char* keysym_name) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return false;
    KeySym keysym = XStringToKeysym(keysym_name);
    int first = 0, last = 0, per_key = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* map =
        XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &per_key);
    int spare = -1;
    for (int code = last; code >= first && spare < 0 && map != nullptr; --code) {
        bool empty = true;
        for (int i = 0; i < per_key; ++i)
            if (map[(code - first) * per_key + i] != NoSymbol) empty = false;
        if (empty) spare = code;
    }
    if (map != nullptr) XFree(map);
    if (keysym != NoSymbol && spare >= 0) XChangeKeyboardMapping(display, spare, 1, &keysym, 1);
    XCloseDisplay(display);
    if (keysym == NoSymbol || spare < 0) return false;
    // Read back over a new connection: the key must outlast the connection that gave it (a
    // server that resets when its last client leaves loses it), and Xlib's own copy of the map
    // would be the one from before.
    display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return false;
    KeySym* now = XGetKeyboardMapping(display, static_cast<KeyCode>(spare), 1, &per_key);
    const bool done = now != nullptr && per_key > 0 && now[0] == keysym;
    if (now != nullptr) XFree(now);
    XCloseDisplay(display);
    return done;
}

bool window_manager_running(const std::string& display_name) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return false;
    // Read, not tried: taking the redirection to see whether it is free would keep a window
    // manager that starts at that moment from getting it.
    XWindowAttributes root{};
    const bool read = XGetWindowAttributes(display, DefaultRootWindow(display), &root) != 0;
    XCloseDisplay(display);
    return read && (root.all_event_masks & SubstructureRedirectMask) != 0;
}

bool window_place(const std::string& display_name, unsigned long window, WindowPlace& place) {
    XSetErrorHandler(ignore_x_error);
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return false;
    const Window own = static_cast<Window>(window);
    XWindowAttributes attributes;
    Window root = 0, parent = 0, child = 0;
    Window* children = nullptr;
    unsigned count = 0;
    bool ok = XGetWindowAttributes(display, own, &attributes) != 0 &&
              XTranslateCoordinates(display, own, DefaultRootWindow(display), 0, 0, &place.x,
                                    &place.y, &child) != 0 &&
              XQueryTree(display, own, &root, &parent, &children, &count) != 0;
    if (children != nullptr) XFree(children);
    if (ok) {
        place.width = attributes.width;
        place.height = attributes.height;
        place.framed = parent != root;
    }
    XCloseDisplay(display);
    return ok;
}

bool window_class_and_icon(const std::string& display_name, unsigned long window, std::string& name,
                           std::string& class_name, std::vector<unsigned long>& icon) {
    XSetErrorHandler(ignore_x_error);
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return false;
    const Window own = static_cast<Window>(window);
    XClassHint hint{};
    const bool have_class = XGetClassHint(display, own, &hint) != 0;
    if (have_class) {
        name = hint.res_name != nullptr ? hint.res_name : "";
        class_name = hint.res_class != nullptr ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom net_wm_icon = XInternAtom(display, "_NET_WM_ICON", False);
    icon.clear();
    if (XGetWindowProperty(display, own, net_wm_icon, 0, 1 << 20, False, AnyPropertyType, &type,
                           &format, &items, &after, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        icon.assign(values, values + items);
    }
    if (data != nullptr) XFree(data);
    XCloseDisplay(display);
    return have_class;
}

FullScreenManager::~FullScreenManager() {
    if (thread_.joinable()) {
        const char stop = 1;
        if (write(stop_[1], &stop, 1) != 1) std::abort();  // the thread would never end
        thread_.join();
    }
    for (const int fd : stop_)
        if (fd >= 0) close(fd);
}

bool FullScreenManager::start(const std::string& display_name) {
    XSetErrorHandler(ignore_x_error);  // a window gone meanwhile is no reason to end
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return false;
    if (pipe(stop_) != 0) {
        XCloseDisplay(display);
        return false;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    Atom supported[] = {XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
                        XInternAtom(display, "_NET_WM_STATE", False)};
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(supported), 2);
    XSync(display, False);
    thread_ = std::thread([this, display] { run(display); });
    return true;
}

void FullScreenManager::run(void* connection) {
    auto* display = static_cast<Display*>(connection);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    // The place of each window made full screen, given back when it leaves full screen.
    struct Place {
        Window window;
        int x, y;
        unsigned width, height;
    };
    std::vector<Place> full;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapRequest) {
                XMapWindow(display, event.xmaprequest.window);
            } else if (event.type == ConfigureRequest) {
                const XConfigureRequestEvent& asked = event.xconfigurerequest;
                XWindowChanges changes{
                    asked.x,     asked.y,     asked.width, asked.height, asked.border_width,
                    asked.above, asked.detail};
                XConfigureWindow(display, asked.window, static_cast<unsigned>(asked.value_mask),
                                 &changes);
            } else if (event.type == ClientMessage && event.xclient.message_type == state &&
                       (static_cast<Atom>(event.xclient.data.l[1]) == full_screen ||
                        static_cast<Atom>(event.xclient.data.l[2]) == full_screen)) {
                const Window window = event.xclient.window;
                auto was = std::find_if(full.begin(), full.end(),
                                        [window](const Place& p) { return p.window == window; });
                const long action = event.xclient.data.l[0];  // 0 off, 1 on, 2 the other way
                const bool on = action == 1 || (action == 2 && was == full.end());
                if (on && was == full.end()) {
                    Window root;
                    Place place{window, 0, 0, 0, 0};
                    unsigned border = 0, depth = 0;
                    XGetGeometry(display, window, &root, &place.x, &place.y, &place.width,
                                 &place.height, &border, &depth);
                    full.push_back(place);
                    XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height));
                    Atom now[] = {full_screen};
                    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(now), 1);
                } else if (!on && was != full.end()) {
                    XMoveResizeWindow(display, window, was->x, was->y, was->width, was->height);
                    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, nullptr,
                                    0);
                    full.erase(was);
                }
                ++requests_;
            }
        }
        XFlush(display);
        pollfd wait[2] = {{ConnectionNumber(display), POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(wait, 2, -1) < 0 && errno != EINTR) break;
        if ((wait[1].revents & POLLIN) != 0) break;
    }
    XCloseDisplay(display);
}

}  // namespace
#else
namespace {
bool add_key_for(const std::string&, const char*) {
    return false;
}
bool window_manager_running(const std::string&) {
    return false;
}
bool window_place(const std::string&, unsigned long, WindowPlace&) {
    return false;
}
bool window_class_and_icon(const std::string&, unsigned long, std::string&, std::string&,
                           std::vector<unsigned long>&) {
    return false;
}
bool send_wm_delete(const std::string&, unsigned long) {
    return false;
}
bool read_window(const std::string&, unsigned long, int&, int&, std::vector<uint32_t>&) {
    return false;
}
FullScreenManager::~FullScreenManager() = default;
bool FullScreenManager::start(const std::string&) {
    return false;
}
void FullScreenManager::run(void*) {}
}  // namespace
#endif
