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
//
// Key names and the words key, wait, shot, read, small ignore letter case. The whole script is
// parsed before the program starts; the first fault is reported with its line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct KeyScriptStep {
    enum class Kind { key, wait, shot, read };
    Kind kind = Kind::key;
    int line = 0;
    int code = 0;                       // key
    int64_t ms = 0;                     // wait
    std::string file;                   // shot
    int x = 0, y = 0, w = 0, font = 0;  // read (font 0x0A0B or 0x0808)
};

struct KeyScript {
    std::vector<KeyScriptStep> steps;
};

struct KeyScriptError {
    int line = 0;
    std::string message;
};

// Parses the whole text. On a fault returns false with the line (from 1) and what is wrong.
bool parse_key_script(std::string_view text, KeyScript& script, KeyScriptError& error);
