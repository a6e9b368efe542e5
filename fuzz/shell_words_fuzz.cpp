// Feeds arbitrary bytes to the word splitter of `orbisto batch` as one line; the words it gives,
// each put back in double quotes, split again into the same words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell_words.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    if (split_shell_words(line, words) != nullptr) return 0;
    std::string again;
    for (const std::string& word : words) {
        again += " \"";
        for (const char c : word) {
            if (c == '"' || c == '\\' || c == '$' || c == '`') again.push_back('\\');
            again.push_back(c);
        }
        again += '"';
    }
    std::vector<std::string> split_again;
    if (split_shell_words(again, split_again) != nullptr || split_again != words) std::abort();
    return 0;
}
