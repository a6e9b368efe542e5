/*
 * Splits a line in one left-to-right pass, with one index shared by the blank-skipping, word and
 * quote loops. Each finished word is appended to the caller's vector; an error returns at once and
 * drops the word in progress.
 */
#include "app/shell_words.h"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

const char* split_shell_words(std::string_view line, std::vector<std::string>& words) {
    // The vector may already hold words, so only growth past this size counts as finding one.
    const std::size_t first_word = words.size();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && is_blank(line[i])) ++i;
        if (i >= n) break;
        // Quoted and bare pieces join: a"b c"d gives the one word ab cd, and '' alone gives an
        // empty word.
        std::string word;
        while (i < n && !is_blank(line[i])) {
            const char c = line[i++];
            if (c == '\'') {
                const std::size_t close = line.find('\'', i);
                if (close == std::string_view::npos) return "a single quote is not closed";
                word.append(line.substr(i, close - i));
                i = close + 1;
            } else if (c == '"') {
                while (true) {
                    if (i >= n) return "a double quote is not closed";
                    const char d = line[i++];
                    if (d == '"') break;
                    // Before other characters the backslash stays: "\n" gives a backslash and an
                    // n.
                    if (d == '\\' && i < n &&
                        (line[i] == '"' || line[i] == '\\' || line[i] == '$' || line[i] == '`')) {
                        word.push_back(line[i++]);
                    } else {
                        word.push_back(d);
                    }
                }
            } else if (c == '\\') {
                if (i >= n) return "a backslash ends the line";
                word.push_back(line[i++]);
            } else {
                word.push_back(c);
            }
        }
        words.push_back(std::move(word));
    }
    if (words.size() == first_word) return "no words";
    return nullptr;
}
