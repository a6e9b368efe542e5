#include "platform/scripting/key_script.h"

#include <cctype>
#include <cstdlib>

#include "platform/host/keycodes.h"
#include "platform/host/text_rules.h"
#include "platform/pal.h"

namespace {

// A token as an error message quotes it: cut after 40 characters, so a huge token does not fill
// the terminal.
std::string shown(std::string_view word) {
    constexpr std::size_t most = 40;
    if (word.size() <= most) return std::string(word);
    return std::string(word.substr(0, most)) + "...";
}

// Longest wait accepted: a day of clock time.
constexpr int64_t max_wait_ms = 86'400'000;

// Most rows one wheel step may move.
constexpr int64_t max_wheel_rows = 100;

// The pointer tokens and the steps they stand for (a click is a press and a release).
struct PointerWord {
    const char* word;
    KeyScriptStep::Kind first;
    bool then_release;
};
constexpr PointerWord pointer_words[] = {
    {"click", KeyScriptStep::Kind::press, true},  {"press", KeyScriptStep::Kind::press, false},
    {"move", KeyScriptStep::Kind::move, false},   {"release", KeyScriptStep::Kind::release, false},
    {"wheel", KeyScriptStep::Kind::wheel, false},
};

class Parser {
  public:
    Parser(std::string_view text, KeyScript& script, KeyScriptError& error)
        : text_(text), script_(script), error_(error) {}

    bool run() {
        for (;;) {
            std::string_view word;
            int word_line = 0;
            bool quoted = false;
            if (!next(word, word_line, quoted)) return failed_ ? false : true;
            if (quoted) {
                if (!word_text_.empty()) {
                    KeyScriptStep step;
                    step.kind = KeyScriptStep::Kind::text;
                    step.line = word_line;
                    keep_text(step, word_text_);
                    script_.steps.push_back(step);
                }
                continue;
            }
            if (!command(word, word_line)) return false;
        }
    }

  private:
    // The next token. False at the end of the text or on a fault (failed_ set).
    bool next(std::string_view& word, int& word_line, bool& quoted) {
        skip_blanks();
        if (pos_ >= text_.size()) return false;
        word_line = line_;
        if (text_[pos_] == '"') {
            quoted = true;
            ++pos_;
            word_text_.clear();
            for (;;) {
                if (pos_ >= text_.size() || text_[pos_] == '\n')
                    return fail(word_line, "unterminated string");
                const char c = text_[pos_++];
                if (c == '"') break;
                if (c == '\\') {
                    if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\\'))
                        return fail(word_line, "unknown escape in string (only \\\" and \\\\)");
                    word_text_.push_back(text_[pos_++]);
                    continue;
                }
                word_text_.push_back(c);
            }
            if (pos_ < text_.size() && !is_blank(text_[pos_]) && text_[pos_] != '#')
                return fail(word_line, "white space expected after the string");
            word = word_text_;
            return true;
        }
        quoted = false;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !is_blank(text_[pos_]) && text_[pos_] != '#') ++pos_;
        word = text_.substr(start, pos_ - start);
        return true;
    }

    void skip_blanks() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (is_blank(c)) {
                ++pos_;
            } else if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    bool fail(int line, std::string message) {
        failed_ = true;
        error_.line = line;
        error_.message = std::move(message);
        return false;
    }

    // Stores the characters in the script's text and points the step at them.
    void keep_text(KeyScriptStep& step, std::string_view characters) {
        step.offset = static_cast<uint32_t>(script_.text.size());
        step.length = static_cast<uint32_t>(characters.size());
        script_.text.append(characters);
    }

    void add_key(int code, int line) {
        KeyScriptStep step;
        step.kind = KeyScriptStep::Kind::key;
        step.line = line;
        step.code = code;
        script_.steps.push_back(step);
    }

    // An unquoted argument on the same line or a later one.
    bool argument(std::string_view& word, int line, const char* what) {
        bool quoted = false;
        int word_line = 0;
        if (!next(word, word_line, quoted)) return failed_ ? false : fail(line, what);
        if (quoted) return fail(word_line, what);
        return true;
    }

    // A whole decimal number (or hexadecimal with 0x when hex_ok) within [low, high].
    static bool number(std::string_view word, int64_t low, int64_t high, bool hex_ok,
                       int64_t& value) {
        int base = 10;
        std::size_t i = 0;
        if (hex_ok && word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
            base = 16;
            i = 2;
        }
        if (i >= word.size()) return false;
        value = 0;
        for (; i < word.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(word[i]);
            int digit;
            if (std::isdigit(c))
                digit = c - '0';
            else if (base == 16 && std::isxdigit(c))
                digit = ascii_lower(static_cast<char>(c)) - 'a' + 10;
            else
                return false;
            value = value * base + digit;
            if (value > high) return false;
        }
        return value >= low;
    }

    bool command(std::string_view word, int line) {
        if (const int code = pal_key_for_name(word); code != 0) {
            add_key(code, line);
            return true;
        }
        if (word.size() == 5 && same_text_ignoring_case(word.substr(0, 4), "Alt+")) {
            const int code = pal_key_for_alt_letter(word[4]);
            if (code == 0) return fail(line, "Alt+ needs a letter");
            add_key(code, line);
            return true;
        }
        KeyScriptStep step;
        step.line = line;
        std::string_view arg;
        if (same_text_ignoring_case(word, "key")) {
            int64_t value = 0;
            if (!argument(arg, line, "key needs a code such as 0x1C0D")) return false;
            if (!number(arg, 0, 0xFFFF, true, value))
                return fail(line, "key needs a code from 0 to 0xFFFF, not '" + shown(arg) + "'");
            add_key(static_cast<int>(value), line);
            return true;
        }
        if (same_text_ignoring_case(word, "wait")) {
            if (!argument(arg, line, "wait needs a number of milliseconds")) return false;
            if (!number(arg, 0, max_wait_ms, false, step.ms))
                return fail(line,
                            "wait needs milliseconds from 0 to 86400000, not '" + shown(arg) + "'");
            step.kind = KeyScriptStep::Kind::wait;
            script_.steps.push_back(step);
            return true;
        }
        if (same_text_ignoring_case(word, "shot")) {
            bool quoted = false;
            int word_line = 0;
            if (!next(arg, word_line, quoted))
                return failed_ ? false : fail(line, "shot needs a file name");
            if (arg.empty()) return fail(line, "shot needs a file name");
            // A host path ends at its first NUL: the picture would go to another file.
            if (arg.find('\0') != std::string_view::npos)
                return fail(line, "shot: the file name holds a NUL byte");
            step.kind = KeyScriptStep::Kind::shot;
            keep_text(step, arg);
            script_.steps.push_back(step);
            return true;
        }
        if (same_text_ignoring_case(word, "read")) {
            int64_t values[3] = {};
            const int64_t limits[3][2] = {
                {0, pal_screen_width - 1}, {0, pal_screen_height - 1}, {1, pal_screen_width}};
            const char* names[3] = {"X", "Y", "W"};
            for (int i = 0; i < 3; ++i) {
                if (!argument(arg, line, "read needs X Y W")) return false;
                if (!number(arg, limits[i][0], limits[i][1], false, values[i]))
                    return fail(line, std::string("read: ") + names[i] + " must be a number from " +
                                          std::to_string(limits[i][0]) + " to " +
                                          std::to_string(limits[i][1]) + ", not '" + shown(arg) +
                                          "'");
            }
            step.kind = KeyScriptStep::Kind::read;
            step.x = static_cast<int16_t>(values[0]);
            step.y = static_cast<int16_t>(values[1]);
            step.w = static_cast<int16_t>(values[2]);
            step.font = static_cast<int16_t>(pal_font_normal);
            // An optional "small" (which is no token of its own) selects the small font.
            const std::size_t saved_pos = pos_;
            const int saved_line = line_;
            std::string_view more;
            bool quoted = false;
            int word_line = 0;
            if (next(more, word_line, quoted) && !quoted &&
                same_text_ignoring_case(more, "small")) {
                step.font = static_cast<int16_t>(pal_font_small);
            } else {
                if (failed_) failed_ = false;  // the next token is parsed again by run()
                pos_ = saved_pos;
                line_ = saved_line;
            }
            script_.steps.push_back(step);
            return true;
        }
        for (const PointerWord& p : pointer_words) {
            if (same_text_ignoring_case(word, p.word)) return pointer(p, line);
        }
        if (word.empty()) return fail(line, "empty token");
        return fail(line, "unknown token '" + shown(word) + "'");
    }

    // A pointer token and its X Y (and N for the wheel).
    bool pointer(const PointerWord& p, int line) {
        const bool wheel = p.first == KeyScriptStep::Kind::wheel;
        const std::string name = p.word;
        const std::string needs = name + (wheel ? " needs X Y N" : " needs X Y");
        const int64_t limits[3][2] = {{0, pal_screen_width - 1},
                                      {0, pal_screen_height - 1},
                                      {-max_wheel_rows, max_wheel_rows}};
        const char* names[3] = {"X", "Y", "N"};
        int64_t values[3] = {};
        std::string_view arg;
        for (int i = 0; i < (wheel ? 3 : 2); ++i) {
            if (!argument(arg, line, needs.c_str())) return false;
            bool ok;
            if (i == 2 && !arg.empty() && arg[0] == '-') {
                ok = number(arg.substr(1), 1, -limits[2][0], false, values[2]);
                values[2] = -values[2];
            } else {
                ok = number(arg, limits[i][0], limits[i][1], false, values[i]) &&
                     (i < 2 || values[i] != 0);
            }
            if (!ok)
                return fail(
                    line, name + ": " + names[i] + " must be a number from " +
                              std::to_string(limits[i][0]) + " to " + std::to_string(limits[i][1]) +
                              (i == 2 ? " other than 0" : "") + ", not '" + shown(arg) + "'");
        }
        KeyScriptStep step;
        step.line = line;
        step.kind = p.first;
        step.x = static_cast<int16_t>(values[0]);
        step.y = static_cast<int16_t>(values[1]);
        step.code = static_cast<int32_t>(values[2]);
        script_.steps.push_back(step);
        if (p.then_release) {
            step.kind = KeyScriptStep::Kind::release;
            script_.steps.push_back(step);
        }
        return true;
    }

    std::string_view text_;
    KeyScript& script_;
    KeyScriptError& error_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool failed_ = false;
    std::string word_text_;
};

}  // namespace

std::string_view key_script_text(const KeyScript& script, const KeyScriptStep& step) {
    if (step.offset > script.text.size()) return {};
    return std::string_view(script.text).substr(step.offset, step.length);
}

bool parse_key_script(std::string_view text, KeyScript& script, KeyScriptError& error) {
    script.steps.clear();
    script.text.clear();
    Parser parser(text, script, error);
    return parser.run();
}
