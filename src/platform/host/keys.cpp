// The PC keyboard's scan codes and the named keys of the key script.
#include <cctype>
#include <cstring>

#include "platform/host/keycodes.h"
#include "platform/host/text_rules.h"
#include "platform/pal.h"

namespace {

// Scan codes (set 1, US layout) of the printable ASCII characters 0x20..0x7E; a shifted character
// has the scan code of its key.
constexpr unsigned char printable_scan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  // space ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

}  // namespace

const PalKeyName pal_key_names[] = {
    {"F1", key_f1},
    {"F2", key_f2},
    {"F3", key_f3},
    {"F4", key_f4},
    {"F5", key_f5},
    {"F6", key_f6},
    {"F7", key_f7},
    {"F8", key_f8},
    {"F9", key_f9},
    {"F10", key_f10},
    {"Up", key_up},
    {"Down", key_down},
    {"Left", key_left},
    {"Right", key_right},
    {"Home", key_home},
    {"End", key_end},
    {"PgUp", key_pgup},
    {"PgDn", key_pgdn},
    {"Tab", key_tab},
    {"ShiftTab", key_shift_tab},
    {"Enter", key_enter},
    {"Esc", key_esc},
    {"Backspace", key_backspace},
    {"Del", key_del},
    {"Ins", key_ins},
    {"Space", key_space},
};
const std::size_t pal_key_name_count = sizeof pal_key_names / sizeof pal_key_names[0];

int pal_key_for_char(unsigned char c) {
    switch (c) {
        case 0x08:
            return key_backspace;
        case 0x09:
            return key_tab;
        case 0x0D:
            return key_enter;
        case 0x1B:
            return key_esc;
        default:
            break;
    }
    if (c >= 0x20 && c <= 0x7E) return printable_scan[c - 0x20] * 256 + c;
    // Ctrl with a letter gives the letter's position in the alphabet, on the letter's key.
    if (c >= 0x01 && c <= 0x1A) return printable_scan['a' - 0x20 + (c - 1)] * 256 + c;
    return c;
}

int pal_key_for_alt_letter(char letter) {
    const unsigned char u = static_cast<unsigned char>(letter);
    if (!std::isalpha(u) || u > 0x7F) return 0;
    return printable_scan[static_cast<unsigned char>(ascii_lower(letter)) - 0x20] * 256;
}

int pal_key_for_name(std::string_view name) {
    if (name.empty()) return 0;  // no key's name
    // The first letters first: most names differ there. The rest is compared up to the name's
    // end without measuring it first.
    const char first = ascii_lower(name[0]);
    for (std::size_t i = 0; i < pal_key_name_count; ++i) {
        const char* key = pal_key_names[i].name;
        if (ascii_lower(key[0]) != first) continue;
        std::size_t n = 1;
        while (n < name.size() && key[n] != '\0' && same_letter_ignoring_case(key[n], name[n])) ++n;
        if (n == name.size() && key[n] == '\0') return pal_key_names[i].code;
    }
    return 0;
}
