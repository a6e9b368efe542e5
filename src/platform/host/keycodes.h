// The palmtop key codes of the PC keyboard: scan code * 256 + character. Shared by the key-script
// parser of the headless backend and the keyboard mapping of the window backend, so a typed
// character carries the same code whichever backend produced it.
#pragma once

#include <cstddef>
#include <string_view>

// The code of a typed character: the PC (US layout, set 1) scan code of the key that produces it,
// times 256, plus the character. Shifted characters share the scan code of their key ('A' and 'a'
// are both 0x1E). Control characters carry the scan code of their key (Enter 0x1C0D, Tab 0x0F09,
// Backspace 0x0E08, Esc 0x011B, Ctrl+letter the letter's scan code). Bytes without a key of their
// own (code page 437 letters above 0x7F) carry scan code 0.
int pal_key_for_char(unsigned char c);

// The code of Alt with a letter (either case): the letter's scan code * 256, character 0.
// Returns 0 for anything but a letter.
int pal_key_for_alt_letter(char letter);

// The named keys of the key script: F1 ... F10, Up, Down, Left, Right, Home, End, PgUp, PgDn, Tab,
// ShiftTab, Enter, Esc, Backspace, Del, Ins, Space.
struct PalKeyName {
    const char* name;
    int code;
};
extern const PalKeyName pal_key_names[];
extern const std::size_t pal_key_name_count;

// The code of a named key (letter case ignored), or 0 when the name is unknown.
int pal_key_for_name(std::string_view name);
