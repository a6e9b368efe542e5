#include "platform/backends/headless.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/formats/png_shot.h"
#include "platform/host/clock.h"
#include "platform/host/fatal.h"
#include "platform/host/keycodes.h"
#include "platform/screen/framebuffer.h"
#include "platform/scripting/screen_reader.h"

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
    std::FILE* file = std::fopen(readout_path_.c_str(), "ab");
    if (file == nullptr) {
        std::fprintf(stderr, "orbisto: cannot append to %s\n", readout_path_.c_str());
        return;
    }
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
}

bool HeadlessBackend::prepare(bool block) {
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
                    std::fprintf(stderr, "orbisto: shot: cannot write %s\n", file.c_str());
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
    return std::make_unique<HeadlessBackend>(std::move(script), start_ms,
                                             readout != nullptr ? readout : "");
}
