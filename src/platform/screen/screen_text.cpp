// The texts drawn on the screen and those of them still shown (see screen_text.h).
#include "platform/screen/screen_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/pal.h"
#include "platform/screen/font.h"
#include "platform/screen/framebuffer.h"
#include "platform/scripting/screen_reader.h"

namespace {

struct NotedText {
    int x, y, font;
    std::string text;  // without leading and trailing blanks
    int width;         // of the whole text as drawn, blanks included
    int from, to;      // the columns where the text without its blanks starts and ends
};

// Enough for every text one screen holds; the oldest notes go first when there are more.
constexpr std::size_t most_notes = 600;

// Texts on rows closer than this (in pixels) read as one line.
constexpr int same_line = 5;

// Texts this many cells apart, or more, on one row are columns.
constexpr int column_gap = 4;

// What follows a highlighted text.
constexpr const char* selected_mark = " (selected)";

// Where a note stands: its corner and font.
struct Place {
    int x, y, font;
    bool operator==(const Place&) const = default;
};

struct PlaceHash {
    std::size_t operator()(const Place& p) const {
        return std::hash<uint64_t>{}((static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) ^
                                     (static_cast<uint64_t>(static_cast<uint32_t>(p.y)) << 8) ^
                                     static_cast<uint64_t>(static_cast<uint32_t>(p.font)));
    }
};

// The noted texts from the oldest to the newest. A note taken over by a later one at its place
// is only marked gone and left where it stands until the list is squeezed, so that a new note
// costs a look-up by place, not a walk over every note.
struct Notes {
    std::vector<NotedText> list;
    std::vector<bool> gone;                                  // one a note of list
    std::unordered_map<Place, std::size_t, PlaceHash> live;  // the index of each live note
    std::size_t oldest = 0;                                  // no live note before this index
};

Notes& notes() {
    static Notes all;
    return all;
}

Place place_key(int x, int y, int font) {
    return {x, y, font};
}

void drop(Notes& all, std::size_t index) {
    all.gone[index] = true;
    const NotedText& n = all.list[index];
    all.live.erase(place_key(n.x, n.y, n.font));
}

// Keeps the live notes only, in their order.
void squeeze(Notes& all) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < all.list.size(); ++i) {
        if (all.gone[i]) continue;
        if (kept != i) all.list[kept] = std::move(all.list[i]);
        const NotedText& n = all.list[kept];
        all.live.find(place_key(n.x, n.y, n.font))->second = kept;
        ++kept;
    }
    all.list.resize(kept);
    all.gone.assign(kept, false);
    all.oldest = 0;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos) return {};
    return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

}  // namespace

void pal_note_text(int x, int y, int font, const char* text) {
    Notes& all = notes();
    const std::string_view whole(text);
    const std::string_view words = trimmed(whole);
    // A note at the same place is taken over: it is gone, and its entry and the memory of its
    // text serve the new one.
    const auto found = all.live.find(place_key(x, y, font));
    const bool taken_over = found != all.live.end();
    std::string noted;
    if (taken_over) {
        all.gone[found->second] = true;
        noted = std::move(all.list[found->second].text);
        if (words.empty()) {
            all.live.erase(found);
            return;
        }
    } else if (words.empty()) {
        return;
    } else if (all.live.size() >= most_notes) {
        while (all.gone[all.oldest]) ++all.oldest;
        drop(all, all.oldest);
    }
    if (all.list.size() >= 4 * most_notes) squeeze(all);  // inserts nothing: found stays valid
    const int advance = pal_font(font).advance;
    const int from = x + static_cast<int>(words.data() - whole.data()) * advance;
    noted.assign(words);
    all.list.push_back({x, y, font, std::move(noted), static_cast<int>(whole.size()) * advance,
                        from, from + static_cast<int>(words.size()) * advance});
    all.gone.push_back(false);
    if (taken_over)
        found->second = all.list.size() - 1;
    else
        all.live.emplace(place_key(x, y, font), all.list.size() - 1);
}

void pal_forget_texts() {
    Notes& all = notes();
    all.list.clear();
    all.gone.clear();
    all.live.clear();
    all.oldest = 0;
}

std::string pal_screen_text(const Framebuffer& fb) {
    std::vector<const NotedText*> shown;
    const Notes& all = notes();
    for (std::size_t i = 0; i < all.list.size(); ++i) {
        if (all.gone[i]) continue;
        const NotedText& n = all.list[i];
        const int x = std::max(0, n.x);
        const int w = std::min(n.x + n.width, Framebuffer::width) - x;
        if (w <= 0 || n.y < 0 || n.y + pal_font(n.font).rows > Framebuffer::height) continue;
        if (trimmed(read_screen_text(fb, x, n.y, w, n.font)) == n.text) shown.push_back(&n);
    }
    // A text of the normal font in paper on ink at the left end of its ink bar is the highlighted
    // one of its kind (a list's selected row, the focused list's title); a text in the middle of
    // its bar is a title (the title bar, a dialog's), and the key bar is in the small font.
    const auto highlighted = [&fb](const NotedText& n) {
        const int rows = pal_font(n.font).rows;
        if (n.font != pal_font_normal || n.y + rows > Framebuffer::height) return false;
        const int from = std::max(0, n.from), to = std::min(n.to, Framebuffer::width);
        int ink = 0;
        for (int y = n.y; y < n.y + rows; ++y)
            for (int x = from; x < to; ++x) ink += fb.pixel[y][x] != 0 ? 1 : 0;
        if (2 * ink <= (to - from) * rows) return false;
        const int middle = n.y + rows / 2, advance = pal_font(n.font).advance;
        if (from < 2 * advance) return true;
        for (int x = from - 2 * advance; x < from; ++x)
            if (fb.pixel[middle][x] == 0) return true;
        return false;
    };
    std::stable_sort(shown.begin(), shown.end(),
                     [](const NotedText* a, const NotedText* b) { return a->y < b->y; });
    std::string out;
    for (std::size_t i = 0; i < shown.size();) {
        // One line: the texts that start within a few rows of its first one, left to right.
        std::size_t end = i + 1;
        while (end < shown.size() && shown[end]->y - shown[i]->y < same_line) ++end;
        std::stable_sort(shown.begin() + static_cast<std::ptrdiff_t>(i),
                         shown.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const NotedText* a, const NotedText* b) { return a->x < b->x; });
        if (!out.empty()) out += '\n';
        bool marked = false;  // the word being written is highlighted (by its first text)
        for (std::size_t k = i; k < end; ++k) {
            bool joined = false;
            if (k > i) {
                // Texts closer than a cell make one word (letters spaced out one by one), a
                // few cells apart words of one phrase; farther apart they are columns, each
                // read as a line of its own.
                const int advance = pal_font(shown[k - 1]->font).advance;
                const int gap = shown[k]->from - shown[k - 1]->to;
                joined = gap < advance;
                if (!joined && marked) out += selected_mark;
                if (gap >= column_gap * advance)
                    out += '\n';
                else if (!joined)
                    out += ' ';
            }
            if (!joined) marked = highlighted(*shown[k]);
            out += shown[k]->text;
        }
        if (marked) out += selected_mark;
        i = end;
    }
    return out;
}
