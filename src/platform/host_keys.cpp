// The host keyboard as palmtop key codes (see host_keys.h).
#include "platform/host_keys.h"

#include "platform/keycodes.h"
#include "platform/pal.h"

namespace {

struct NamedHostKey {
    HostKey key;
    int code;
};

// Tab is missing because its code depends on Shift; pal_key_for_host_key settles it before
// searching here.
constexpr NamedHostKey named_keys[] = {
    {HostKey::f1, key_f1},
    {HostKey::f2, key_f2},
    {HostKey::f3, key_f3},
    {HostKey::f4, key_f4},
    {HostKey::f5, key_f5},
    {HostKey::f6, key_f6},
    {HostKey::f7, key_f7},
    {HostKey::f8, key_f8},
    {HostKey::f9, key_f9},
    {HostKey::f10, key_f10},
    {HostKey::home, key_home},
    {HostKey::end, key_end},
    {HostKey::up, key_up},
    {HostKey::down, key_down},
    {HostKey::left, key_left},
    {HostKey::right, key_right},
    {HostKey::page_up, key_pgup},
    {HostKey::page_down, key_pgdn},
    {HostKey::insert, key_ins},
    {HostKey::del, key_del},
    {HostKey::enter, key_enter},
    {HostKey::keypad_enter, key_enter},
    {HostKey::escape, key_esc},
    {HostKey::backspace, key_backspace},
};

// Unicode characters a keyboard types that code page 437 holds in its upper half.
constexpr struct {
    // Each code point appears once, so a typed character matches at most one row.
    uint16_t unicode;
    uint8_t cp437;
} typed_upper_half[] = {
    {0xC7, 0x80}, {0xFC, 0x81}, {0xE9, 0x82}, {0xE2, 0x83}, {0xE4, 0x84}, {0xE0, 0x85},
    {0xE5, 0x86}, {0xE7, 0x87}, {0xEA, 0x88}, {0xEB, 0x89}, {0xE8, 0x8A}, {0xEF, 0x8B},
    {0xEE, 0x8C}, {0xEC, 0x8D}, {0xC4, 0x8E}, {0xC5, 0x8F}, {0xC9, 0x90}, {0xE6, 0x91},
    {0xC6, 0x92}, {0xF4, 0x93}, {0xF6, 0x94}, {0xF2, 0x95}, {0xFB, 0x96}, {0xF9, 0x97},
    {0xFF, 0x98}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xA2, 0x9B}, {0xA3, 0x9C}, {0xA5, 0x9D},
    {0xE1, 0xA0}, {0xED, 0xA1}, {0xF3, 0xA2}, {0xFA, 0xA3}, {0xF1, 0xA4}, {0xD1, 0xA5},
    {0xBF, 0xA8}, {0xA1, 0xAD}, {0xDF, 0xE1}, {0xB0, 0xF8}, {0xB5, 0xE6}, {0xB1, 0xF1},
};

}  // namespace

// Counts on the letters being consecutive in HostKey: 'c' and 'C' both give letter_a + 2, a value
// without an enumerator name.
HostKey host_letter_key(char letter) {
    if (letter >= 'a' && letter <= 'z')
        return static_cast<HostKey>(static_cast<int>(HostKey::letter_a) + (letter - 'a'));
    if (letter >= 'A' && letter <= 'Z')
        return static_cast<HostKey>(static_cast<int>(HostKey::letter_a) + (letter - 'A'));
    return HostKey::other;
}

char pal_keypad_char(HostKey key) {
    if (key >= HostKey::keypad_0 && key <= HostKey::keypad_9)
        return static_cast<char>('0' + (static_cast<int>(key) - static_cast<int>(HostKey::keypad_0)));
    if (key == HostKey::keypad_period) return '.';
    return 0;
}

int pal_key_for_host_key(HostKey key, HostModifiers modifiers) {
    // With AltGr held, a letter matches neither case below and gives 0, so pal_keys_for_press goes
    // on to the typed text.
    const bool alt = modifiers.alt && !modifiers.altgr;
    const bool ctrl = modifiers.ctrl && !modifiers.altgr;
    if (key == HostKey::tab) return modifiers.shift ? key_shift_tab : key_tab;
    // Modifiers play no part in this lookup: Ctrl with Enter is still key_enter.
    for (const NamedHostKey& named : named_keys)
        if (named.key == key) return named.code;
    // The digit gets the code of the main row's key: keypad_5 becomes '5', hence 0x0635.
    if (const char pad = pal_keypad_char(key); pad != 0)
        return pal_key_for_char(static_cast<unsigned char>(pad));
    if (key >= HostKey::letter_a && key <= HostKey::letter_z) {
        // C gives 2: Alt with C is 0x2E00, Ctrl with C is character 3, 0x2E03. With both held and
        // no AltGr, neither case applies.
        const int letter = static_cast<int>(key) - static_cast<int>(HostKey::letter_a);
        // Alt with a letter: the letter's scan code, no character.
        if (alt && !ctrl) return pal_key_for_alt_letter(static_cast<char>('a' + letter));
        // Ctrl with a letter: control character 1..26 on the letter's key.
        if (ctrl && !alt) return pal_key_for_char(static_cast<unsigned char>(letter + 1));
    }
    return 0;
}

void pal_keys_for_text(std::string_view utf8, std::vector<int>& keys) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    // A zero byte ends the text even before the view's end.
    while (p < end && *p != 0) {
        uint32_t code = 0;
        int extra = 0;
        if (*p < 0x80) {
            code = *p;
        } else if ((*p & 0xE0) == 0xC0) {
            code = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            code = *p & 0x0F;
            extra = 2;
        } else {
            code = *p & 0x07;
            extra = 3;
        }
        ++p;
        // Each continuation byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 0xE9, which the
        // table turns into 0x82. The check against end keeps a sequence cut short from reading
        // past the view.
        for (int i = 0; i < extra && p < end && (*p & 0xC0) == 0x80; ++i, ++p)
            code = code << 6 | (*p & 0x3F);
        // Control characters fail this test and have no row in the table, so a line feed in the
        // text adds nothing.
        if (code >= 0x20 && code < 0x7F) {
            keys.push_back(pal_key_for_char(static_cast<unsigned char>(code)));
            continue;
        }
        for (const auto& u : typed_upper_half)
            if (u.unicode == code) keys.push_back(pal_key_for_char(u.cp437));
    }
}

int pal_keys_for_press(HostKey key, HostModifiers modifiers, std::string_view text,
                       std::vector<int>& keys) {
    // The key's own code comes first and the text is then ignored, so a keypad digit that also
    // arrives as text is entered once.
    if (const int code = pal_key_for_host_key(key, modifiers); code != 0) {
        keys.push_back(code);
        return 1;
    }
    // Must follow the lookup above, or Ctrl and Alt with a letter would be lost.
    if ((modifiers.ctrl || modifiers.alt) && !modifiers.altgr) return 0;
    const std::size_t before = keys.size();
    pal_keys_for_text(text, keys);
    // The difference is returned because keys may already hold codes from earlier presses.
    return static_cast<int>(keys.size() - before);
}
