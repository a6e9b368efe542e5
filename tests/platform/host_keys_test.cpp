// The host keyboard as palmtop key codes, shared by the window and the web backends: one table of
// key presses (key, modifiers, text) and the codes the program sees.
#include "platform/host/host_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/keycodes.h"
#include "platform/pal.h"

namespace {

// Expected codes mostly go through pal_key_for_char, so the table fixes which character a press
// yields, not its number; the KeyCodes test in key_script_test.cpp pins numbers such as 0x1E61 for
// 'a'. Arguments above 0x7F are code page bytes, not Unicode: ch(0x82) is e acute.
int ch(unsigned char c) {
    return pal_key_for_char(c);
}

// The four flags are set by position: Shift, Ctrl, Alt, AltGr. Each takes a plain true or false,
// so swapping two fields of HostModifiers would still compile here and quietly change what the
// cases press.
constexpr HostModifiers none{};
constexpr HostModifiers shift{true, false, false, false};
constexpr HostModifiers ctrl{false, true, false, false};
constexpr HostModifiers alt{false, false, true, false};
constexpr HostModifiers ctrl_alt{false, true, true, false};
constexpr HostModifiers altgr{false, false, false, true};
// Differs from ctrl_alt only in the last flag, and that flag decides the outcome: the Q key gives
// no code under ctrl_alt, while under this one its text "@" is typed.
constexpr HostModifiers ctrl_alt_as_altgr{false, true, true, true};

HostKey letter(char c) {
    return host_letter_key(c);
}

// One row of the table. The name becomes part of the GoogleTest case name, so it has to be unique
// and hold only letters, digits and underscores, as in f11_is_the_display_s.
struct PressCase {
    const char* name;
    HostKey key;
    HostModifiers modifiers;
    std::string text;        // UTF-8, as the host reports it
    std::vector<int> codes;  // what the program sees; empty: the press is not the program's
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PressCase. Without it a failing case would print as raw bytes instead of its name.
std::ostream& operator<<(std::ostream& out, const PressCase& c) {
    return out << c.name;
}

class KeyPresses : public testing::TestWithParam<PressCase> {};

// Checks both results of pal_keys_for_press: the count it returns and the codes it appends. For
// several_characters_at_once the count is 3 and the queue grows from one entry to four; for F11
// the count is 0 and only 0x1234 remains.
TEST_P(KeyPresses, GiveThePalmtopCodes) {
    const PressCase& c = GetParam();
    std::vector<int> keys = {0x1234};  // codes already queued stay in front
    const int added = pal_keys_for_press(c.key, c.modifiers, c.text, keys);
    EXPECT_EQ(added, static_cast<int>(c.codes.size()));
    std::vector<int> expected = {0x1234};
    expected.insert(expected.end(), c.codes.begin(), c.codes.end());
    EXPECT_EQ(keys, expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, KeyPresses, testing::Values(
    PressCase{"f1", HostKey::f1, none, "", {key_f1}},
    PressCase{"f10_with_shift", HostKey::f10, shift, "", {key_f10}},
    PressCase{"f11_is_the_display_s", HostKey::f11, none, "", {}},
    PressCase{"f12_is_the_display_s", HostKey::f12, none, "", {}},
    PressCase{"home", HostKey::home, none, "", {key_home}},
    PressCase{"end", HostKey::end, none, "", {key_end}},
    PressCase{"page_up", HostKey::page_up, none, "", {key_pgup}},
    PressCase{"page_down", HostKey::page_down, none, "", {key_pgdn}},
    PressCase{"up", HostKey::up, none, "", {key_up}},
    PressCase{"down", HostKey::down, none, "", {key_down}},
    PressCase{"left", HostKey::left, none, "", {key_left}},
    PressCase{"right", HostKey::right, none, "", {key_right}},
    PressCase{"insert", HostKey::insert, none, "", {key_ins}},
    PressCase{"delete", HostKey::del, none, "", {key_del}},
    PressCase{"tab", HostKey::tab, none, "\t", {key_tab}},
    PressCase{"shift_tab", HostKey::tab, shift, "", {key_shift_tab}},
    PressCase{"enter", HostKey::enter, none, "\r", {key_enter}},
    PressCase{"keypad_enter", HostKey::keypad_enter, none, "", {key_enter}},
    PressCase{"escape", HostKey::escape, none, "", {key_esc}},
    PressCase{"backspace", HostKey::backspace, none, "", {key_backspace}},
    // The keypad types digits whatever Num Lock says (off: the host names it Home, End, ...).
    PressCase{"keypad_7_num_lock_on", HostKey::keypad_7, none, "7", {ch('7')}},
    PressCase{"keypad_7_num_lock_off", HostKey::keypad_7, none, "", {ch('7')}},
    PressCase{"keypad_0", HostKey::keypad_0, none, "", {ch('0')}},
    PressCase{"keypad_9_with_shift", HostKey::keypad_9, shift, "", {ch('9')}},
    PressCase{"keypad_point", HostKey::keypad_period, none, "", {ch('.')}},
    // Letters: the text, unless Alt (scan code only) or Ctrl (control character).
    PressCase{"letter", letter('a'), none, "a", {ch('a')}},
    PressCase{"capital_letter", letter('z'), shift, "Z", {ch('Z')}},
    PressCase{"alt_letter", letter('w'), alt, "w", {pal_key_for_alt_letter('w')}},
    PressCase{"alt_capital_letter", letter('P'), alt, "P", {pal_key_for_alt_letter('p')}},
    PressCase{"ctrl_letter", letter('a'), ctrl, "a", {ch(0x01)}},
    PressCase{"ctrl_z", letter('z'), ctrl, "z", {ch(0x1A)}},
    PressCase{"ctrl_alt_letter_is_nothing", letter('q'), ctrl_alt, "q", {}},
    PressCase{"ctrl_digit_is_not_the_program_s", HostKey::other, ctrl, "5", {}},
    PressCase{"alt_digit_is_not_the_program_s", HostKey::other, alt, "5", {}},
    // AltGr types characters, alone or reported as Ctrl with Alt.
    PressCase{"altgr_e_types_a_euro_sign_the_code_page_lacks", letter('e'), altgr, "\xE2\x82\xAC", {}},
    PressCase{"altgr_types", HostKey::other, altgr, "@", {ch('@')}},
    PressCase{"ctrl_alt_as_altgr_types", HostKey::other, ctrl_alt_as_altgr, "\\", {ch('\\')}},
    PressCase{"altgr_q_types_at", letter('q'), ctrl_alt_as_altgr, "@", {ch('@')}},
    // Text: printable ASCII and the code page's upper half as a keyboard types it.
    PressCase{"space", HostKey::other, none, " ", {key_space}},
    PressCase{"semicolon", HostKey::other, none, ";", {ch(';')}},
    PressCase{"question_mark", HostKey::other, shift, "?", {ch('?')}},
    PressCase{"tilde", HostKey::other, shift, "~", {ch('~')}},
    PressCase{"e_acute", HostKey::other, none, "\xC3\xA9", {ch(0x82)}},
    PressCase{"capital_a_umlaut", HostKey::other, shift, "\xC3\x84", {ch(0x8E)}},
    PressCase{"n_tilde", HostKey::other, none, "\xC3\xB1", {ch(0xA4)}},
    PressCase{"sharp_s", HostKey::other, none, "\xC3\x9F", {ch(0xE1)}},
    PressCase{"degree_sign", HostKey::other, shift, "\xC2\xB0", {ch(0xF8)}},
    PressCase{"pound_sign", HostKey::other, shift, "\xC2\xA3", {ch(0x9C)}},
    PressCase{"inverted_question_mark", HostKey::other, none, "\xC2\xBF", {ch(0xA8)}},
    PressCase{"several_characters_at_once", HostKey::other, none, "ab\xC3\xBC", {ch('a'), ch('b'), ch(0x81)}},
    PressCase{"euro_sign_is_dropped", HostKey::other, none, "\xE2\x82\xAC", {}},
    PressCase{"greek_letter_is_dropped", HostKey::other, none, "\xCE\xB1", {}},
    PressCase{"emoji_is_dropped", HostKey::other, none, "\xF0\x9F\x98\x80", {}},
    PressCase{"control_text_is_dropped", HostKey::other, none, "\x7F", {}},
    PressCase{"no_text_no_key", HostKey::other, none, "", {}},
    // A key's own code wins over its text, which is then not a second key.
    PressCase{"keypad_digit_text_not_twice", HostKey::keypad_3, none, "3", {ch('3')}}
), [](const testing::TestParamInfo<PressCase>& param) { return std::string(param.param.name); });
// clang-format on

TEST(HostKeys, TheKeypadTypesDigitsAndThePoint) {
    // The index in this array is the digit expected from the key, so the order of the entries
    // matters: pad[7] has to be keypad_7 to match '0' + 7, which is '7'.
    const HostKey pad[] = {HostKey::keypad_0, HostKey::keypad_1, HostKey::keypad_2,
                           HostKey::keypad_3, HostKey::keypad_4, HostKey::keypad_5,
                           HostKey::keypad_6, HostKey::keypad_7, HostKey::keypad_8,
                           HostKey::keypad_9};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pal_keypad_char(pad[i]), '0' + i);
    EXPECT_EQ(pal_keypad_char(HostKey::keypad_period), '.');
    // Zero means the key types no character. Enter gets its code from the key itself, as the
    // keypad_enter row shows.
    EXPECT_EQ(pal_keypad_char(HostKey::keypad_enter), 0);
    EXPECT_EQ(pal_keypad_char(HostKey::home), 0);
}

TEST(HostKeys, LettersByEitherCaseAndNothingElse) {
    for (char c = 'a'; c <= 'z'; ++c) {
        EXPECT_EQ(host_letter_key(c), host_letter_key(static_cast<char>(c - 'a' + 'A')));
        // Pins the letter enumerators as one unbroken run in alphabetical order, so 'd' is
        // letter_a + 3. Inserting or reordering a value inside that run fails here.
        EXPECT_EQ(static_cast<int>(host_letter_key(c)) - static_cast<int>(HostKey::letter_a),
                  c - 'a');
        // Every Alt letter is its own scan code with no character.
        EXPECT_EQ(pal_key_for_host_key(host_letter_key(c), alt), pal_key_for_alt_letter(c));
    }
    // In ASCII '@' is the byte just before 'A' and '[' the one just after 'Z', so these two catch
    // a range check that is off by one.
    EXPECT_EQ(host_letter_key('@'), HostKey::other);
    EXPECT_EQ(host_letter_key('['), HostKey::other);
    EXPECT_EQ(host_letter_key('0'), HostKey::other);
    EXPECT_EQ(host_letter_key('\xE9'), HostKey::other);
}

TEST(HostKeys, BytesThatStartNoUtf8SequenceAreDropped) {
    std::vector<int> keys;
    // 0xC3 opens a two-byte sequence whose second byte never comes. The 'a' before it is still
    // typed, and decoding has to stop at the end of the view.
    pal_keys_for_text(std::string_view("a\xC3", 2), keys);  // cut short
    EXPECT_EQ(keys, std::vector<int>{ch('a')});
    keys.clear();
    // The literal is split after \x80 because a hex escape takes in every hex digit that follows,
    // and 'b' is one: joined, the two would read as \x80b.
    pal_keys_for_text(
        "\x80"
        "b\xC3\xA9",
        keys);  // a stray continuation byte
    // Only the stray byte is lost: decoding picks up again at 'b', and the bytes C3 A9 become code
    // page byte 0x82. The outer parentheses keep the comma in the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(keys, (std::vector<int>{ch('b'), ch(0x82)}));
}

}  // namespace
