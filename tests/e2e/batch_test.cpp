// `orbisto batch`: questions from standard input, one a line, answered as the single questions
// answer them: over random questions the same text (or the same JSON object) line by line, the
// same errors, and the batch going on after a bad line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "cities/city_table.h"
#include "e2e/e2e_fixture.h"
#include "platform/host/cp437.h"

namespace {

using nlohmann::json;

RunResult run(std::vector<std::string> arguments, const std::string& input = "") {
    RunOptions options;
    options.arguments = std::move(arguments);
    options.stdin_text = input;
    return run_orbisto(options);
}

// A word as a shell line would give it: in double quotes, with " \ $ and ` escaped.
std::string quoted(const std::string& word) {
    std::string q = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\' || c == '$' || c == '`') q.push_back('\\');
        q.push_back(c);
    }
    return q + "\"";
}

// A question and its line.
struct Question {
    std::vector<std::string> words;
    std::string line;
};

Question question(std::vector<std::string> words, bool quote_all) {
    Question q{std::move(words), ""};
    for (const std::string& w : q.words) {
        const bool plain = !w.empty() && w.find_first_of(" \t\"'\\$`") == std::string::npos;
        q.line += (q.line.empty() ? "" : " ") + (plain && !quote_all ? w : quoted(w));
    }
    return q;
}

// Random questions of every subcommand, a few of them bad.
std::vector<Question> random_questions(int count, unsigned seed) {
    const int cities = shipped_city_count();
    std::mt19937 random(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // A city by its table entry, by its name (in any case), or by name and country.
    auto city = [&]() -> std::string {
        const int i = pick(cities);
        switch (pick(4)) {
            case 0:
                return "#" + std::to_string(i);
            case 1: {
                std::string name = cp437_to_utf8(CityTable[i].name);
                for (char& c : name)
                    if (pick(2) == 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                return name;
            }
            case 2:
                return cp437_to_utf8(CityTable[i].name) + ", " +
                       cp437_to_utf8(std::string(city_country(i)).substr(0, 3));
            default:
                return cp437_to_utf8(std::string(CityTable[i].name).substr(0, 4));
        }
    };
    auto moment = [&]() {
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", 1950 + pick(80),
                      1 + pick(12), 1 + pick(28), pick(24), pick(60), pick(60));
        return std::string(text);
    };
    std::vector<Question> questions;
    for (int n = 0; n < count; ++n) {
        std::vector<std::string> w;
        switch (pick(8)) {
            case 0:
                w = {"distance", city(), city()};
                if (pick(2) == 0) w.emplace_back(pick(2) == 0 ? "--km" : "--mi");
                break;
            case 1:
                w = {"waypoints", city(), city()};
                if (pick(2) == 0) w.insert(w.end(), {"--delta", std::to_string(pick(200))});
                if (pick(3) == 0) w.emplace_back("--km");
                break;
            case 2:
                w = {"sun", city(), "--at", moment()};
                if (pick(2) == 0) w.insert(w.end(), {"--days", std::to_string(1 + pick(3))});
                break;
            case 3:
                w = {"nearby", std::to_string(pick(161) - 80), std::to_string(pick(361) - 180)};
                if (pick(3) == 0) w.insert(w.end(), {"--map", pick(2) == 0 ? "europe" : "world"});
                break;
            case 4:
                w = {"cities",
                     std::string(1, static_cast<char>('a' + pick(26))) + (pick(2) == 0 ? "a" : "")};
                if (pick(3) == 0) w.emplace_back("--country");
                break;
            case 5:
                // Bad questions: an unknown city, an option of another subcommand, too few words.
                w = std::vector<std::vector<std::string>>{
                    {"distance", "qqxz", city()},
                    {"sun", city(), "--km", "--at", "2024-01-01"},
                    {"waypoints", city()},
                    {"sun", city(), "--days", "0", "--at", "2024-01-01"}}[pick(4)];
                break;
            case 6:
                w = {"daylight", city(), city(), "--at", moment()};
                break;
            default:
                w = {"distance", city(), city(), "--json"};
                break;
        }
        if (pick(4) == 0 && w[0] != "cities") w.emplace_back("--json");
        questions.push_back(question(w, pick(5) == 0));
    }
    return questions;
}

std::string input_of(const std::vector<Question>& questions) {
    std::string input;
    for (const Question& q : questions) input += q.line + "\n";
    return input;
}

// The message of a single question's failure: its first line without "orbisto: ".
std::string message_of(const RunResult& r) {
    const std::string first = r.err.substr(0, r.err.find('\n'));
    return first.rfind("orbisto: ", 0) == 0 ? first.substr(9) : first;
}

TEST(Batch, AnswersAsTheSingleQuestionsDo) {
    const std::vector<Question> questions = random_questions(60, 2024);
    std::string expected_out;
    std::string expected_err;
    bool any_failed = false;
    std::vector<RunResult> singles;
    for (std::size_t k = 0; k < questions.size(); ++k) {
        RunResult single = run(questions[k].words);
        ASSERT_TRUE(single.status == 0 || single.status == 2) << questions[k].line;
        any_failed = any_failed || single.status != 0;
        expected_out += single.out;
        // Each message of the single question, with the line's number; the usage is not repeated.
        for (std::size_t at = 0, end; (end = single.err.find('\n', at)) != std::string::npos;
             at = end + 1) {
            const std::string line = single.err.substr(at, end - at);
            if (line.rfind("orbisto: ", 0) == 0)
                expected_err +=
                    "orbisto: line " + std::to_string(k + 1) + ": " + line.substr(9) + "\n";
        }
        singles.push_back(std::move(single));
    }
    ASSERT_TRUE(any_failed);  // the bad questions are there

    const RunResult batch = run({"batch"}, input_of(questions));
    EXPECT_EQ(batch.status, 2);
    EXPECT_EQ(batch.out, expected_out);
    EXPECT_EQ(batch.err, expected_err);

    // One object a line: the single question's JSON with its line number, or its error.
    const RunResult lines = run({"batch", "--json-lines"}, input_of(questions));
    EXPECT_EQ(lines.status, 2);
    EXPECT_EQ(lines.err, "");
    std::size_t at = 0;
    for (std::size_t k = 0; k < questions.size(); ++k) {
        const std::size_t end = lines.out.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "no answer for line " << k + 1;
        json object = json::parse(lines.out.substr(at, end - at));
        at = end + 1;
        EXPECT_EQ(object.at("line"), k + 1);
        object.erase("line");
        if (singles[k].status == 0) {
            std::vector<std::string> words = questions[k].words;
            words.emplace_back("--json");
            const RunResult single = run(words);
            ASSERT_EQ(single.status, 0) << single.err;
            EXPECT_EQ(object, json::parse(single.out)) << questions[k].line;
        } else {
            EXPECT_EQ(object, json({{"error", message_of(singles[k])}})) << questions[k].line;
        }
    }
    EXPECT_EQ(at, lines.out.size());
}

struct LineCase {
    const char* line;
    const char* error;  // nullptr: answered
};

class BatchLines : public testing::TestWithParam<LineCase> {};

// A bad line is said with its number and the next line is still answered.
TEST_P(BatchLines, AreAnsweredOrRefusedAlone) {
    const LineCase& c = GetParam();
    const std::string input = std::string("cities lond\n") + c.line + "\ncities pari\n";
    const RunResult r = run({"batch", "--json-lines"}, input);
    std::vector<json> objects;
    for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        objects.push_back(json::parse(r.out.substr(at, end - at)));
    const bool answered = c.error == nullptr;
    ASSERT_EQ(objects.size(), 3u) << r.out;
    EXPECT_EQ(objects[0].at("line"), 1);
    EXPECT_EQ(objects[1].at("line"), 2);
    EXPECT_EQ(objects[2].at("line"), 3);
    EXPECT_EQ(objects[2].at("cities").at(0).at("name"), "Paris");
    if (answered) {
        EXPECT_FALSE(objects[1].contains("error")) << objects[1];
        EXPECT_EQ(r.status, 0);
    } else {
        EXPECT_EQ(objects[1].at("error"), c.error);
        EXPECT_EQ(r.status, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BatchLines,
    testing::Values(
        LineCase{"distance 'london, u' \"tokyo\" --km", nullptr},
        LineCase{"sun \"reykjav\xC3\xADk\" --at \"2024-06-15 12:00:00\"", nullptr},
        LineCase{"distance \"london tokyo", "a double quote is not closed"},
        LineCase{"distance 'london tokyo", "a single quote is not closed"},
        LineCase{"distance london tokyo\\", "a backslash ends the line"},
        LineCase{"flight london tokyo",
                 "'flight' is no question (distance, waypoints, sun, nearby, cities or daylight)"},
        LineCase{"batch",
                 "'batch' is no question (distance, waypoints, sun, nearby, "
                 "cities or daylight)"},
        LineCase{"distance paris tokyo --help", "unknown option '--help' for distance"},
        LineCase{"sun paris --at 2024-06-15 --days 99999",
                 "--days must be a whole number from 1 to 3660, not '99999'"}));

// The moments of a batch are read as the single questions read them in zones that change their
// offset, around each change (a skipped or repeated hour or half hour) and elsewhere: every
// reading keeps what the earlier ones left of the C library's guesses, a single question has none.
TEST(Batch, ReadsLocalTimesAsTheSingleQuestionsDoWhereTheClocksChange) {
    const char* moments[] = {"2021-03-28 02:30:00", "2021-03-28 03:00:00", "2021-10-31 02:30:00",
                             "2021-10-31 03:00:00", "2021-03-14 02:30:00", "2021-11-07 01:30:00",
                             "2021-04-04 01:45:00", "2021-10-03 02:15:00", "2021-10-30 02:30:00",
                             "2021-07-01 12:00:00", "2021-01-15 06:00:00", "1960-05-01 00:00:00",
                             "2037-12-31 23:59:59", "1902-01-01 00:00:00"};
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe"}) {
        std::string input;
        std::string expected;
        int k = 0;
        for (int round = 0; round < 2; ++round) {
            for (const char* moment : moments) {
                const std::vector<std::string> words = {"sun", "#" + std::to_string(k++ * 7),
                                                        "--at", moment};
                RunOptions single;
                single.arguments = words;
                single.env = {{"TZ", zone}};
                const RunResult r = run_orbisto(single);
                ASSERT_EQ(r.status, 0) << zone << " " << moment << ": " << r.err;
                expected += r.out;
                input += "sun " + words[1] + " --at " + quoted(moment) + "\n";
            }
        }
        RunOptions batch;
        batch.arguments = {"batch"};
        batch.stdin_text = input;
        batch.env = {{"TZ", zone}};
        const RunResult r = run_orbisto(batch);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected) << zone;
    }
}

// Blank lines and notes are passed over but counted; a line may end in a carriage return.
TEST(Batch, PassesOverBlankLinesAndNotes) {
    const RunResult r =
        run({"batch", "--json-lines"}, "\n  # a note\ncities pari\r\n\t\ncities x y\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.find("{\"by\":\"city\""), 0u) << r.out;
    const std::size_t second = r.out.find('\n') + 1;
    EXPECT_EQ(json::parse(r.out.substr(0, second)).at("line"), 3);
    EXPECT_EQ(json::parse(r.out.substr(second)),
              json({{"line", 5}, {"error", "cities needs at most one PREFIX"}}));
    const RunResult text = run({"batch"}, "cities zzzz\n");
    EXPECT_EQ(text.err, "orbisto: line 1: no city matches\n");
    const RunResult bad = run({"batch", "--json"}, "");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown option '--json' for batch"), std::string::npos) << bad.err;
}

}  // namespace
