// A line of words split as a POSIX shell splits the arguments of a command, without anything
// else a shell does: blanks (spaces, tabs) part the words; 'single quotes' keep everything up to
// the next single quote; "double quotes" keep everything up to the next unescaped double quote,
// a backslash there escaping " \ $ and ` and otherwise standing for itself; outside quotes a
// backslash keeps the character after it. Nothing is expanded: $, *, ~ and the rest are plain
// characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Appends the words of the line to words; nullptr, or what is wrong (an unterminated quote, a
// backslash at the end of the line, no word at all). On an error words holds what was split.
const char* split_shell_words(std::string_view line, std::vector<std::string>& words);
