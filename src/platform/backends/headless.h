// The headless backend: keys and pointer events from a key script, a virtual clock, screenshots
// and read-outs. The pointer tokens (click, press, move, release, wheel) give their screen pixel
// as it is: the headless screen has no scale.
//
// Environment (read by make_headless_backend):
//   ORBISTO_KEYS     the key script file; without it the script is read from standard input
//                    (named "stdin" in messages)
//   ORBISTO_CLOCK    start of the virtual clock, local time "YYYY-MM-DD HH:MM:SS" (TZ applies);
//                    default the real time at start
//   ORBISTO_READOUT  file that `read` lines are appended to; default standard error
//
// A malformed script (or ORBISTO_CLOCK) ends the program before start-up with
// "orbisto: FILE:LINE: what is wrong" on standard error and status 2: the script is read through
// once to check it, then read again step by step as it runs, so it takes memory that does not grow
// with its length (standard input that is not a file is kept in an unnamed temporary file for
// the second reading).
//
// The clock moves only by `wait`, by delays (already whole ticks) and by 1 ms for every
// key_waiting that finds no input. The steps wait, shot and read run when the program next asks
// for an input (key_waiting, get_key or get_input), in order, before the following input becomes
// available; while a wait is running key_waiting answers no, get_key and get_input move the clock
// to its end. get_key passes over pointer steps to the next key. When the program asks for an
// input after the last one: "orbisto: key script ended" on standard error, status 3.
// A read-out line that cannot be written (a full disk, a device that takes nothing) is left out
// whole, said once on standard error ("orbisto: FILE: cannot write the read-out: REASON"), and
// the run, which goes on, ends with status 4 once the program has ended the normal way.
//
// SIGTERM, SIGHUP and SIGINT end a run from make_headless_backend the normal way, as in the
// window: the rest of the script is dropped and the program is given the keys that quit every
// mode and dialog (F10, and Esc after every three F10), so the settings of the moment are saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backends/backend.h"
#include "platform/scripting/key_script.h"

// Where the steps come from: a script parsed whole, or one read as a stream.
class KeyScriptSteps {
  public:
    virtual ~KeyScriptSteps() = default;
    // The next step and the characters of a text or shot step; false after the last.
    virtual bool next(KeyScriptStep& step, std::string& text) = 0;
};

class HeadlessBackend : public Backend {
  public:
    // readout_path empty: read-out lines go to standard error.
    HeadlessBackend(KeyScript script, int64_t start_ms, std::string readout_path);
    // The steps from a source that holds steps_in_all of them (each character of a quoted string
    // counted as one).
    HeadlessBackend(std::unique_ptr<KeyScriptSteps> steps, std::size_t steps_in_all,
                    int64_t start_ms, std::string readout_path);

    bool open(const Framebuffer& fb) override;
    void close() override;
    void present(const Framebuffer& fb) override;
    bool key_waiting() override;
    int get_key() override;
    PalInput get_input() override;
    void delay(int ms) override;
    int64_t now_ms() override;

    // The steps not yet used, each character of a quoted string counted as one (for tests).
    std::size_t steps_left() const;

  private:
    // Runs the wait, shot and read steps in front of the next key. Returns true when a key is
    // ready; false when a wait is still running. With block, a wait moves the clock to its end.
    bool prepare(bool block);
    // The step at hand, read when needed; false after the last.
    bool current();
    // Done with the step at hand.
    void step_done();
    [[noreturn]] void script_ended();
    void write_readout(const std::string& line);
    bool append_readout(const std::string& line);

    const Framebuffer* fb_ = nullptr;  // the screen shot and read, handed over by open
    std::unique_ptr<KeyScriptSteps> steps_;
    KeyScriptStep step_;     // the step at hand, when have_step_
    std::string step_text_;  //   and its characters
    bool have_step_ = false;
    std::size_t steps_left_;  // counted as steps_left counts them
    int64_t now_ms_;
    uint32_t text_pos_ = 0;  // characters of the text step at hand already given as keys
    bool waiting_ = false;   // the step at hand is a running wait
    int64_t wait_until_ = 0;
    std::string readout_path_;
    bool readout_failed_ = false;
    int quit_keys_ = 0;  // the quit keys given since an ending signal came
};

// The status a run ends with when a read-out line could not be written (the run itself goes on
// and ends the normal way, settings saved).
inline constexpr int readout_failed_status = 4;

// Reads the environment and the script; exits with status 2 on a malformed script or clock.
std::unique_ptr<Backend> make_headless_backend();
