// The README's key-script token list names every token the parser accepts.
#include <gtest/gtest.h>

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
                             "`shot FILE.png`", "`read X Y W`", "`read X Y W small`"})
        EXPECT_NE(tokens.find(word), std::string::npos) << word;
}

}  // namespace
