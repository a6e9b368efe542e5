/*
 * Turns the characters of a key script into steps, either all at once into a KeyScript or one per
 * call through KeyScriptReader. Characters go from KeyScriptInput to the Parser, whose next cuts
 * them into tokens; command picks the step by its first token and fetches its arguments, and emit
 * hands the step out. Both ways in share this one parser, so they accept the same scripts. A fault
 * in reading looks to the parser like the end of the script, so after next returns false a caller
 * of the reader has to ask both failed and read_fault.
 */
#include "platform/scripting/key_script.h"

#include <cctype>
#include <cstdio>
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
    // A token of exactly 40 characters is quoted whole; one of 41 is shown as its first 40 and
    // three dots.
    return std::string(word.substr(0, most)) + "...";
}

// Longest wait accepted: a day of clock time.
constexpr int64_t max_wait_ms = 86'400'000;

}  // namespace

// The characters of a script, from a text in memory or read from a file (through its own
// buffering). A UTF-8 byte-order mark at the very start is no part of the script.
class KeyScriptInput {
  public:
    // The text is not copied and must outlive this object. The size limit and the read faults
    // concern files only, so fault() stays none here.
    explicit KeyScriptInput(std::string_view text)
        : pos_(text.data()), end_(text.data() + text.size()) {
        skip_byte_order_mark();
    }
    // Reads up to three bytes from the file at once, to look for the mark. These bytes go to
    // copy_to as well, so the copy begins with the mark if the file does.
    KeyScriptInput(std::FILE* file, std::FILE* copy_to) : file_(file), copy_to_(copy_to) {
        skip_byte_order_mark();
    }

    // The next character (0-255), or -1 at the end.
    int peek() {
        // The character is held until advance, so peek can be repeated freely; the -1 of the end
        // is held in the same way.
        if (!have_) {
            current_ = fetch();
            have_ = true;
        }
        return current_;
    }
    // Only drops the held character; the next peek does the fetching. Two calls without a peek
    // between them move on by one character, not two.
    void advance() { have_ = false; }

    KeyScriptReadFault fault() const { return fault_; }

    // Reads the rest without looking at it (for the faults of reading it).
    void skip_to_end() {
        // The held character is dropped, then everything up to the end or the first fault is
        // fetched. The bytes still count towards the size limit and still go to copy_to, so the
        // copy is completed too.
        have_ = false;
        while (fetch() >= 0) {
        }
    }

  private:
    void skip_byte_order_mark() {
        static constexpr int mark[3] = {0xEF, 0xBB, 0xBF};
        for (int i = 0; i < 3; ++i) {
            // Bypasses the pending characters, since this loop is what fills them.
            const int c = fetch_new();
            if (c < 0) break;
            pending_[pending_count_++] = c;
            // Leaves before the count is tested below: EF BB 41 also fills all three places, but
            // is no mark and has to be handed out by fetch. A script that ends after EF BB keeps
            // its two bytes likewise.
            if (c != mark[i]) return;
        }
        if (pending_count_ == 3) pending_count_ = 0;
    }

    int fetch() {
        // The characters read ahead for the mark come first, in their order, so a script without a
        // mark loses nothing.
        if (pending_next_ < pending_count_) return pending_[pending_next_++];
        return fetch_new();
    }

    // The next character not read before.
    int fetch_new() {
        // The cast keeps a byte 0xFF at 255; as a signed char it could become -1 and pass for the
        // end.
        if (file_ == nullptr) return pos_ < end_ ? static_cast<unsigned char>(*pos_++) : -1;
        // The first fault stays: nothing more is read or copied after it, and each further call
        // reports the end.
        if (fault_ != KeyScriptReadFault::none) return -1;
        // Takes no lock for each character, so no other thread may use either stream during the
        // call.
        const int c = getc_unlocked(file_);
        if (c == EOF) {
            if (std::ferror(file_) != 0) fault_ = KeyScriptReadFault::failed;
            return -1;
        }
        // Counts each byte of the file, a mark included. A file of exactly 16777216 bytes passes;
        // the next byte is the fault and is not copied.
        if (++size_ > key_script_max_size) {
            fault_ = KeyScriptReadFault::too_large;
            return -1;
        }
        if (copy_to_ != nullptr && putc_unlocked(c, copy_to_) == EOF) {
            fault_ = KeyScriptReadFault::failed;
            return -1;
        }
        return c;
    }

    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    std::FILE* file_ = nullptr;
    std::FILE* copy_to_ = nullptr;
    // Bytes read from the file so far; not counted for a text in memory.
    std::size_t size_ = 0;
    KeyScriptReadFault fault_ = KeyScriptReadFault::none;
    int pending_[3] = {};  // the first characters, read to look for the byte-order mark
    int pending_count_ = 0;
    int pending_next_ = 0;
    int current_ = -1;
    bool have_ = false;
};

namespace {

// Most rows one wheel step may move.
constexpr int64_t max_wheel_rows = 100;

// The pointer tokens and the steps they stand for (a click is a press and a release).
struct PointerWord {
    const char* word;
    KeyScriptStep::Kind first;
    // Set for the one word that gives two steps, the second a release at the same place.
    bool then_release;
};
constexpr PointerWord pointer_words[] = {
    {"click", KeyScriptStep::Kind::press, true},  {"press", KeyScriptStep::Kind::press, false},
    {"move", KeyScriptStep::Kind::move, false},   {"release", KeyScriptStep::Kind::release, false},
    {"wheel", KeyScriptStep::Kind::wheel, false},
};

// Makes steps from tokens, reading no further than the current step needs. The words that next
// returns are views of word_ and word_text_, so a view is good only until the next token of the
// same sort is read.
class Parser {
  public:
    Parser(KeyScriptInput& input, KeyScriptError& error) : in_(input), error_(error) {}

    // The next step and the characters of a text or shot step; false at the end of the script
    // or on a fault (failed() then true, the fault in the error).
    bool next_step(KeyScriptStep& step, std::string& text) {
        // The release of a click was already complete when its press was handed out, so nothing is
        // read here and the caller's text is left as it was.
        if (have_queued_) {
            have_queued_ = false;
            step = queued_;
            return true;
        }
        // The caller's step and text are written through these pointers during this call only; the
        // next call sets them anew.
        out_ = &step;
        out_text_ = &text;
        emitted_ = false;
        while (!emitted_) {
            std::string_view word;
            int word_line = 0;
            bool quoted = false;
            if (!next(word, word_line, quoted)) return false;
            if (quoted) {
                // An empty string "" gives no step, so the loop goes on to the next token.
                if (!word_text_.empty()) {
                    KeyScriptStep text_step;
                    text_step.kind = KeyScriptStep::Kind::text;
                    text_step.line = word_line;
                    keep_text(text_step, word_text_);
                }
                continue;
            }
            if (!command(word, word_line)) return false;
        }
        return true;
    }

    bool failed() const { return failed_; }

  private:
    // The next token. False at the end of the text or on a fault (failed_ set). A token put back
    // (put_back) comes again first.
    bool next(std::string_view& word, int& word_line, bool& quoted) {
        // The characters are still in the buffer they were read into, as no token has been read
        // since; only the choice of buffer and the line had to be kept.
        if (put_back_) {
            put_back_ = false;
            word = put_back_quoted_ ? std::string_view(word_text_) : std::string_view(word_);
            word_line = put_back_line_;
            quoted = put_back_quoted_;
            return true;
        }
        skip_blanks();
        if (in_.peek() < 0) return false;
        // Taken after the blanks, so it is the line on which the token itself begins.
        word_line = line_;
        if (in_.peek() == '"') {
            quoted = true;
            in_.advance();
            word_text_.clear();
            for (;;) {
                const int c = in_.peek();
                // A string has to end on its own line. A fault in reading inside a string also
                // arrives here as -1, so failed and read_fault can both report something.
                if (c < 0 || c == '\n') return fail(word_line, "unterminated string");
                in_.advance();
                if (c == '"') break;
                if (c == '\\') {
                    const int e = in_.peek();
                    if (e != '"' && e != '\\')
                        return fail(word_line, "unknown escape in string (only \\\" and \\\\)");
                    in_.advance();
                    word_text_.push_back(static_cast<char>(e));
                    continue;
                }
                word_text_.push_back(static_cast<char>(c));
            }
            // The character after the closing quote is only looked at and stays for the next
            // token: "a"#note is accepted, "a"b is refused.
            const int after = in_.peek();
            if (after >= 0 && !is_blank(static_cast<char>(after)) && after != '#')
                return fail(word_line, "white space expected after the string");
            word = word_text_;
            return true;
        }
        quoted = false;
        word_.clear();
        // A '#' ends the token even without a blank before it, so F1#note is F1 and a comment. A
        // quote inside a token is an ordinary character.
        for (int c = in_.peek(); c >= 0 && !is_blank(static_cast<char>(c)) && c != '#';
             c = in_.peek()) {
            word_.push_back(static_cast<char>(c));
            in_.advance();
        }
        word = word_;
        return true;
    }

    // The token just read by next comes again at the next call.
    void put_back(int word_line, bool quoted) {
        // Must follow directly on the next that read the token, since its characters are not
        // saved. There is room for one token.
        put_back_ = true;
        put_back_line_ = word_line;
        put_back_quoted_ = quoted;
    }

    void skip_blanks() {
        // Counts the lines. A comment is skipped only up to its line feed, which the first branch
        // then counts; a line feed consumed elsewhere would put later error lines out.
        for (int c = in_.peek(); c >= 0; c = in_.peek()) {
            if (c == '\n') {
                ++line_;
                in_.advance();
            } else if (is_blank(static_cast<char>(c))) {
                in_.advance();
            } else if (c == '#') {
                while (in_.peek() >= 0 && in_.peek() != '\n') in_.advance();
            } else {
                break;
            }
        }
    }

    // Returns false in every case, so that a caller can record the fault and leave in one
    // statement.
    bool fail(int line, std::string message) {
        failed_ = true;
        error_.line = line;
        error_.message = std::move(message);
        return false;
    }

    // Hands out the step with its characters.
    void keep_text(KeyScriptStep& step, std::string_view characters) {
        // The characters stand alone in the caller's text here; parse_key_script replaces the
        // offset when it gathers them in one string.
        step.offset = 0;
        step.length = static_cast<uint32_t>(characters.size());
        out_text_->assign(characters);
        emit(step);
    }

    // The step handed out by this call of next_step; a second one (the release of a click) comes
    // at the next call.
    void emit(const KeyScriptStep& step) {
        // There is room for one waiting step, so a command may emit two steps at most.
        if (emitted_) {
            queued_ = step;
            have_queued_ = true;
            return;
        }
        *out_ = step;
        emitted_ = true;
    }

    void add_key(int code, int line) {
        KeyScriptStep step;
        step.kind = KeyScriptStep::Kind::key;
        step.line = line;
        step.code = code;
        emit(step);
    }

    // An unquoted argument on the same line or a later one.
    bool argument(std::string_view& word, int line, const char* what) {
        bool quoted = false;
        int word_line = 0;
        // When next has already recorded a fault, its message is kept. Otherwise the script ended,
        // and the fault is put on the line of the command that lacks the argument.
        if (!next(word, word_line, quoted)) return failed_ ? false : fail(line, what);
        if (quoted) return fail(word_line, what);
        return true;
    }

    // A whole decimal number (or hexadecimal with 0x when hex_ok) within [low, high].
    static bool number(std::string_view word, int64_t low, int64_t high, bool hex_ok,
                       int64_t& value) {
        int base = 10;
        std::size_t i = 0;
        // A bare "0x" is too short for this and is then refused as a decimal number at its 'x'.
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
            // Tested after each digit, so value is at most high before it is multiplied and cannot
            // overflow however long the token is. 0x1C0D grows 1, 28, 448, 7181; 70000 against
            // 65535 is refused at its last digit.
            if (value > high) return false;
        }
        // Signs are not digits and were refused above; pointer takes off a minus itself.
        return value >= low;
    }

    // The word is a view of word_, which reading an unquoted argument overwrites. Compare it
    // before any argument is read, and use line, not the word, after that.
    bool command(std::string_view word, int line) {
        // Key names come before the command words; 0 means the word is not one.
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
            emit(step);
            return true;
        }
        if (same_text_ignoring_case(word, "shot")) {
            bool quoted = false;
            int word_line = 0;
            // Calls next rather than argument, because a file name may be quoted, which lets it
            // hold blanks or a '#'.
            if (!next(arg, word_line, quoted))
                return failed_ ? false : fail(line, "shot needs a file name");
            // Only the quoted "" can get here empty.
            if (arg.empty()) return fail(line, "shot needs a file name");
            // A host path ends at its first NUL: the picture would go to another file.
            if (arg.find('\0') != std::string_view::npos)
                return fail(line, "shot: the file name holds a NUL byte");
            step.kind = KeyScriptStep::Kind::shot;
            keep_text(step, arg);
            return true;
        }
        if (same_text_ignoring_case(word, "read")) {
            int64_t values[3] = {};
            // Lowest and highest value for X, Y and W. Each is checked alone, so a box may reach
            // past the right edge.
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
            // An optional "small" (which is no token of its own) selects the small font; any
            // other token is the next step's.
            std::string_view more;
            bool quoted = false;
            int word_line = 0;
            // The look-ahead may cross line ends and comments, so the token put back keeps its own
            // line. At the plain end of the script next returns false without a fault, and the
            // step is still emitted.
            if (next(more, word_line, quoted)) {
                if (!quoted && same_text_ignoring_case(more, "small"))
                    step.font = static_cast<int16_t>(pal_font_small);
                else
                    put_back(word_line, quoted);
            } else if (failed_) {
                return false;
            }
            emit(step);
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
            // number knows no sign, so the part after the minus is checked from 1 to 100 and then
            // negated: -3 is read as 3 and stored as -3, while -0 and -101 are refused.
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
        // Stays 0 for the words without N, since values starts out as zeros.
        step.code = static_cast<int32_t>(values[2]);
        emit(step);
        // The press has filled the caller's step, so this second emit queues the release, with the
        // same place and line, for the next call.
        if (p.then_release) {
            step.kind = KeyScriptStep::Kind::release;
            emit(step);
        }
        return true;
    }

    KeyScriptInput& in_;
    KeyScriptError& error_;
    int line_ = 1;
    bool failed_ = false;
    // Two buffers, so that put_back needs to remember only which of them holds the token.
    std::string word_;       // the unquoted token last read
    std::string word_text_;  // the characters of the quoted string last read
    bool put_back_ = false;
    int put_back_line_ = 0;
    bool put_back_quoted_ = false;
    KeyScriptStep* out_ = nullptr;
    std::string* out_text_ = nullptr;
    bool emitted_ = false;
    KeyScriptStep queued_;
    bool have_queued_ = false;
};

}  // namespace

std::string_view key_script_text(const KeyScript& script, const KeyScriptStep& step) {
    // substr would throw for an offset past the end; a length that reaches too far is merely cut.
    // The result is a view into script.text and lasts only as long as that string is unchanged.
    if (step.offset > script.text.size()) return {};
    return std::string_view(script.text).substr(step.offset, step.length);
}

bool parse_key_script(std::string_view text, KeyScript& script, KeyScriptError& error) {
    // Whatever the script held is dropped first. After a fault it holds the steps read before the
    // fault.
    script.steps.clear();
    script.text.clear();
    KeyScriptInput input(text);
    Parser parser(input, error);
    KeyScriptStep step;
    std::string characters;
    while (parser.next_step(step, characters)) {
        if (step.kind == KeyScriptStep::Kind::text || step.kind == KeyScriptStep::Kind::shot) {
            // The offset is the length before the characters are added: after "ab", a shot of
            // c.png gets offset 2 and length 5.
            step.offset = static_cast<uint32_t>(script.text.size());
            script.text += characters;
        }
        script.steps.push_back(step);
    }
    // next_step returns false both at the end and on a fault; failed tells them apart.
    return !parser.failed();
}

// The parser keeps references to input and error, so both are declared before it and built first.
// For the same reason the object must stay at one address, which the unique_ptr ensures.
struct KeyScriptReader::Parts {
    Parts(std::FILE* file, std::FILE* copy_to) : input(file, copy_to), parser(input, error) {}
    KeyScriptInput input;
    KeyScriptError error;
    Parser parser;
};

// Reading starts here already, with the search for the mark. The reader closes neither stream, so
// both remain the caller's and must stay open while it is in use.
KeyScriptReader::KeyScriptReader(std::FILE* file, std::FILE* copy_to)
    : parts_(std::make_unique<Parts>(file, copy_to)) {}

// Defined here, where Parts is complete, as the unique_ptr needs that to delete it.
KeyScriptReader::~KeyScriptReader() = default;

bool KeyScriptReader::next(KeyScriptStep& step, std::string& text) {
    return parts_->parser.next_step(step, text);
}

bool KeyScriptReader::failed() const {
    return parts_->parser.failed();
}

const KeyScriptError& KeyScriptReader::error() const {
    return parts_->error;
}

void KeyScriptReader::read_to_end() {
    // Goes past the parser, whose line count and state stay as they were; call it only when no
    // more steps are wanted.
    parts_->input.skip_to_end();
}

KeyScriptReadFault KeyScriptReader::read_fault() const {
    return parts_->input.fault();
}
