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
    std::string text;   // without leading and trailing blanks
    int width;          // of the whole text as drawn, blanks included
    int from, to;       // the columns where the text without its blanks starts and ends
    uint64_t stamp{0};  // when it was noted last; 0 for a slot that holds no note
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

// The noted texts, each in a slot of its own that a later note at its place takes over in place,
// and their order from the oldest to the newest: an entry (stamp, slot) for each time a note was
// taken, the entries whose stamp is no longer their slot's left where they stand until the order
// is squeezed, so that a new note costs a look-up by place, not a walk over every note.
struct Notes {
    struct Entry {
        uint64_t stamp;
        std::size_t slot;
    };
    std::vector<NotedText> slots;
    std::vector<std::size_t> free;                           // the slots that hold no note
    std::unordered_map<Place, std::size_t, PlaceHash> live;  // the slot of each live note
    std::vector<Entry> order;
    std::size_t oldest = 0;  // no live note's entry before this index of order
    uint64_t clock = 0;
    // The slot last noted at a place, by a few bits of the place: texts drawn again and again at
    // the same places (a list's rows) find their slots without the look-up. An entry is only a
    // guess, taken when the slot holds a live note of that very place.
    static constexpr std::size_t guesses = 64;
    std::size_t guess[guesses] = {};
};

Notes& notes() {
    static Notes all;
    return all;
}

Place place_key(int x, int y, int font) {
    return {x, y, font};
}

bool current(const Notes& all, const Notes::Entry& e) {
    return all.slots[e.slot].stamp == e.stamp;
}

void drop(Notes& all, std::size_t slot) {
    NotedText& n = all.slots[slot];
    all.live.erase(place_key(n.x, n.y, n.font));
    n.stamp = 0;
    all.free.push_back(slot);
}

// Keeps the entries of the live notes only, in their order.
void squeeze(Notes& all) {
    std::size_t kept = 0;
    for (std::size_t i = all.oldest; i < all.order.size(); ++i)
        if (current(all, all.order[i])) all.order[kept++] = all.order[i];
    all.order.resize(kept);
    all.oldest = 0;
}

// Stamps the note of the slot as the newest.
void stamp(Notes& all, std::size_t slot) {
    all.slots[slot].stamp = ++all.clock;
    all.order.push_back({all.clock, slot});
    if (all.order.size() >= 4 * most_notes) squeeze(all);
}

std::string_view trimmed(std::string_view text) {
    if (!text.empty() && text.front() != ' ' && text.back() != ' ') return text;
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos) return {};
    return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

}  // namespace

void pal_note_text(int x, int y, int font, std::string_view text) {
    Notes& all = notes();
    const std::string_view whole = text;
    const std::string_view words = trimmed(whole);
    // A note at the same place is taken over: its slot, and the memory of its text, serve the
    // new one.
    std::size_t& guess =
        all.guess[(static_cast<std::size_t>(x) * 7 + static_cast<std::size_t>(y)) % Notes::guesses];
    bool live = guess < all.slots.size() && all.slots[guess].stamp != 0 &&
                all.slots[guess].x == x && all.slots[guess].y == y && all.slots[guess].font == font;
    std::size_t slot = guess;
    if (!live) {
        const auto found = all.live.find(place_key(x, y, font));
        live = found != all.live.end();
        if (live) slot = found->second;
    }
    if (live) {
        if (words.empty()) {
            drop(all, slot);
            return;
        }
    } else if (words.empty()) {
        return;
    } else {
        if (all.live.size() >= most_notes) {
            while (!current(all, all.order[all.oldest])) ++all.oldest;
            drop(all, all.order[all.oldest++].slot);
        }
        if (all.free.empty()) {
            slot = all.slots.size();
            all.slots.emplace_back();
        } else {
            slot = all.free.back();
            all.free.pop_back();
        }
        all.live.emplace(place_key(x, y, font), slot);
    }
    NotedText& n = all.slots[slot];
    const int advance = pal_font(font).advance;
    n.x = x;
    n.y = y;
    n.font = font;
    n.text.assign(words);
    n.width = static_cast<int>(whole.size()) * advance;
    n.from = x + static_cast<int>(words.data() - whole.data()) * advance;
    n.to = n.from + static_cast<int>(words.size()) * advance;
    stamp(all, slot);
    guess = slot;
}

void pal_forget_texts() {
    Notes& all = notes();
    all.slots.clear();
    all.free.clear();
    all.live.clear();
    all.order.clear();
    all.oldest = 0;
}

std::string pal_screen_text(const Framebuffer& fb) {
    std::vector<const NotedText*> shown;
    const Notes& all = notes();
    for (std::size_t i = all.oldest; i < all.order.size(); ++i) {
        if (!current(all, all.order[i])) continue;
        const NotedText& n = all.slots[all.order[i].slot];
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
