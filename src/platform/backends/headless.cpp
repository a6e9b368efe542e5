#include "platform/backends/headless.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/formats/png_shot.h"
#include "platform/host/fatal.h"
#include "platform/host/host_files.h"
#include "platform/host/keycodes.h"
#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "platform/scripting/screen_reader.h"

namespace {

// Set by SIGTERM, SIGHUP or SIGINT: the program is to end the normal way at its next key.
volatile std::sig_atomic_t ending_signal = 0;

void note_ending_signal(int) {
    ending_signal = 1;
}

// Interrupted calls go on (a read-out that waits on a FIFO keeps waiting); the signal is acted on
// when the program next asks for a key.
void end_normally_on_signals() {
    struct sigaction action {};
    action.sa_handler = note_ending_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

}  // namespace

HeadlessBackend::HeadlessBackend(KeyScript script, int64_t start_ms, std::string readout_path)
    : script_(std::move(script)), now_ms_(start_ms), readout_path_(std::move(readout_path)) {}

bool HeadlessBackend::open(const Framebuffer& fb) {
    fb_ = &fb;
    return true;
}

void HeadlessBackend::close() {}

void HeadlessBackend::present(const Framebuffer&) {}

void HeadlessBackend::script_ended() {
    exit_with_message(3, "orbisto: key script ended\n");
}

void HeadlessBackend::write_readout(const std::string& line) {
    if (readout_path_.empty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        return;
    }
    if (!append_readout(line) && !readout_failed_) {
        // Said once; the run goes on and ends with the status of a failed read-out.
        readout_failed_ = true;
        std::fflush(stdout);
        std::fprintf(stderr, "orbisto: %s: cannot write the read-out: %s\n", readout_path_.c_str(),
                     std::strerror(errno));
        std::fflush(stderr);
        note_run_failure(readout_failed_status);
    }
}

// Appends one line to the read-out file, whole or not at all: a file this call created is removed
// again and a regular file cut back to its old length when the line cannot be written.
bool HeadlessBackend::append_readout(const std::string& line) {
    const char* path = readout_path_.c_str();
    bool created = false;
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        created = fd >= 0;
    }
    if (fd < 0) return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const std::string text = line + "\n";
    std::size_t done = 0;
    errno = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done == text.size()) return ::close(fd) == 0;
    const int error = errno != 0 ? errno : EIO;
    if (created) {
        ::unlink(path);
    } else if (regular) {
        // Cut back to the old length; should that fail too, the line's start stays.
        const int cut = ::ftruncate(fd, info.st_size);
        (void)cut;
    }
    ::close(fd);
    errno = error;
    return false;
}

bool HeadlessBackend::prepare(bool block) {
    if (ending_signal != 0) return true;  // the quit keys are ready at once
    while (next_ < script_.steps.size()) {
        const KeyScriptStep& step = script_.steps[next_];
        switch (step.kind) {
            case KeyScriptStep::Kind::key:
            case KeyScriptStep::Kind::press:
            case KeyScriptStep::Kind::move:
            case KeyScriptStep::Kind::release:
            case KeyScriptStep::Kind::wheel:
                return true;
            case KeyScriptStep::Kind::text:
                if (text_pos_ < step.length) return true;
                text_pos_ = 0;
                break;
            case KeyScriptStep::Kind::wait:
                if (!waiting_) {
                    waiting_ = true;
                    wait_until_ = now_ms_ + step.ms;
                }
                if (now_ms_ < wait_until_) {
                    if (!block) return false;
                    now_ms_ = wait_until_;
                }
                waiting_ = false;
                break;
            case KeyScriptStep::Kind::shot: {
                const std::string file(key_script_text(script_, step));
                if (fb_ == nullptr || !pal_write_png(file, *fb_))
                    std::fprintf(stderr, "orbisto: shot: cannot write %s: %s\n", file.c_str(),
                                 host_write_reason(errno));
            } break;
            case KeyScriptStep::Kind::read:
                if (fb_ != nullptr)
                    write_readout(read_screen_text(*fb_, step.x, step.y, step.w, step.font));
                break;
        }
        ++next_;
    }
    script_ended();
}

bool HeadlessBackend::key_waiting() {
    if (prepare(false)) return true;
    now_ms_ += 1;  // a poll that finds no key takes a millisecond of clock time
    return false;
}

int HeadlessBackend::get_key() {
    for (;;) {
        const PalInput input = get_input();
        if (input.kind == PalInput::Kind::key) return input.key;
    }
}

PalInput HeadlessBackend::get_input() {
    prepare(true);
    if (ending_signal != 0) {
        // F10 ends both modes and every dialog that reports it; the Map Name dialog reports
        // only Enter and Esc, so after three F10 one Esc follows.
        PalInput quit;
        quit.key = quit_keys_ % 4 == 3 ? key_esc : key_f10;
        ++quit_keys_;
        return quit;
    }
    const KeyScriptStep& step = script_.steps[next_];
    PalInput input;
    switch (step.kind) {
        case KeyScriptStep::Kind::text: {
            const unsigned char c =
                static_cast<unsigned char>(script_.text[step.offset + text_pos_++]);
            if (text_pos_ >= step.length) {
                text_pos_ = 0;
                ++next_;
            }
            input.key = pal_key_for_char(c);
            return input;
        }
        case KeyScriptStep::Kind::press:
            input.kind = PalInput::Kind::press;
            break;
        case KeyScriptStep::Kind::move:
            input.kind = PalInput::Kind::move;
            break;
        case KeyScriptStep::Kind::release:
            input.kind = PalInput::Kind::release;
            break;
        case KeyScriptStep::Kind::wheel:
            input.kind = PalInput::Kind::wheel;
            input.rows = step.code;
            break;
        default:
            input.key = step.code;
            break;
    }
    input.x = step.x;
    input.y = step.y;
    ++next_;
    return input;
}

std::size_t HeadlessBackend::steps_left() const {
    std::size_t left = 0;
    for (std::size_t i = next_; i < script_.steps.size(); ++i) {
        const KeyScriptStep& step = script_.steps[i];
        left += step.kind == KeyScriptStep::Kind::text ? step.length : 1;
    }
    return left - (next_ < script_.steps.size() ? text_pos_ : 0);
}

void HeadlessBackend::delay(int ms) {
    if (ms > 0) now_ms_ += ms;
}

int64_t HeadlessBackend::now_ms() {
    return now_ms_;
}

bool parse_clock_start(const char* text, int64_t& ms) {
    // Exactly "YYYY-MM-DD HH:MM:SS": sscanf alone would also take "2024-6-5 8:0:0", blanks
    // before a field or none between date and time.
    static constexpr char shape[] = "dddd-dd-dd dd:dd:dd";
    if (text == nullptr || std::strlen(text) != sizeof shape - 1) return false;
    for (std::size_t i = 0; i < sizeof shape - 1; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (shape[i] == 'd' ? !std::isdigit(c) : c != static_cast<unsigned char>(shape[i]))
            return false;
    }
    int year, month, day, hour, minute, second;
    if (std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute,
                    &second) != 6)
        return false;
    if (year < 1902 || year > 2037 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 59 || hour < 0 || minute < 0 || second < 0)
        return false;
    // The local time as an instant, read as summer time (isdst 1), standard time (0) or as the C
    // library guesses (-1); the fields come back normalised.
    const auto read_as = [&](int isdst, std::tm& tm) {
        tm = std::tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        tm.tm_isdst = isdst;
        return std::mktime(&tm);
    };
    // A reading holds when it names this very local time in the offset it was asked for.
    const auto holds = [&](const std::tm& tm, int isdst, std::time_t t) {
        return t != static_cast<std::time_t>(-1) && tm.tm_isdst == isdst &&
               tm.tm_year == year - 1900 && tm.tm_mon == month - 1 && tm.tm_mday == day &&
               tm.tm_hour == hour && tm.tm_min == minute && tm.tm_sec == second;
    };
    // The hour the clocks are put back occurs twice: the first of the two (the summer-time
    // reading, the earlier instant) is taken, as calendars do and in every build alike, whatever
    // the C library would guess.
    std::tm summer{};
    std::tm standard{};
    const std::time_t as_summer = read_as(1, summer);
    const std::time_t as_standard = read_as(0, standard);
    const bool summer_holds = holds(summer, 1, as_summer);
    const bool standard_holds = holds(standard, 0, as_standard);
    std::time_t t;
    if (summer_holds && standard_holds) {
        t = as_summer < as_standard ? as_summer : as_standard;
    } else if (summer_holds) {
        t = as_summer;
    } else if (standard_holds) {
        t = as_standard;
    } else {
        // Neither holds: a zone without summer time whose library refuses an isdst it does not
        // know, or the hour skipped when the clocks go forward, which the C library moves on by
        // the hour (02:30 becomes 03:30).
        std::tm tm{};
        t = read_as(-1, tm);
        if (t == static_cast<std::time_t>(-1)) return false;
        // mktime normalises 31 February into March: refuse dates that do not exist.
        if (tm.tm_mday != day || tm.tm_mon != month - 1) return false;
    }
    ms = static_cast<int64_t>(t) * 1000;
    return true;
}

namespace {

enum class ReadResult { ok, failed, too_large };

// The whole content of an open file, at most key_script_max_size bytes (a device such as /dev/zero
// or an endless pipe is cut off there); failed on a read error (a folder opens but cannot be read).
ReadResult read_all(std::FILE* file, std::string& text) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (text.size() + n > key_script_max_size) return ReadResult::too_large;
        text.append(buffer, n);
    }
    return std::ferror(file) == 0 ? ReadResult::ok : ReadResult::failed;
}

[[noreturn]] void refuse(const std::string& where, const std::string& what) {
    exit_with_message(2, "orbisto: %s: %s\n", where.c_str(), what.c_str());
}

void refuse_unread(const std::string& name, ReadResult read) {
    if (read == ReadResult::failed) refuse(name, "cannot read the key script");
    if (read == ReadResult::too_large) refuse(name, "key script larger than 16 MiB");
}

}  // namespace

std::unique_ptr<Backend> make_headless_backend() {
    const char* keys = std::getenv("ORBISTO_KEYS");
    std::string name;
    std::string text;
    if (keys != nullptr && *keys != '\0') {
        name = keys;
        std::FILE* file = std::fopen(keys, "rb");
        const ReadResult read = file != nullptr ? read_all(file, text) : ReadResult::failed;
        if (file != nullptr) std::fclose(file);
        refuse_unread(name, read);
    } else {
        name = "stdin";
        refuse_unread(name, read_all(stdin, text));
    }
    KeyScript script;
    KeyScriptError error;
    if (!parse_key_script(text, script, error))
        refuse(name + ":" + std::to_string(error.line), error.message);

    int64_t start_ms;
    const char* clock = std::getenv("ORBISTO_CLOCK");
    if (clock != nullptr && *clock != '\0') {
        if (!parse_clock_start(clock, start_ms))
            refuse("ORBISTO_CLOCK",
                   "expected local time YYYY-MM-DD HH:MM:SS, not '" + std::string(clock) + "'");
    } else {
        start_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    }
    const char* readout = std::getenv("ORBISTO_READOUT");
    end_normally_on_signals();
    return std::make_unique<HeadlessBackend>(std::move(script), start_ms,
                                             readout != nullptr ? readout : "");
}
