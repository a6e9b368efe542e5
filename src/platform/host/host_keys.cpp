// The host keyboard as palmtop key codes (see host_keys.h).
#include "platform/host/host_keys.h"

#include "platform/host/cp437.h"
#include "platform/host/keycodes.h"
#include "platform/pal.h"

namespace {

struct NamedHostKey {
    HostKey key;
    int code;
};

constexpr NamedHostKey named_keys[] = {
    {HostKey::f1, key_f1},        {HostKey::f2, key_f2},
    {HostKey::f3, key_f3},        {HostKey::f4, key_f4},
    {HostKey::f5, key_f5},        {HostKey::f6, key_f6},
    {HostKey::f7, key_f7},        {HostKey::f8, key_f8},
    {HostKey::f9, key_f9},        {HostKey::f10, key_f10},
    {HostKey::home, key_home},    {HostKey::end, key_end},
    {HostKey::up, key_up},        {HostKey::down, key_down},
    {HostKey::left, key_left},    {HostKey::right, key_right},
    {HostKey::page_up, key_pgup}, {HostKey::page_down, key_pgdn},
    {HostKey::insert, key_ins},   {HostKey::del, key_del},
    {HostKey::enter, key_enter},  {HostKey::keypad_enter, key_enter},
    {HostKey::escape, key_esc},   {HostKey::backspace, key_backspace},
};

// The code page 437 bytes a keyboard types: printable ASCII and the accented letters and signs
// of the upper half (0x80-0x9D, 0xA0-0xA5, the inverted question and exclamation marks, sharp s,
// micro, plus-minus and the degree sign). The box drawing and the rest are never typed.
bool typed_by_keyboard(int byte) {
    if (byte >= 0x20 && byte < 0x7F) return true;
    if ((byte >= 0x80 && byte <= 0x9D) || (byte >= 0xA0 && byte <= 0xA5)) return true;
    switch (byte) {
        case 0xA8:
        case 0xAD:
        case 0xE1:
        case 0xE6:
        case 0xF1:
        case 0xF8:
            return true;
        default:
            return false;
    }
}

}  // namespace

HostKey host_letter_key(char letter) {
    if (letter >= 'a' && letter <= 'z')
        return static_cast<HostKey>(static_cast<int>(HostKey::letter_a) + (letter - 'a'));
    if (letter >= 'A' && letter <= 'Z')
        return static_cast<HostKey>(static_cast<int>(HostKey::letter_a) + (letter - 'A'));
    return HostKey::other;
}

char pal_keypad_char(HostKey key) {
    if (key >= HostKey::keypad_0 && key <= HostKey::keypad_9)
        return static_cast<char>('0' +
                                 (static_cast<int>(key) - static_cast<int>(HostKey::keypad_0)));
    if (key == HostKey::keypad_period) return '.';
    return 0;
}

int pal_key_for_host_key(HostKey key, HostModifiers modifiers) {
    const bool alt = modifiers.alt && !modifiers.altgr;
    const bool ctrl = modifiers.ctrl && !modifiers.altgr;
    if (key == HostKey::tab) return modifiers.shift ? key_shift_tab : key_tab;
    for (const NamedHostKey& named : named_keys)
        if (named.key == key) return named.code;
    if (const char pad = pal_keypad_char(key); pad != 0)
        return pal_key_for_char(static_cast<unsigned char>(pad));
    if (key >= HostKey::letter_a && key <= HostKey::letter_z) {
        const int letter = static_cast<int>(key) - static_cast<int>(HostKey::letter_a);
        // Alt with a letter: the letter's scan code, no character.
        if (alt && !ctrl) return pal_key_for_alt_letter(static_cast<char>('a' + letter));
        // Ctrl with a letter: control character 1..26 on the letter's key.
        if (ctrl && !alt) return pal_key_for_char(static_cast<unsigned char>(letter + 1));
    }
    return 0;
}

void pal_keys_for_text(std::string_view utf8, std::vector<int>& keys) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t code_point = 0;
        if (!utf8_decode(utf8, i, code_point)) {
            ++i;  // a byte that starts no UTF-8 sequence
            continue;
        }
        const int byte = cp437_byte(code_point);
        if (typed_by_keyboard(byte))
            keys.push_back(pal_key_for_char(static_cast<unsigned char>(byte)));
    }
}

int pal_keys_for_press(HostKey key, HostModifiers modifiers, std::string_view text,
                       std::vector<int>& keys) {
    if (const int code = pal_key_for_host_key(key, modifiers); code != 0) {
        keys.push_back(code);
        return 1;
    }
    if ((modifiers.ctrl || modifiers.alt) && !modifiers.altgr) return 0;
    const std::size_t before = keys.size();
    pal_keys_for_text(text, keys);
    return static_cast<int>(keys.size() - before);
}
