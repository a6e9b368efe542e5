/*
 * Checks the key script parser from text to steps, and the key codes that characters map to. One
 * table runs valid scripts through keys_of, which parses them and flattens the steps into a list
 * of codes; further tests look at the fields of wait, shot, read and pointer steps directly. A
 * second table feeds in malformed scripts and expects a refusal with a line number and an exact
 * message. The text of a step is read back through key_script_text, which needs the script as well
 * as the step.
 */
#include "platform/scripting/key_script.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/host/keycodes.h"
#include "platform/pal.h"
#include "support/case_names.h"

namespace {

// Returns one code per key step and one per character of a text step, in script order. The checks
// are EXPECT because ASSERT needs a function returning void, so after a refused script the loop
// still runs over whatever steps are there.
std::vector<int> keys_of(const std::string& text) {
    KeyScript script;
    KeyScriptError error;
    EXPECT_TRUE(parse_key_script(text, script, error))
        << text << " -> " << error.line << ": " << error.message;
    std::vector<int> codes;
    for (const KeyScriptStep& step : script.steps) {
        if (step.kind == KeyScriptStep::Kind::text) {
            EXPECT_GT(step.length, 0u) << text;  // an empty string gives no step
            // A quoted string is one step but many key presses: "Ab1 ," becomes five codes, from
            // 0x1E41 for 'A' to 0x332C for the comma.
            for (char c : key_script_text(script, step))
                codes.push_back(pal_key_for_char(static_cast<unsigned char>(c)));
            continue;
        }
        EXPECT_EQ(step.kind, KeyScriptStep::Kind::key) << text;
        codes.push_back(step.code);
    }
    return codes;
}

struct KeyCase {
    const char* text;
    std::vector<int> codes;
};

class KeyTokens : public ::testing::TestWithParam<KeyCase> {};

}  // namespace

TEST_P(KeyTokens, GiveThePalmtopCodes) {
    EXPECT_EQ(keys_of(GetParam().text), GetParam().codes) << GetParam().text;
}

// A code holds the scan code in its high byte and the character in its low byte: 0x1E41 is the A
// key (0x1E) with 'A' (0x41), and F1 is 0x3B00 because it types no character. A number after key
// is taken as it stands, so key 65 gives 65, not the code of 'A'. A # starts a comment even right
// behind a token, so F3#F4 gives only F3, but inside quotes it is typed.
INSTANTIATE_TEST_SUITE_P(
    Script, KeyTokens,
    ::testing::Values(
        KeyCase{"F1 F2 F3 F4 F5 F6 F7 F8 F9 F10",
                {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400}},
        KeyCase{"Up Down Left Right Home End PgUp PgDn",
                {0x4800, 0x5000, 0x4B00, 0x4D00, 0x4700, 0x4F00, 0x4900, 0x5100}},
        KeyCase{"Tab ShiftTab Enter Esc Backspace Del Ins Space",
                {0x0F09, 0x0F00, 0x1C0D, 0x011B, 0x0E08, 0x5300, 0x5200, 0x3920}},
        KeyCase{"enter ESC pgdn", {0x1C0D, 0x011B, 0x5100}},
        KeyCase{"Alt+X Alt+a Alt+M", {0x2D00, 0x1E00, 0x3200}},
        KeyCase{"\"Ab1 ,\"", {0x1E41, 0x3062, 0x0231, 0x3920, 0x332C}},
        KeyCase{R"("say \"hi\" \\")",
                {0x1F73, 0x1E61, 0x1579, 0x3920, 0x2822, 0x2368, 0x1769, 0x2822, 0x3920, 0x2B5C}},
        KeyCase{"\"#not a comment\"",
                {0x0423, 0x316E, 0x186F, 0x1474, 0x3920, 0x1E61, 0x3920, 0x2E63, 0x186F, 0x326D,
                 0x326D, 0x1265, 0x316E, 0x1474}},
        KeyCase{"\"\"", {}}, KeyCase{"key 0x1C0D key 0xffff key 0 key 65", {0x1C0D, 0xFFFF, 0, 65}},
        KeyCase{"# a comment\n  F1 # F2\n\n\tF3#F4\n", {0x3B00, 0x3D00}},
        KeyCase{"F1\r\nF2\r\n", {0x3B00, 0x3C00}},
        // A UTF-8 byte-order mark at the start is no token.
        KeyCase{"\xEF\xBB\xBF"
                "F1 F2",
                {0x3B00, 0x3C00}},
        KeyCase{"\xEF\xBB\xBF", {}}, KeyCase{"\xEF\xBB\xBF\"a\"", {0x1E61}}),
    CaseIndexName());

TEST(KeyScriptParser, NonKeyStepsKeepTheirArgumentsAndOrder) {
    KeyScript script;
    KeyScriptError error;
    ASSERT_TRUE(
        parse_key_script("wait 250\nshot out/a.png\nread 5 179 513\nread 0 191 640 small F10\n"
                         "shot \"with space.png\"",
                         script, error))
        << error.message;
    // Stops the test before the indexing below could run past the end. The six steps are one wait,
    // two shots, two reads and the F10 key.
    ASSERT_EQ(script.steps.size(), 6u);
    EXPECT_EQ(script.steps[0].kind, KeyScriptStep::Kind::wait);
    EXPECT_EQ(script.steps[0].ms, 250);
    EXPECT_EQ(script.steps[1].kind, KeyScriptStep::Kind::shot);
    EXPECT_EQ(key_script_text(script, script.steps[1]), "out/a.png");
    EXPECT_EQ(script.steps[2].kind, KeyScriptStep::Kind::read);
    EXPECT_EQ(script.steps[2].x, 5);
    EXPECT_EQ(script.steps[2].y, 179);
    EXPECT_EQ(script.steps[2].w, 513);
    EXPECT_EQ(script.steps[2].font, pal_font_normal);
    EXPECT_EQ(script.steps[3].font, pal_font_small);
    EXPECT_EQ(script.steps[3].line, 4);
    // F10 follows small on the same line and is still a step of its own, so the optional font word
    // does not swallow the token after it.
    EXPECT_EQ(script.steps[4].code, key_f10);
    EXPECT_EQ(key_script_text(script, script.steps[5]), "with space.png");
}

// A click gives two steps, a press and a release at the same pixel, so the six pointer tokens make
// seven steps and F1 the eighth. PRESS and Wheel show that the case of a token does not matter.
TEST(KeyScriptParser, PointerTokensGiveTheirStepsWithTheirPixels) {
    KeyScript script;
    KeyScriptError error;
    ASSERT_TRUE(
        parse_key_script("click 0 0 PRESS 639 199\nmove 10 20 release 11 21\n"
                         "wheel 5 6 -3 Wheel 7 8 100 F1",
                         script, error))
        << error.message;
    using K = KeyScriptStep::Kind;
    struct Expected {
        K kind;
        int x, y, rows, line;
    };
    const Expected expected[] = {
        {K::press, 0, 0, 0, 1},   {K::release, 0, 0, 0, 1},   {K::press, 639, 199, 0, 1},
        {K::move, 10, 20, 0, 2},  {K::release, 11, 21, 0, 2}, {K::wheel, 5, 6, -3, 3},
        {K::wheel, 7, 8, 100, 3},
    };
    ASSERT_EQ(script.steps.size(), std::size(expected) + 1);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const KeyScriptStep& step = script.steps[i];
        EXPECT_EQ(step.kind, expected[i].kind) << i;
        EXPECT_EQ(step.x, expected[i].x) << i;
        EXPECT_EQ(step.y, expected[i].y) << i;
        // A wheel step keeps its signed N in code, the field that holds the key code in a key
        // step. For the other kinds the rows value is not compared.
        if (step.kind == K::wheel) {
            EXPECT_EQ(step.code, expected[i].rows) << i;
        }
        EXPECT_EQ(step.line, expected[i].line) << i;
    }
    EXPECT_EQ(script.steps.back().code, key_f1);
}

namespace {

struct BadCase {
    const char* text;
    int line;
    const char* message;
};

class MalformedScripts : public ::testing::TestWithParam<BadCase> {};

}  // namespace

TEST_P(MalformedScripts, AreRefusedWithTheirLine) {
    KeyScript script;
    KeyScriptError error;
    EXPECT_FALSE(parse_key_script(GetParam().text, script, error)) << GetParam().text;
    EXPECT_EQ(error.line, GetParam().line) << GetParam().text;
    EXPECT_EQ(error.message, GetParam().message) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Script, MalformedScripts,
    ::testing::Values(
        BadCase{"F1\nF11", 2, "unknown token 'F11'"},
        BadCase{"F1 Enter\n\n  Jump", 3, "unknown token 'Jump'"},
        BadCase{"\"open", 1, "unterminated string"},
        BadCase{"\"open\nF1\"", 1, "unterminated string"},
        BadCase{"\"a\\nb\"", 1, "unknown escape in string (only \\\" and \\\\)"},
        BadCase{"\"ab\"F1", 1, "white space expected after the string"},
        BadCase{"Alt+1", 1, "Alt+ needs a letter"}, BadCase{"Alt+", 1, "unknown token 'Alt+'"},
        BadCase{"key", 1, "key needs a code such as 0x1C0D"},
        BadCase{"key 0x10000", 1, "key needs a code from 0 to 0xFFFF, not '0x10000'"},
        BadCase{"key Enter", 1, "key needs a code from 0 to 0xFFFF, not 'Enter'"},
        BadCase{"key \"a\"", 1, "key needs a code such as 0x1C0D"},
        BadCase{"wait", 1, "wait needs a number of milliseconds"},
        BadCase{"wait -5", 1, "wait needs milliseconds from 0 to 86400000, not '-5'"},
        BadCase{"wait 1.5", 1, "wait needs milliseconds from 0 to 86400000, not '1.5'"},
        BadCase{"\n\nshot", 3, "shot needs a file name"},
        BadCase{"read 1 2", 1, "read needs X Y W"},
        BadCase{"read 640 0 10", 1, "read: X must be a number from 0 to 639, not '640'"},
        BadCase{"read 0 200 10", 1, "read: Y must be a number from 0 to 199, not '200'"},
        BadCase{"read 0 0 0", 1, "read: W must be a number from 1 to 640, not '0'"},
        BadCase{"read 0 0 small", 1, "read: W must be a number from 1 to 640, not 'small'"},
        BadCase{"read 0 0 10 small small", 1, "unknown token 'small'"},
        BadCase{"read 0 0 10 \"open", 1, "unterminated string"},
        // Only a whole byte-order mark, and only at the start, is skipped.
        BadCase{"F1 \xEF\xBB\xBF"
                "F2",
                1,
                "unknown token '\xEF\xBB\xBF"
                "F2'"},
        BadCase{"\xEF\xBB"
                "F1",
                1,
                "unknown token '\xEF\xBB"
                "F1'"},
        BadCase{"\n\xEF\xBB\xBF"
                "F1",
                2,
                "unknown token '\xEF\xBB\xBF"
                "F1'"},
        BadCase{"F1\nclick 10", 2, "click needs X Y"}, BadCase{"click", 1, "click needs X Y"},
        BadCase{"click 640 0", 1, "click: X must be a number from 0 to 639, not '640'"},
        BadCase{"press 0 200", 1, "press: Y must be a number from 0 to 199, not '200'"},
        BadCase{"move -1 5", 1, "move: X must be a number from 0 to 639, not '-1'"},
        BadCase{"release 1 \"2\"", 1, "release needs X Y"},
        BadCase{"click 1.5 2", 1, "click: X must be a number from 0 to 639, not '1.5'"},
        BadCase{"wheel 1 2", 1, "wheel needs X Y N"},
        BadCase{"wheel 1 2 0", 1,
                "wheel: N must be a number from -100 to 100 other than 0, not '0'"},
        BadCase{"wheel 1 2 101", 1,
                "wheel: N must be a number from -100 to 100 other than 0, not '101'"},
        BadCase{"wheel 1 2 -101", 1,
                "wheel: N must be a number from -100 to 100 other than 0, not '-101'"},
        BadCase{"wheel 1 2 --1", 1,
                "wheel: N must be a number from -100 to 100 other than 0, not '--1'"},
        BadCase{"wheel 1 2 -", 1,
                "wheel: N must be a number from -100 to 100 other than 0, not '-'"},
        BadCase{"clicks 1 2", 1, "unknown token 'clicks'"}),
    CaseIndexName());

// A NUL byte would cut the host path short and send the picture to another file.
TEST(KeyScriptShot, FileNameWithANulByteIsRefused) {
    // The lengths are explicit because a std::string built from a plain literal stops at the first
    // NUL: the first script would then end after a.png and hold nothing to refuse. The 22 and 20
    // count every byte, the NUL included, so they change with the text.
    for (const std::string& text : {std::string("F1\nshot a.png\0x.png F1", 22),
                                    std::string("F1\nshot \"a\0b.png\" F1", 20)}) {
        KeyScript script;
        KeyScriptError error;
        EXPECT_FALSE(parse_key_script(text, script, error)) << text;
        EXPECT_EQ(error.line, 2) << text;
        EXPECT_EQ(error.message, "shot: the file name holds a NUL byte") << text;
    }
}

// Characters typed by one key share its scan code: '0' and ')' both carry 0x0B and differ only in
// the low byte, 0x30 against 0x29.
TEST(KeyCodes, TypedCharactersCarryTheScanCodeOfTheirKey) {
    EXPECT_EQ(pal_key_for_char('a'), 0x1E61);
    EXPECT_EQ(pal_key_for_char('A'), 0x1E41);
    EXPECT_EQ(pal_key_for_char('0'), 0x0B30);
    EXPECT_EQ(pal_key_for_char(')'), 0x0B29);
    EXPECT_EQ(pal_key_for_char('/'), 0x352F);
    EXPECT_EQ(pal_key_for_char('?'), 0x353F);
    EXPECT_EQ(pal_key_for_char('~'), 0x297E);
    EXPECT_EQ(pal_key_for_char(' '), key_space);
    EXPECT_EQ(pal_key_for_char('\r'), key_enter);
    EXPECT_EQ(pal_key_for_char('\t'), key_tab);
    EXPECT_EQ(pal_key_for_char(0x1B), key_esc);
    EXPECT_EQ(pal_key_for_char(0x08), key_backspace);
    // A control character has the scan code of its letter: 3 is 'C' (0x43) minus 0x40, and 0x2E is
    // the C key, as in 0x2E63 for 'c'.
    EXPECT_EQ(pal_key_for_char(0x03), 0x2E03);  // Ctrl+C
    EXPECT_EQ(pal_key_for_char(0x82), 0x0082);  // no key of its own
    // An Alt letter keeps only the scan code, here 0x10, above a zero low byte. A result of 0 as a
    // whole means there is no such code, as for the digit below.
    EXPECT_EQ(pal_key_for_alt_letter('q'), 0x1000);
    EXPECT_EQ(pal_key_for_alt_letter('5'), 0);
    // Every letter and digit has a key of its own.
    for (int c = 'a'; c <= 'z'; ++c)
        EXPECT_NE(pal_key_for_char(static_cast<unsigned char>(c)) >> 8, 0) << c;
}
