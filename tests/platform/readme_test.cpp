// The README's key-script token list names every token the parser accepts, its links lead to
// files that exist, and its worked example of the way points is what the program answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/host/keycodes.h"
#include "support/run_orbisto.h"

namespace {

// The README's section from its heading to the next heading of the same level.
std::string section(const std::string& text, const std::string& heading) {
    const std::size_t start = text.find("\n## " + heading + "\n");
    if (start == std::string::npos) return "";
    const std::size_t end = text.find("\n## ", start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(Readme, TheTokenListNamesEveryTokenOfTheKeyScript) {
    const std::string readme = read_file(std::string(ORBISTO_SOURCE_DIR) + "/README.md");
    const std::string tokens = section(readme, "Running without a window");
    ASSERT_FALSE(tokens.empty()) << "no \"Running without a window\" section";
    for (std::size_t i = 0; i < pal_key_name_count; ++i) {
        const std::string name = std::string("`") + pal_key_names[i].name + "`";
        const bool listed =
            tokens.find(name) != std::string::npos ||
            (name.rfind("`F", 0) == 0 && tokens.find("`F1` … `F10`") != std::string::npos);
        EXPECT_TRUE(listed) << pal_key_names[i].name << " is not in the README's token list";
    }
    for (const char* word : {"`Alt+X`", "`\"text\"`", "`key 0xNNNN`", "`wait MS`",
                             "`shot FILE.png`", "`read X Y W`", "`read X Y W small`", "`click X Y`",
                             "`press X Y`", "`move X Y`", "`release X Y`", "`wheel X Y N`"})
        EXPECT_NE(tokens.find(word), std::string::npos) << word;
}

// Every relative link of the user's guide and of the developer's notes leads to a file of the tree.
TEST(Readme, RelativeLinksLeadToFilesOfTheTree) {
    const std::filesystem::path root(ORBISTO_SOURCE_DIR);
    for (const char* name : {"README.md", "docs/DEVELOPING.md"}) {
        const std::filesystem::path file = root / name;
        const std::string text = read_file(file);
        ASSERT_FALSE(text.empty()) << name << " is missing";
        const std::regex link(R"(\]\(([^)#]+)(#[^)]*)?\))");
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            const std::string target = (*it)[1].str();
            if (target.find("://") != std::string::npos) continue;
            EXPECT_TRUE(std::filesystem::exists(file.parent_path() / target))
                << name << " links to " << target << ", which does not exist";
        }
    }
    EXPECT_NE(read_file(root / "README.md").find("(docs/DEVELOPING.md)"), std::string::npos)
        << "the README does not link the developer's notes";
}

// The README's example of the band that bounds the way points: Juba (detour +58) is a way point of
// Cairo to Cape Town at 60 miles, Khartoum (+50, east of the band of longitudes) is not, though
// its detour is smaller; a wider tolerance widens the band and takes Khartoum in.
TEST(Readme, TheWayPointExampleIsWhatTheProgramAnswers) {
    const std::string readme = read_file(std::string(ORBISTO_SOURCE_DIR) + "/README.md");
    for (const char* words : {"Juba (detour +58) is a way point", "Khartoum (+50) is not"})
        EXPECT_NE(readme.find(words), std::string::npos) << words;
    struct Case {
        const char* delta;
        bool juba;
        bool khartoum;
    };
    for (const Case c : {Case{"60", true, false}, Case{"100", true, true}}) {
        RunOptions options;
        options.arguments = {"waypoints", "cairo", "cape town", "--delta", c.delta, "--mi"};
        const RunResult r = run_orbisto(options);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.find("Juba, South Sudan") != std::string::npos, c.juba) << c.delta << r.out;
        EXPECT_EQ(r.out.find("Khartoum, Sudan") != std::string::npos, c.khartoum)
            << c.delta << r.out;
        if (c.juba) {
            EXPECT_NE(r.out.find("+58"), std::string::npos) << r.out;
        }
        if (c.khartoum) {
            EXPECT_NE(r.out.find("+50"), std::string::npos) << r.out;
        }
    }
}

}  // namespace
