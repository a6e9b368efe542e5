// The key script of the headless backend: tokens separated by white space, '#' to the end of the
// line a comment.
//
//   F1 ... F10 Up Down Left Right Home End PgUp PgDn Tab ShiftTab Enter Esc Backspace Del Ins Space
//   Alt+X           Alt with a letter (code: the letter's scan code * 256)
//   "text"          each character one key with its PC scan code; \" and \\ are the escapes
//   key 0xNNNN      one raw key code (hexadecimal with 0x, or decimal), 0 ... 0xFFFF
//   wait MS         no key for MS milliseconds of clock time
//   shot FILE.png   the screen as a 640 x 200 PNG, ink black on white
//   read X Y W      the text of the normal-font box at X, Y of width W, as one read-out line
//   read X Y W small    the same in the small font
//   click X Y       the pointer pressed and released at screen pixel X, Y (0-639, 0-199)
//   press X Y       the pointer pressed there
//   move X Y        the pointer moved there
//   release X Y     the pointer released there
//   wheel X Y N     the wheel turned over X, Y by N rows (-100 ... 100, not 0; negative up)
//
// Key names and the words key, wait, shot, read, small, click, press, move, release and wheel
// ignore letter case. A UTF-8 byte-order mark at the start is skipped. A script is read as a
// stream, one step at a time (KeyScriptReader), or parsed whole (parse_key_script); the first
// fault is reported with its line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One step of the script. A quoted string is one `text` step however long it is, its characters
// kept once (in KeyScript::text for a script parsed whole).
struct KeyScriptStep {
    enum class Kind : uint8_t { key, wait, shot, read, text, press, move, release, wheel };
    Kind kind = Kind::key;
    int16_t x = 0, y = 0, w = 0;  // read; x and y also press, move, release and wheel
    int16_t font = 0;             // read (font 0x0A0B or 0x0808)
    int32_t line = 0;
    int32_t code = 0;     // key; wheel: the rows
    uint32_t offset = 0;  // text and shot: where the characters or the file name begin
    uint32_t length = 0;  //   in KeyScript::text, and how many there are
    int64_t ms = 0;       // wait
};

struct KeyScript {
    std::vector<KeyScriptStep> steps;
    std::string
        text;  // the characters of every quoted string and shot file name, one after another
};

// The characters of a text step, or the file name of a shot step.
std::string_view key_script_text(const KeyScript& script, const KeyScriptStep& step);

// Scripts larger than this are refused before they are parsed.
constexpr std::size_t key_script_max_size = 16u * 1024 * 1024;

struct KeyScriptError {
    int line = 0;
    std::string message;
};

// Parses the whole text. On a fault returns false with the line (from 1) and what is wrong.
bool parse_key_script(std::string_view text, KeyScript& script, KeyScriptError& error);

enum class KeyScriptReadFault { none, failed, too_large };

// Reads a script from a file one step at a time, in memory that does not grow with the script
// (a quoted string is held once, while it is the step read). With copy_to, every byte read is
// also written there (to read a pipe a second time).
class KeyScriptReader {
  public:
    KeyScriptReader(std::FILE* file, std::FILE* copy_to = nullptr);
    ~KeyScriptReader();
    KeyScriptReader(const KeyScriptReader&) = delete;
    KeyScriptReader& operator=(const KeyScriptReader&) = delete;

    // The next step, and the characters of a text step or the file name of a shot step. False at
    // the end of the script, or on a fault in it (failed) or in reading it (read_fault).
    bool next(KeyScriptStep& step, std::string& text);
    bool failed() const;
    const KeyScriptError& error() const;
    KeyScriptReadFault read_fault() const;
    // Reads the rest of the file without parsing it (after a fault, for the faults of reading).
    void read_to_end();

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
