// Lines of a batch split into words with the shell's quoting.
#include "app/shell_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
    const char* error;  // nullptr when the line splits
};

class ShellWords : public testing::TestWithParam<SplitCase> {};

TEST_P(ShellWords, SplitAsTheShellWould) {
    const SplitCase& c = GetParam();
    std::vector<std::string> words;
    const char* error = split_shell_words(c.line, words);
    if (c.error == nullptr) {
        EXPECT_EQ(error, nullptr) << c.line << ": " << error;
        EXPECT_EQ(words, c.words) << c.line;
    } else {
        ASSERT_NE(error, nullptr) << c.line;
        EXPECT_STREQ(error, c.error) << c.line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShellWords,
    testing::Values(
        SplitCase{"distance paris tokyo", {"distance", "paris", "tokyo"}, nullptr},
        SplitCase{"  distance\t paris  ", {"distance", "paris"}, nullptr},
        SplitCase{"distance \"london, u\" tokyo --km",
                  {"distance", "london, u", "tokyo", "--km"},
                  nullptr},
        SplitCase{"sun 'quell ' --at '2024-06-15 12:00:00'",
                  {"sun", "quell ", "--at", "2024-06-15 12:00:00"},
                  nullptr},
        // Quotes join what touches them; an empty pair is an empty word.
        SplitCase{"a\"b c\"'d e'f \"\" ''", {"ab cd ef", "", ""}, nullptr},
        // Inside double quotes a backslash escapes " \ $ ` and stands for itself elsewhere.
        SplitCase{R"(x "a\"b" "c\\d" "e\$f" "g\nh" "i\`")",
                  {"x", "a\"b", "c\\d", "e$f", "g\\nh", "i`"},
                  nullptr},
        // Inside single quotes nothing is special.
        SplitCase{R"('a\"b' 'c"d')", {"a\\\"b", "c\"d"}, nullptr},
        // Outside quotes a backslash keeps the next character, a blank or a quote included.
        SplitCase{R"(new\ york \"x\" \\ \')", {"new york", "\"x\"", "\\", "'"}, nullptr},
        // Nothing is expanded.
        SplitCase{"cities $HOME * ~ #1", {"cities", "$HOME", "*", "~", "#1"}, nullptr},
        SplitCase{"distance \"paris tokyo", {}, "a double quote is not closed"},
        SplitCase{"distance 'paris tokyo", {}, "a single quote is not closed"},
        SplitCase{"distance \"paris\\\"", {}, "a double quote is not closed"},
        SplitCase{"distance paris\\", {}, "a backslash ends the line"},
        SplitCase{"", {}, "no words"}, SplitCase{" \t ", {}, "no words"}));

}  // namespace
