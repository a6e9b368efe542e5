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
#include "platform/host/clock.h"
#include "platform/host/fatal.h"
#include "platform/host/host_files.h"
#include "platform/host/keycodes.h"
#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "platform/scripting/screen_reader.h"

namespace {

// The steps of a script parsed whole.
class ParsedSteps : public KeyScriptSteps {
  public:
    explicit ParsedSteps(KeyScript script) : script_(std::move(script)) {}
    bool next(KeyScriptStep& step, std::string& text) override {
        if (next_ >= script_.steps.size()) return false;
        step = script_.steps[next_++];
        if (step.kind == KeyScriptStep::Kind::text || step.kind == KeyScriptStep::Kind::shot)
            text.assign(key_script_text(script_, step));
        return true;
    }
    // Each character of a quoted string counted as one.
    std::size_t count() const {
        std::size_t n = 0;
        for (const KeyScriptStep& step : script_.steps)
            n += step.kind == KeyScriptStep::Kind::text ? step.length : 1;
        return n;
    }

  private:
    KeyScript script_;
    std::size_t next_ = 0;
};

// The steps of a script file read as the program asks for them; the file was checked whole
// before. A fault found now (the file changed meanwhile) ends the program as one found before.
class StreamedSteps : public KeyScriptSteps {
  public:
    StreamedSteps(std::FILE* file, std::string name)
        : file_(file), name_(std::move(name)), reader_(file) {}
    ~StreamedSteps() override {
        if (file_ != stdin) std::fclose(file_);
    }
    StreamedSteps(const StreamedSteps&) = delete;
    StreamedSteps& operator=(const StreamedSteps&) = delete;
    bool next(KeyScriptStep& step, std::string& text) override {
        if (reader_.next(step, text)) return true;
        if (reader_.failed())
            exit_with_message(2, "orbisto: %s:%d: %s\n", name_.c_str(), reader_.error().line,
                              reader_.error().message.c_str());
        if (reader_.read_fault() != KeyScriptReadFault::none)
            exit_with_message(2, "orbisto: %s: cannot read the key script\n", name_.c_str());
        return false;
    }

  private:
    std::FILE* file_;
    std::string name_;
    KeyScriptReader reader_;
};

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
    : now_ms_(start_ms), readout_path_(std::move(readout_path)) {
    auto parsed = std::make_unique<ParsedSteps>(std::move(script));
    steps_left_ = parsed->count();
    steps_ = std::move(parsed);
}

HeadlessBackend::HeadlessBackend(std::unique_ptr<KeyScriptSteps> steps, std::size_t steps_in_all,
                                 int64_t start_ms, std::string readout_path)
    : steps_(std::move(steps)),
      steps_left_(steps_in_all),
      now_ms_(start_ms),
      readout_path_(std::move(readout_path)) {}

bool HeadlessBackend::current() {
    if (!have_step_) have_step_ = steps_->next(step_, step_text_);
    return have_step_;
}

void HeadlessBackend::step_done() {
    have_step_ = false;
    if (step_.kind != KeyScriptStep::Kind::text && steps_left_ > 0) --steps_left_;
}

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
    while (current()) {
        const KeyScriptStep& step = step_;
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
                const std::string& file = step_text_;
                if (fb_ == nullptr || !pal_write_png(file, *fb_))
                    std::fprintf(stderr, "orbisto: shot: cannot write %s: %s\n", file.c_str(),
                                 host_write_reason(errno));
            } break;
            case KeyScriptStep::Kind::read:
                if (fb_ != nullptr)
                    write_readout(read_screen_text(*fb_, step.x, step.y, step.w, step.font));
                break;
        }
        step_done();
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
    const KeyScriptStep& step = step_;
    PalInput input;
    switch (step.kind) {
        case KeyScriptStep::Kind::text: {
            const unsigned char c = static_cast<unsigned char>(step_text_[text_pos_++]);
            if (steps_left_ > 0) --steps_left_;
            if (text_pos_ >= step.length) {
                text_pos_ = 0;
                step_done();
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
    step_done();
    return input;
}

std::size_t HeadlessBackend::steps_left() const {
    return steps_left_;
}

void HeadlessBackend::delay(int ms) {
    if (ms > 0) now_ms_ += ms;
}

int64_t HeadlessBackend::now_ms() {
    return now_ms_;
}

namespace {

[[noreturn]] void refuse(const std::string& where, const std::string& what) {
    exit_with_message(2, "orbisto: %s: %s\n", where.c_str(), what.c_str());
}

// Reads the whole script once to check it, in memory that does not grow with it, counting its
// steps (each character of a quoted string one); a malformed or unreadable script ends the
// program. The size limit is checked before any fault in the script, as when it was read whole.
std::size_t check_script(std::FILE* file, std::FILE* copy_to, const std::string& name) {
    KeyScriptReader reader(file, copy_to);
    KeyScriptStep step;
    std::string text;
    std::size_t steps = 0;
    while (reader.next(step, text))
        steps += step.kind == KeyScriptStep::Kind::text ? step.length : 1;
    if (reader.failed()) reader.read_to_end();  // its size and read errors come first
    if (reader.read_fault() == KeyScriptReadFault::failed)
        refuse(name, "cannot read the key script");
    if (reader.read_fault() == KeyScriptReadFault::too_large)
        refuse(name, "key script larger than 16 MiB");
    if (reader.failed())
        refuse(name + ":" + std::to_string(reader.error().line), reader.error().message);
    return steps;
}

}  // namespace

std::unique_ptr<Backend> make_headless_backend() {
    const char* keys = std::getenv("ORBISTO_KEYS");
    std::string name;
    std::FILE* file = nullptr;
    if (keys != nullptr && *keys != '\0') {
        name = keys;
        file = std::fopen(keys, "rb");
        if (file == nullptr) refuse(name, "cannot read the key script");
    } else {
        name = "stdin";
        file = stdin;
    }
    // The second reading: a regular file again from where the first began; anything else (a pipe,
    // a terminal, a device) kept in an unnamed temporary file as it is read.
    struct stat status {};
    const bool regular = ::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    const long start = regular ? std::ftell(file) : -1;
    std::FILE* copy = nullptr;
    if (start < 0) {
        copy = std::tmpfile();
        if (copy == nullptr) refuse(name, "cannot keep the key script for its second reading");
    }
    const std::size_t steps = check_script(file, copy, name);
    std::FILE* again = copy != nullptr ? copy : file;
    if (std::fflush(again) != 0 || std::fseek(again, copy != nullptr ? 0 : start, SEEK_SET) != 0)
        refuse(name, "cannot read the key script");
    if (copy != nullptr && file != stdin) std::fclose(file);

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
    return std::make_unique<HeadlessBackend>(std::make_unique<StreamedSteps>(again, name), steps,
                                             start_ms, readout != nullptr ? readout : "");
}
