// The host keyboard turned into palmtop key codes, the same way for every backend that has a real
// keyboard (the SDL window, the browser page): each backend names the key that went down in these
// terms, with the modifiers held and the text it typed, and gets the codes the program sees.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A key by what it is on a PC keyboard, whatever the host calls it.
// clang-format off
enum class HostKey : uint8_t {
    other,  // no key of its own here: only the text it types counts
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    home, end, up, down, left, right, page_up, page_down, insert, del,
    tab, enter, keypad_enter, escape, backspace,
    keypad_0, keypad_1, keypad_2, keypad_3, keypad_4, keypad_5, keypad_6, keypad_7, keypad_8,
    keypad_9, keypad_period,
    letter_a, letter_z = letter_a + 25,  // the letters a to z in order
};
// clang-format on

// The letter key of 'a'..'z' or 'A'..'Z'; HostKey::other for anything else.
HostKey host_letter_key(char letter);

struct HostModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool altgr =
        false;  // AltGr (alone or reported as Ctrl with Alt) types characters: no Alt, no Ctrl
};

// The palmtop code of a key that has one of its own: the function keys F1 to F10, the cursor and
// editing keys, Tab (Shift-Tab with Shift), Enter on either side, Esc, Backspace; the keypad digits
// and point as the characters 0-9 and '.' whatever Num Lock says (the map cursor moves on them
// laid out like the keypad); Alt with a letter as the letter's scan code; Ctrl with a letter as the
// control character 1..26. 0 for any other key (F11 and F12 included: they are the display's),
// whose code, if any, comes with the text it types.
int pal_key_for_host_key(HostKey key, HostModifiers modifiers);

// The character a keypad digit or point types whatever Num Lock says, or 0 for another key.
char pal_keypad_char(HostKey key);

// Typed text (UTF-8) as palmtop codes, appended to keys: printable ASCII, and the letters and signs
// of code page 437's upper half that a keyboard types (accented letters, currency signs, the
// degree sign, ß, µ, ±, the Spanish marks); other characters, and bytes that start no UTF-8
// sequence, are dropped.
void pal_keys_for_text(std::string_view utf8, std::vector<int>& keys);

// One key press with everything the host knows about it: the key's own code when it has one,
// otherwise the codes of the text it typed (none while Ctrl or Alt is held, unless AltGr). Appends
// to keys; returns how many codes were appended (0: the press is not the program's).
int pal_keys_for_press(HostKey key, HostModifiers modifiers, std::string_view text,
                       std::vector<int>& keys);
