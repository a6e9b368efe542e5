// The four dialog controls: static text (IhLabel), push button (IhButton), list box (IhList) and
// single-line edit field (IhEdit). Each answers the messages of ItemMsg; drawing happens only while
// the dialog is open, clipped to it by the dialog machinery.
#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/host/text_rules.h"
#include "platform/pal.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/pal_internal.h"
#include "platform/screen/redraw.h"
#include "platform/screen/screen_text.h"

namespace {

char* copy_text(const char* text) {
    if (text == nullptr) text = "";
    const std::size_t n = std::strlen(text);
    char* copy = static_cast<char*>(pal_alloc(n + 1));
    std::memcpy(copy, text, n + 1);
    return copy;
}

void copy_out(const char* text, ItemCall& call) {
    if (call.buffer == nullptr || call.size == 0) return;
    const std::size_t n = std::min(std::strlen(text), call.size - 1);
    std::memcpy(call.buffer, text, n);
    call.buffer[n] = '\0';
}

int text_width(const char* text) {
    return static_cast<int>(std::strlen(text)) * dlg_advance;
}

// ---- Label
// ----------------------------------------------------------------------------------------

void draw_label(DialogHeader* dialog, int item, bool clear) {
    const DialogItem& it = dialog->items[item];
    const DlgLabelState* state = static_cast<const DlgLabelState*>(it.state);
    const int x = dlg_item_x(dialog, item), y = dlg_item_y(dialog, item);
    if (clear) dlg_fill(x, y, x + it.width - 1, y + it.height - 1, pal_paper);
    PalSetColor(pal_ink);
    const int tx =
        (it.flags & item_left_aligned) != 0 ? x : x + (it.width - text_width(state->text)) / 2;
    // The text is drawn as it is: a label's text may come from data (a country name with "&").
    PalText(tx, y, state->text);
}

}  // namespace

int IhLabel(DialogHeader* dialog, int item, ItemCall& call) {
    DialogItem& it = dialog->items[item];
    DlgLabelState* state = static_cast<DlgLabelState*>(it.state);
    switch (call.msg) {
        case ItemMsg::init: {
            state = static_cast<DlgLabelState*>(pal_alloc(sizeof(DlgLabelState)));
            state->text = copy_text(it.label);
            it.state = state;
            return 1;
        }
        case ItemMsg::release:
            if (state != nullptr) {
                std::free(state->text);
                std::free(state);
            }
            it.state = nullptr;
            return 1;
        case ItemMsg::draw:
            if (state == nullptr || !dlg_is_open(dialog)) return 0;
            draw_label(dialog, item, false);
            return 1;
        case ItemMsg::set_text: {
            if (state == nullptr) return 0;
            char* text = copy_text(call.text);
            std::free(state->text);
            state->text = text;
            if (dlg_is_open(dialog)) {
                // Cleared first, so a shorter text leaves nothing of the longer one behind.
                const PalDrawState saved = pal_draw_state();
                PalSetRule(pal_rule_replace);
                PalSetFont(pal_font_normal);
                dlg_clip_to_dialog(dialog);
                draw_label(dialog, item, true);
                pal_set_draw_state(saved);
            }
            return 1;
        }
        case ItemMsg::get_text:
            if (state == nullptr) return 0;
            copy_out(state->text, call);
            return 1;
        case ItemMsg::focus:  // labels never take the focus
            return item_focus_refused;
        case ItemMsg::unfocus:
            return 0;
        case ItemMsg::key:
        case ItemMsg::point:
            return item_key_not_taken;
    }
    return 0;
}

// ---- Push button
// ----------------------------------------------------------------------------------

int IhButton(DialogHeader* dialog, int item, ItemCall& call) {
    const DialogItem& it = dialog->items[item];
    switch (call.msg) {
        case ItemMsg::init:
        case ItemMsg::release:
            return 1;  // a button keeps no state
        case ItemMsg::draw: {
            if (!dlg_is_open(dialog)) return 0;
            const int x = dlg_item_x(dialog, item), y = dlg_item_y(dialog, item);
            const int x2 = x + it.width - 1, y2 = y + it.height - 1;
            const bool focused = dlg_has_focus(dialog, item);
            dlg_fill(x, y, x2, y2, pal_paper);
            PalSetColor(pal_ink);
            // Outline with the corners left out, which reads as a rounded button.
            PalLine(x + 1, y, x2 - 1, y);
            PalLine(x + 1, y2, x2 - 1, y2);
            PalLine(x, y + 1, x, y2 - 1);
            PalLine(x2, y + 1, x2, y2 - 1);
            if (focused) dlg_fill(x + 2, y + 2, x2 - 2, y2 - 2, pal_ink);
            PalSetColor(focused ? pal_paper : pal_ink);
            const int tx = x + (it.width - dlg_hot_text_width(it.label)) / 2;
            dlg_draw_hot_text(tx, y + dlg_button_text_dy(it.height), it.label, true);
            PalSetColor(pal_ink);
            return 1;
        }
        case ItemMsg::focus:
            return item_focus_taken;
        case ItemMsg::unfocus:
            return 0;
        case ItemMsg::key:
            return call.key == key_enter || call.key == key_space ? item_key_chosen
                                                                  : item_key_not_taken;
        case ItemMsg::point:  // a click presses it, as Enter does
            return call.rows == 0 ? item_key_chosen : item_key_not_taken;
        case ItemMsg::set_text:
        case ItemMsg::get_text:
            if (call.msg == ItemMsg::get_text) copy_out(it.label != nullptr ? it.label : "", call);
            return 0;
    }
    return 0;
}

// ---- List box
// -------------------------------------------------------------------------------------

namespace {

const char* row_text(const DlgListState& list, int row) {
    if (list.source == nullptr || row < 0 || row >= list.count) return "";
    const char* text = list.source(row);
    return text != nullptr ? text : "";
}

// A list box's drawing: the box with its outline, caption and rule comes from the inputs of the
// area memo (place, size, count, rows shown, caption), the caption's band also from the focus,
// the scroll bar from those and the first row shown, each row from its text and whether it is
// selected. While the screen shows the last drawing, a new one redraws only the rows that
// changed, moves the rows that only moved up or down, redraws the caption when the focus came or
// went, and the scroll bar when the first row changed.
constexpr std::size_t max_list_rows = 64;

int list_full_drawings = 0;

}  // namespace

int pal_list_full_drawings() {
    pal_settle();
    return list_full_drawings;
}

// What the pixels of a row depend on besides its place: the font and write rule it is drawn
// with, its width, whether it is selected and its text.
struct RowLook {
    int font, rule, width;
    bool selected;
    std::string_view text;
    bool operator==(const RowLook&) const = default;
};

// The picture of a row: its pixels, one screen row after another, and what they depend on.
struct RowPicture {
    int font, rule, width;
    bool selected;
    std::string text;
    std::vector<uint8_t> pixels;
    RowLook look() const { return {font, rule, width, selected, text}; }
};
using RowPictureRef = std::shared_ptr<const RowPicture>;

struct DlgListMemo {
    RedrawMemo area;  // the box's pixels (its rows' as of its last whole drawing)
    bool focused = false;
    int top = 0;
    int rows_shown = 0;
    // The picture of each row shown, whose pixels the screen shows in the row's columns while
    // it shows the last drawing; null where the row had none (the clip rectangle cut it), the
    // kept pixels holding it.
    RowPictureRef rows[max_list_rows];
};

namespace {

// The pictures of rows drawn before: a row's pixels depend only on its text, whether it is
// selected, its width and the font and write rule it is drawn with (its ground filled, the clip
// rectangle the row itself), not on where it stands, so a row shown again (a page shown before,
// a letter that jumps back) is copied rather than drawn glyph by glyph. The oldest picture goes
// first when there are more than `capacity` (a box still showing it keeps it).
class RowPictures {
  public:
    static constexpr std::size_t capacity = 512;

    // The picture of a row that looks so, or null.
    const std::shared_ptr<RowPicture>* find(const RowLook& look) const {
        const auto found = index_.find(look);
        return found != index_.end() ? &slots_[found->second] : nullptr;
    }

    // A picture of `bytes` bytes of a row that looks so, for the caller to fill, taking the
    // oldest one's place when they are all taken.
    RowPicture& add(const RowLook& look, std::size_t bytes, RowPictureRef& added) {
        std::size_t slot = slots_.size();
        if (slot < capacity) {
            slots_.emplace_back();
        } else {
            slot = next_;
            next_ = (next_ + 1) % capacity;
            index_.erase(slots_[slot]->look());
        }
        std::shared_ptr<RowPicture>& picture = slots_[slot];
        // The oldest picture's memory serves the new one unless a box still shows it.
        if (picture == nullptr || picture.use_count() > 1) picture = std::make_shared<RowPicture>();
        picture->font = look.font;
        picture->rule = look.rule;
        picture->width = look.width;
        picture->selected = look.selected;
        picture->text.assign(look.text);
        picture->pixels.resize(bytes);
        index_.emplace(picture->look(), slot);
        added = picture;
        return *picture;
    }

    void clear() {
        index_.clear();
        slots_.clear();
        next_ = 0;
    }

  private:
    std::vector<std::shared_ptr<RowPicture>> slots_;
    struct LookHash {
        std::size_t operator()(const RowLook& l) const {
            const uint64_t rest = static_cast<uint64_t>(static_cast<uint32_t>(l.width)) << 32 ^
                                  static_cast<uint64_t>(static_cast<uint32_t>(l.font)) << 8 ^
                                  static_cast<uint64_t>(static_cast<uint32_t>(l.rule)) << 2 ^
                                  (l.selected ? 1U : 0U);
            // Folded to the width of a size_t, so that where it has 32 bits (the page's
            // program) the row's width still counts.
            const uint64_t mixed = rest * 0x9E3779B97F4A7C15ULL;
            return std::hash<std::string_view>{}(l.text) ^
                   static_cast<std::size_t>(mixed ^ (mixed >> 32));
        }
    };
    // The look of each picture (its text a view of the picture's own) and its slot.
    std::unordered_map<RowLook, std::size_t, LookHash> index_;
    std::size_t next_ = 0;  // the slot taken over next once all are taken
};

RowPictures row_pictures;

}  // namespace

void pal_list_forget_row_pictures() {
    row_pictures.clear();
}

namespace {

template <typename T>
void append_bytes(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

bool same_picture(const RowPictureRef& picture, const RowLook& look) {
    return picture != nullptr && picture->look() == look;
}

// One drawing of a list box: its place and the rows it shows, worked out once.
struct ListDrawing {
    const DialogItem& it;
    DlgListState& list;
    int x, y, x2, y2;
    bool focused;
    int page;
    bool scroll_bar;
    int row_right;
    int track_top, track_bottom;
    PalDrawState outer;
    int rows_shown = 0;

    ListDrawing(DialogHeader* dialog, int item)
        : it(dialog->items[item]),
          list(*static_cast<DlgListState*>(it.state)),
          x(dlg_item_x(dialog, item)),
          y(dlg_item_y(dialog, item)),
          x2(x + it.width - 1),
          y2(y + it.height - 1),
          focused(dlg_has_focus(dialog, item)),
          page(dlg_list_page(it.height)),
          scroll_bar(list.count > page),
          row_right(scroll_bar ? x2 - 6 : x2 - 1),
          track_top(y + dlg_list_rows_dy),
          track_bottom(y2 - 2),
          outer(pal_draw_state()) {
        // The rows shown: those of the page that fit above the bottom line.
        while (rows_shown < page && list.top + rows_shown < list.count &&
               row_y(rows_shown) + dlg_cell_rows - 1 <= y2 - 1)
            ++rows_shown;
    }

    int row_y(int i) const { return y + dlg_list_rows_dy + i * dlg_list_row_height; }
    bool selected(int i) const { return list.top + i == list.selected; }
    const char* text(int i) const { return row_text(list, list.top + i); }
    std::size_t row_width() const { return static_cast<std::size_t>(row_right - x); }

    RowLook look(int i) const {
        return {outer.font, outer.rule, row_right - x, selected(i), text(i)};
    }

    // Text and selection of a row, drawn over what the box fill left there (or its own fill).
    // The row's fill and its text clip to the same rectangle, so they are one drawing. A row (of
    // the first max_list_rows) that lies wholly inside the clip rectangle is copied from its
    // picture when one was drawn before, and has one kept otherwise (over the box fill, a row not
    // selected shows what its own paper ground would give): its picture, or null.
    RowPictureRef draw_row(int i, bool erase) const {
        const int ry = row_y(i);
        const bool inside = x + 1 >= outer.clip_x1 && row_right <= outer.clip_x2 &&
                            ry >= outer.clip_y1 && ry + dlg_cell_rows - 1 <= outer.clip_y2 &&
                            row_right > x && i < static_cast<int>(max_list_rows);
        if (!inside) {
            draw_row_glyphs(i, erase);
            return nullptr;
        }
        const RowLook row_look = look(i);
        if (const auto* picture = row_pictures.find(row_look); picture != nullptr) {
            copy_row(i, **picture);
            return *picture;
        }
        draw_row_glyphs(i, erase);
        const Framebuffer& fb = pal_screen_to_read(x + 1, ry, row_right, ry + dlg_cell_rows - 1);
        RowPictureRef added;
        const std::size_t width = row_width();
        uint8_t* pixels = row_pictures.add(row_look, width * dlg_cell_rows, added).pixels.data();
        const uint8_t* from = &fb.pixel[ry][x + 1];
        for (int r = 0; r < dlg_cell_rows; ++r, pixels += width, from += Framebuffer::width)
            std::memcpy(pixels, from, width);
        return added;
    }

    // Row i as its picture shows it, noted for the screen's reader as its drawing would note it.
    void copy_row(int i, const RowPicture& picture) const {
        const int ry = row_y(i);
        Framebuffer& fb = pal_screen_to_change(x + 1, ry, row_right, ry + dlg_cell_rows - 1);
        const std::size_t width = row_width();
        const uint8_t* pixels = picture.pixels.data();
        uint8_t* to = &fb.pixel[ry][x + 1];
        for (int r = 0; r < dlg_cell_rows; ++r, pixels += width, to += Framebuffer::width)
            std::memcpy(to, pixels, width);
        pal_note_text(x + dlg_list_text_dx, ry, outer.font, text(i));
        pal_present();
    }

    void draw_row_glyphs(int i, bool erase) const {
        const int ry = row_y(i);
        PalSetClip(std::max(x + 1, outer.clip_x1), std::max(ry, outer.clip_y1),
                   std::min(row_right, outer.clip_x2),
                   std::min(ry + dlg_cell_rows - 1, outer.clip_y2));
        PalSetColor(selected(i) ? pal_paper : pal_ink);
        if (selected(i) || erase)
            pal_text_on_ground(x + 1, ry, row_right, ry + dlg_cell_rows - 1,
                               selected(i) ? pal_ink : pal_paper, x + dlg_list_text_dx, ry,
                               text(i));
        else
            PalText(x + dlg_list_text_dx, ry, text(i));
        pal_set_draw_state(outer);
    }

    // Scroll bar: a line and a thumb for the part shown.
    void draw_scroll_bar(bool erase) const {
        if (erase) dlg_fill(x2 - 5, track_top, x2 - 3, track_bottom, pal_paper);
        PalSetColor(pal_ink);
        PalLine(x2 - 4, track_top, x2 - 4, track_bottom);
        int thumb_top = 0, thumb_bottom = 0;
        thumb(list.top, thumb_top, thumb_bottom);
        dlg_fill(x2 - 5, thumb_top, x2 - 3, thumb_bottom, pal_ink);
        pal_set_draw_state(outer);
    }

    // The rows of the scroll bar's thumb while `top` is the first row shown.
    void thumb(int top, int& from, int& to) const {
        const int track = track_bottom - track_top + 1;
        const int rows = std::max(4, track * page / list.count);
        from = track_top + (track - rows) * top / std::max(1, list.count - page);
        to = std::min(track_bottom, from + rows - 1);
    }

    // The scroll bar moved from the first row `was` to the present one, on a screen and in kept
    // pixels that show it at `was`: the rows that go in or out of the thumb are set, on both,
    // to what draw_scroll_bar(true) draws there by the replace rule.
    void move_thumb(int was, RedrawMemo& kept) const {
        int old_from = 0, old_to = 0, from = 0, to = 0;
        thumb(was, old_from, old_to);
        thumb(list.top, from, to);
        Framebuffer& fb = pal_screen_to_change(x2 - 5, track_top, x2 - 3, track_bottom);
        const int kept_width = kept.x2 - kept.x1 + 1;
        const auto set = [&](int row, bool in) {
            const uint8_t edge = in ? 1 : 0;
            const uint8_t columns[3] = {edge, 1, edge};
            std::memcpy(&fb.pixel[row][x2 - 5], columns, 3);
            std::memcpy(kept.pixels.data() + static_cast<std::size_t>((row - kept.y1) * kept_width +
                                                                      x2 - 5 - kept.x1),
                        columns, 3);
        };
        for (int row = old_from; row <= old_to; ++row)
            if (row < from || row > to) set(row, false);
        for (int row = from; row <= to; ++row)
            if (row < old_from || row > old_to) set(row, true);
        pal_present();
    }

    // The caption in its band (inverted while the list has the focus), clipped to the band.
    int caption_y() const { return y + dlg_list_caption_dy; }
    void draw_caption(bool erase) const {
        if (focused || erase)
            dlg_fill(x + 1, caption_y(), x2 - 1, caption_y() + dlg_cell_rows - 1,
                     focused ? pal_ink : pal_paper);
        PalSetClip(std::max(x + 1, outer.clip_x1), caption_y(), std::min(x2 - 1, outer.clip_x2),
                   caption_y() + dlg_cell_rows - 1);
        PalSetColor(focused ? pal_paper : pal_ink);
        dlg_draw_hot_text(x + dlg_list_text_dx, caption_y(), it.label, false);
        pal_set_draw_state(outer);
    }

    // True when the caption's band still shows what the last drawing left there: nothing drawn
    // since may have reached it, or its pixels are the kept ones.
    bool caption_as_kept(const DlgListMemo& memo) const {
        return pal_redraw_part_shown(memo.area, x + 1, caption_y(), x2 - 1,
                                     caption_y() + dlg_cell_rows - 1);
    }

    // The caption's band inverted: a caption drawn with the focus is the one drawn without it,
    // every pixel of the band the other way round (its ground filled, its letters drawn over it
    // in the other colour).
    void invert_caption() const {
        PalSetRule(pal_rule_xor);
        PalSetColor(pal_ink);
        PalRect(x + 1, caption_y(), x2 - 1, caption_y() + dlg_cell_rows - 1, 1);
        pal_set_draw_state(outer);
    }

    // The box's inputs besides its focus, its rows and first row.
    const std::string& inputs() const {
        static std::string text;  // kept between drawings, so that its memory is reused
        text.clear();
        for (const int value : {x, y, x2, y2, page, list.count, rows_shown})
            append_bytes(text, value);
        text += it.label != nullptr ? it.label : "";
        return text;
    }

    // The same, as the memo's own when they are the memo's (then nothing need be put together).
    std::string_view inputs(const RedrawMemo& memo) const {
        const int values[] = {x, y, x2, y2, page, list.count, rows_shown};
        const std::string_view kept = memo.inputs;
        const std::string_view label = it.label != nullptr ? it.label : "";
        if (kept.size() == sizeof values + label.size() &&
            std::memcmp(kept.data(), values, sizeof values) == 0 &&
            kept.substr(sizeof values) == label)
            return kept;
        return inputs();
    }

    // What an update does with each row shown, from what the last drawing showed: leave it,
    // draw it, or copy it from the picture of the row shown at another place (its index then).
    // The pixels of the rows drawn or copied need not match the last drawing: they are left out
    // of the check.
    static constexpr int row_left = -2, row_drawn = -1;
    // Marks the screen rows of a cell from row `top` on (those on the screen).
    static void leave_out(std::bitset<Framebuffer::height>& rows, int top) {
        static const std::bitset<Framebuffer::height> cell((1U << dlg_cell_rows) - 1);
        if (top >= 0)
            rows |= cell << static_cast<std::size_t>(top);
        else
            rows |= cell >> static_cast<std::size_t>(-top);
    }
    void plan(const DlgListMemo& memo, int (&rows)[max_list_rows], RedrawLeftOut& left_out) const {
        const int shift = list.top - memo.top;
        left_out.x1 = x + 1;
        left_out.x2 = row_right;
        if (focused != memo.focused) {
            left_out.wide_x1 = x + 1;
            left_out.wide_x2 = x2 - 1;
            leave_out(left_out.wide_rows, caption_y());
        }
        for (int i = 0; i < rows_shown; ++i) {
            const RowLook row_look = look(i);
            const int was = i + shift;  // where this row was shown before
            if (was == i && same_picture(memo.rows[i], row_look)) {
                rows[i] = row_left;
                continue;
            }
            const bool moved =
                was >= 0 && was < memo.rows_shown && same_picture(memo.rows[was], row_look);
            rows[i] = moved ? was : row_drawn;
            leave_out(left_out.rows, row_y(i));
        }
    }

    // The screen shows the last drawing of the same box (but for the rows to draw or copy): the
    // rows are brought up to date as planned, the scroll bar when the first row changed. The
    // kept pixels change only where the caption or the scroll bar was drawn: the rows' pictures
    // hold the rows.
    void update(DlgListMemo& memo, const int (&rows)[max_list_rows]) const {
        const bool caption = focused != memo.focused;
        if (caption) {
            if (caption_as_kept(memo))
                invert_caption();
            else
                draw_caption(true);
            memo.focused = focused;
        }
        // A row copied comes from the picture of the row that stood `shift` rows further on:
        // the rows are brought up to date from that side, each picture taken before its place
        // in the memo is given to another row.
        const bool upwards = list.top >= memo.top;
        for (int k = 0; k < rows_shown; ++k) {
            const int i = upwards ? k : rows_shown - 1 - k;
            if (rows[i] == row_left) continue;
            if (rows[i] == row_drawn) {
                memo.rows[i] = draw_row(i, true);
            } else {
                if (rows[i] != i) memo.rows[i] = memo.rows[rows[i]];
                copy_row(i, *memo.rows[i]);
            }
        }
        if (caption)
            pal_redraw_keep_part(memo.area, x + 1, caption_y(), x2 - 1,
                                 caption_y() + dlg_cell_rows - 1);
        if (list.top != memo.top && scroll_bar) {
            if (outer.rule == pal_rule_replace) {
                move_thumb(memo.top, memo.area);
            } else {
                draw_scroll_bar(true);
                pal_redraw_keep_part(memo.area, x2 - 5, track_top, x2 - 3, track_bottom);
            }
        }
        memo.top = list.top;
        pal_redraw_keep_part(memo.area, 0, 0, -1, -1);  // the rest as the check found it
    }

    void draw_whole(DlgListMemo& memo) const {
        ++list_full_drawings;
        pal_redraw_start(memo.area, x, y, x2, y2, inputs());
        dlg_fill(x, y, x2, y2, pal_paper);
        PalSetColor(pal_ink);
        PalRect(x, y, x2, y2, 0);

        // Caption, inverted while the list has the focus.
        draw_caption(false);
        memo.focused = focused;
        PalSetColor(pal_ink);
        PalLine(x, y + dlg_list_rule_dy, x2, y + dlg_list_rule_dy);

        for (int i = 0; i < rows_shown; ++i) {
            RowPictureRef picture = draw_row(i, false);
            if (i < static_cast<int>(max_list_rows)) memo.rows[i] = std::move(picture);
        }
        memo.rows_shown = rows_shown;
        memo.top = list.top;

        if (scroll_bar) draw_scroll_bar(false);
        pal_set_draw_state(outer);
        pal_redraw_keep(memo.area);
    }

    // Where the memo's pictures hold the rows' pixels, for the check.
    RedrawPictures pictures(const DlgListMemo& memo,
                            const uint8_t* (&pixels)[max_list_rows]) const {
        for (int i = 0; i < memo.rows_shown && i < static_cast<int>(max_list_rows); ++i)
            pixels[i] = memo.rows[i] != nullptr ? memo.rows[i]->pixels.data() : nullptr;
        return {x + 1,
                row_right,
                row_y(0),
                dlg_list_row_height,
                std::min(memo.rows_shown, static_cast<int>(max_list_rows)),
                pixels};
    }
};

void draw_list(DialogHeader* dialog, int item) {
    const ListDrawing drawing(dialog, item);
    DlgListState& list = drawing.list;
    if (list.memo == nullptr) list.memo = new DlgListMemo;
    DlgListMemo& memo = *list.memo;
    // Rows are copied only where the clip rectangle holds the whole box, so that what a row's
    // pixels are copied over is all the row's own.
    const PalDrawState& outer = drawing.outer;
    const bool box_inside_clip = drawing.x >= outer.clip_x1 && drawing.x2 <= outer.clip_x2 &&
                                 drawing.y >= outer.clip_y1 && drawing.y2 <= outer.clip_y2;
    if (drawing.rows_shown <= static_cast<int>(max_list_rows) && box_inside_clip &&
        memo.area.kept && memo.rows_shown == drawing.rows_shown) {
        int rows[max_list_rows];
        RedrawLeftOut left_out;
        drawing.plan(memo, rows, left_out);
        const uint8_t* pixels[max_list_rows];
        const RedrawPictures pictures = drawing.pictures(memo, pixels);
        if (pal_redraw_unneeded(memo.area, drawing.x, drawing.y, drawing.x2, drawing.y2,
                                drawing.inputs(memo.area), &left_out, &pictures)) {
            drawing.update(memo, rows);
            return;
        }
    }
    drawing.draw_whole(memo);
}

// A list box is drawn when its pixels are next needed (pal_put_off), not when it is asked to
// draw: the program often moves a selection twice for one key (the list's own letter, then its
// city search), and only the last drawing is ever seen. The lists to draw, in the order asked,
// each with the display it was asked on.
struct PutOffList {
    DialogHeader* dialog;
    int item;
    unsigned display;
};
std::vector<PutOffList> put_off_lists;

void draw_put_off_lists() {
    std::vector<PutOffList> lists;
    lists.swap(put_off_lists);
    for (const PutOffList& p : lists) {
        if (p.display != pal_display_generation() || !dlg_is_open(p.dialog) ||
            !dlg_valid_item(p.dialog, p.item) || p.dialog->items[p.item].kind != IhList ||
            p.dialog->items[p.item].state == nullptr)
            continue;
        // As the dialog asks its items to draw: clipped to it, from the usual state.
        DlgDrawScope scope;
        dlg_clip_to_dialog(p.dialog);
        draw_list(p.dialog, p.item);
    }
    lists.clear();
    if (put_off_lists.empty()) put_off_lists.swap(lists);  // its memory serves the next ones
}

void put_off_list(DialogHeader* dialog, int item) {
    const unsigned display = pal_display_generation();
    const bool listed =
        std::any_of(put_off_lists.begin(), put_off_lists.end(), [&](const PutOffList& p) {
            return p.dialog == dialog && p.item == item && p.display == display;
        });
    if (!listed) put_off_lists.push_back({dialog, item, display});
    const DialogItem& it = dialog->items[item];
    const int x = dlg_item_x(dialog, item), y = dlg_item_y(dialog, item);
    pal_put_off(draw_put_off_lists, x, y, x + std::max<int>(it.width, 1) - 1,
                y + std::max<int>(it.height, 1) - 1);
}

int list_key(DialogHeader* dialog, int item, int key) {
    DlgListState& list = *static_cast<DlgListState*>(dialog->items[item].state);
    if (list.count <= 0) return item_key_not_taken;
    const int page = dlg_list_page(dialog->items[item].height);
    const int last = list.count - 1;
    int sel = list.selected;
    switch (key) {
        case key_home:
            sel = 0;
            break;
        case key_end:
            sel = last;
            break;
        case key_up:
            sel = std::max(0, sel - 1);
            break;
        case key_down:
            sel = std::min(last, sel + 1);
            break;
        case key_pgup:
            sel = std::max(0, sel - page);
            list.top = std::max(0, list.top - page);
            break;
        case key_pgdn:
            sel = std::min(last, std::max(sel, 0) + page);
            list.top += page;
            break;
        case key_enter:
            return item_key_chosen;
        default: {
            const unsigned char c = static_cast<unsigned char>(key & 0xFF);
            if (c >= 0x80 || !std::isalnum(c)) return item_key_not_taken;
            // The next row whose text begins with the character, wrapping; letter case ignored.
            if (list.source == nullptr) break;  // every row is "": none begins with it
            const char letter = ascii_lower(static_cast<char>(c));
            int row = (std::max(sel, -1) + 1) % list.count;
            if (list.finder != nullptr) {
                const int found = list.finder(letter, row, list.count);
                if (found >= 0 && found < list.count) sel = found;
                break;
            }
            for (int i = 0; i < list.count; ++i) {
                const char* text = list.source(row);
                if (ascii_lower(text != nullptr ? text[0] : '\0') == letter) {
                    sel = row;
                    break;
                }
                if (++row == list.count) row = 0;
            }
            break;
        }
    }
    list.selected = sel;
    dlg_list_keep_in_view(list, page);
    dlg_redraw_item(dialog, item);
    return item_key_used;
}

// A click selects the row under it (a click on the caption or below the last row selects
// nothing) and a double click on a row chooses it, as Enter does; a wheel step moves the
// selection by its rows, as Up and Down do.
int list_point(DialogHeader* dialog, int item, const ItemCall& call) {
    const DialogItem& it = dialog->items[item];
    DlgListState& list = *static_cast<DlgListState*>(it.state);
    if (list.count <= 0) return item_key_not_taken;
    const int page = dlg_list_page(it.height);
    if (call.rows != 0) {
        list.selected = std::clamp(std::max(list.selected, 0) + call.rows, 0, list.count - 1);
    } else {
        const int dy = call.y - (dlg_item_y(dialog, item) + dlg_list_rows_dy);
        if (dy < 0) return item_key_used;
        const int shown = dy / dlg_list_row_height;
        const int row = list.top + shown;
        if (shown >= page || row >= list.count) return item_key_used;
        if (row == list.selected && call.double_click) return item_key_chosen;
        list.selected = row;
    }
    dlg_list_keep_in_view(list, page);
    dlg_redraw_item(dialog, item);
    return item_key_used;
}

}  // namespace

int IhList(DialogHeader* dialog, int item, ItemCall& call) {
    DialogItem& it = dialog->items[item];
    DlgListState* state = static_cast<DlgListState*>(it.state);
    switch (call.msg) {
        case ItemMsg::init:
            state = static_cast<DlgListState*>(pal_alloc(sizeof(DlgListState)));
            *state = DlgListState{nullptr, 0, -1, 0, nullptr, nullptr};
            it.state = state;
            return 1;
        case ItemMsg::release:
            if (state != nullptr) delete state->memo;
            std::free(state);
            it.state = nullptr;
            return 1;
        case ItemMsg::draw:
            if (state == nullptr || !dlg_is_open(dialog)) return 0;
            put_off_list(dialog, item);
            return 1;
        case ItemMsg::focus:  // only while it has rows
            return state != nullptr && state->count > 0 ? item_focus_taken : item_focus_refused;
        case ItemMsg::unfocus:
            return 0;
        case ItemMsg::key:
            return state != nullptr ? list_key(dialog, item, call.key) : item_key_not_taken;
        case ItemMsg::point:
            return state != nullptr ? list_point(dialog, item, call) : item_key_not_taken;
        case ItemMsg::get_text:  // the selected row's text
            if (state == nullptr) return 0;
            copy_out(row_text(*state, state->selected), call);
            return 1;
        case ItemMsg::set_text:
            return 0;
    }
    return 0;
}

// ---- Edit field
// -----------------------------------------------------------------------------------

namespace {

// Visible cells: a width <= 0 gives them as a negative number, a positive width in pixels.
int visible_cells(int width) {
    const int cells = width <= 0 ? -width : (width - 2 * dlg_edit_text_dx) / dlg_advance;
    return std::max(cells, 1);
}

void set_edit_text(DlgEditState& edit, const char* text) {
    const std::size_t n =
        std::min(std::strlen(text != nullptr ? text : ""), static_cast<std::size_t>(edit.longest));
    if (n > 0) std::memcpy(edit.text, text, n);
    edit.text[n] = '\0';
    edit.length = static_cast<int>(n);
    edit.cursor = edit.length;
}

}  // namespace

// An edit field's drawing: the label, the box and the text come from the inputs of the area memo
// (place, size, label, text), the cursor from the focus, its cell and the mode. While the screen
// shows the last drawing, a new one with the same inputs only takes the cursor away and draws it
// where it now is: the insert cursor lies in the row under the text's cells, which holds nothing
// else, and the overwrite cursor inverts its cell, so both come off leaving the field as drawn
// without them.
struct DlgEditMemo {
    RedrawMemo area;
    bool focused = false;
    bool overwrite = false;
    int cursor = 0;
};

namespace {

// One drawing of an edit field: its place, worked out once.
struct EditDrawing {
    const DialogItem& it;
    DlgEditState& edit;
    int x, y, ty, bx, bx2, y2;
    PalDrawState outer;

    EditDrawing(DialogHeader* dialog, int item)
        : it(dialog->items[item]),
          edit(*static_cast<DlgEditState*>(it.state)),
          x(dlg_item_x(dialog, item)),
          y(dlg_item_y(dialog, item)),
          ty(y + dlg_edit_text_dy(it.height)),
          bx(x + dlg_hot_text_width(it.label)),
          bx2(bx + edit.visible * dlg_advance + 2 * dlg_edit_text_dx - 1),
          y2(y + std::max<int>(it.height, 1) - 1),
          outer(pal_draw_state()) {}

    // Drawing clipped to the inside of the box.
    void clip_inside() const {
        PalSetClip(std::max(bx + 1, outer.clip_x1), std::max(y + 1, outer.clip_y1),
                   std::min(bx2 - 1, outer.clip_x2), std::min(y2 - 1, outer.clip_y2));
    }

    // The cursor at the cell, in the mode; with `erase` the insert cursor's line is taken away
    // (the overwrite cursor comes off by inverting its cell again). Clipped to the inside.
    void draw_cursor(int cursor, bool overwrite, bool erase) const {
        const int cx = bx + dlg_edit_text_dx + cursor * dlg_advance;
        if (overwrite) {
            PalSetRule(pal_rule_xor);
            PalRect(cx, ty, cx + 6, ty + dlg_cell_rows - 1, 1);
            PalSetRule(pal_rule_replace);
        } else if (erase) {
            dlg_fill(cx, ty + dlg_cell_rows, cx + 6, ty + dlg_cell_rows, pal_paper);
        } else {
            PalLine(cx, ty + dlg_cell_rows, cx + 6, ty + dlg_cell_rows);
        }
    }

    // The field's inputs besides its cursor.
    const std::string& inputs() const {
        static std::string text;  // kept between drawings, so that its memory is reused
        text.clear();
        for (const int value : {x, y, bx, bx2, y2, edit.visible}) append_bytes(text, value);
        text += it.label != nullptr ? it.label : "";
        text.push_back('\0');
        text += edit.text;
        return text;
    }

    void draw_whole() const {
        dlg_fill(x, y, bx2, y2, pal_paper);
        PalSetColor(pal_ink);
        dlg_draw_hot_text(x, ty, it.label, true);
        PalRect(bx, y, bx2, y2, 0);
        clip_inside();
        PalText(bx + dlg_edit_text_dx, ty, edit.text);
    }
};

void draw_edit(DialogHeader* dialog, int item) {
    const EditDrawing drawing(dialog, item);
    DlgEditState& edit = drawing.edit;
    if (edit.memo == nullptr) edit.memo = new DlgEditMemo;
    DlgEditMemo& memo = *edit.memo;
    const bool focused = dlg_has_focus(dialog, item);
    const std::string& inputs = drawing.inputs();
    if (pal_redraw_unneeded(memo.area, drawing.x, drawing.y, drawing.bx2, drawing.y2, inputs)) {
        if (memo.focused == focused &&
            (!focused || (memo.cursor == edit.cursor && memo.overwrite == edit.overwrite)))
            return;
        PalSetColor(pal_ink);
        drawing.clip_inside();
        if (memo.focused) drawing.draw_cursor(memo.cursor, memo.overwrite, true);
        if (focused) drawing.draw_cursor(edit.cursor, edit.overwrite, false);
        pal_set_draw_state(drawing.outer);
        pal_redraw_keep_rows(memo.area, drawing.ty, drawing.ty + dlg_cell_rows);
    } else {
        pal_redraw_start(memo.area, drawing.x, drawing.y, drawing.bx2, drawing.y2, inputs);
        drawing.draw_whole();
        if (focused) drawing.draw_cursor(edit.cursor, edit.overwrite, false);
        pal_set_draw_state(drawing.outer);
        pal_redraw_keep(memo.area);
    }
    memo.focused = focused;
    memo.cursor = edit.cursor;
    memo.overwrite = edit.overwrite;
}

bool printable(int key) {
    const int c = key & 0xFF;
    return c >= 0x20 && c != 0x7F && c != 0xFF;
}

int edit_key(DialogHeader* dialog, int item, int key) {
    DlgEditState& e = *static_cast<DlgEditState*>(dialog->items[item].state);
    switch (key) {
        case key_ins:
            e.overwrite = !e.overwrite;
            break;
        case key_home:
            e.cursor = 0;
            break;
        case key_end:
            e.cursor = e.length;
            break;
        case key_left:
            e.cursor = std::max(0, e.cursor - 1);
            break;
        case key_right:
            e.cursor = std::min(e.length, e.cursor + 1);
            break;
        case key_del:
            if (e.cursor < e.length) {
                std::memmove(e.text + e.cursor, e.text + e.cursor + 1,
                             static_cast<std::size_t>(e.length - e.cursor));
                --e.length;
            }
            break;
        case key_backspace:
            if (e.cursor > 0) {
                const int tail = e.length - e.cursor + 1;  // the characters after it and the NUL
                std::memmove(e.text + e.cursor - 1, e.text + e.cursor,
                             static_cast<std::size_t>(tail));
                --e.length;
                --e.cursor;
            }
            break;
        case key_esc:
            set_edit_text(e, e.saved);
            break;
        default: {
            if ((key & 0xFF) == 0 || !printable(key)) return item_key_not_taken;
            const char c = static_cast<char>(key & 0xFF);
            if (e.overwrite && e.cursor < e.length) {
                e.text[e.cursor++] = c;
            } else if (e.length < e.longest) {
                // Insert (or overwrite at the end): the text grows by one.
                const int tail = e.length - e.cursor + 1;  // the characters after it and the NUL
                std::memmove(e.text + e.cursor + 1, e.text + e.cursor,
                             static_cast<std::size_t>(tail));
                e.text[e.cursor++] = c;
                ++e.length;
            }
            // A full field refuses the character but keeps the key, so it does not move the focus.
            break;
        }
    }
    dlg_redraw_item(dialog, item);
    return item_key_used;
}

}  // namespace

int IhEdit(DialogHeader* dialog, int item, ItemCall& call) {
    DialogItem& it = dialog->items[item];
    DlgEditState* state = static_cast<DlgEditState*>(it.state);
    switch (call.msg) {
        case ItemMsg::init: {
            state = static_cast<DlgEditState*>(pal_alloc(sizeof(DlgEditState)));
            state->visible = visible_cells(it.width);
            state->longest = state->visible - 1;
            const std::size_t bytes = static_cast<std::size_t>(state->longest) + 1;
            state->text = static_cast<char*>(pal_alloc(bytes));
            state->saved = static_cast<char*>(pal_alloc(bytes));
            state->text[0] = state->saved[0] = '\0';
            state->length = state->cursor = 0;
            state->overwrite = false;
            state->memo = nullptr;
            it.state = state;
            return 1;
        }
        case ItemMsg::release:
            if (state != nullptr) {
                delete state->memo;
                std::free(state->text);
                std::free(state->saved);
                std::free(state);
            }
            it.state = nullptr;
            return 1;
        case ItemMsg::draw:
            if (state == nullptr || !dlg_is_open(dialog)) return 0;
            draw_edit(dialog, item);
            return 1;
        case ItemMsg::focus:
            if (state == nullptr) return item_focus_refused;
            std::memcpy(state->saved, state->text, static_cast<std::size_t>(state->length) + 1);
            state->cursor = state->length;
            return item_focus_taken;
        case ItemMsg::unfocus:
            return 0;
        case ItemMsg::key:
            return state != nullptr ? edit_key(dialog, item, call.key) : item_key_not_taken;
        case ItemMsg::point:  // a click puts the caret at the end of the text
            if (state == nullptr || call.rows != 0) return item_key_not_taken;
            state->cursor = state->length;
            dlg_redraw_item(dialog, item);
            return item_key_used;
        case ItemMsg::set_text:
            if (state == nullptr) return 0;
            set_edit_text(*state, call.text);
            dlg_redraw_item(dialog, item);
            return 1;
        case ItemMsg::get_text:
            if (state == nullptr) return 0;
            copy_out(state->text, call);
            return 1;
    }
    return 0;
}

// ---- Where the pointer finds an item
// ----------------------------------------------------------------------

bool dlg_item_contains(const DialogHeader* dialog, int item, int x, int y) {
    const DialogItem& it = dialog->items[item];
    const int left = dlg_item_x(dialog, item), top = dlg_item_y(dialog, item);
    int right = left + it.width - 1;
    const int bottom = top + std::max<int>(it.height, 1) - 1;
    if (it.kind == IhEdit) {
        // The label and the box after it.
        right = left + dlg_hot_text_width(it.label) + visible_cells(it.width) * dlg_advance +
                2 * dlg_edit_text_dx - 1;
    } else if (it.kind != IhList && it.kind != IhButton) {
        return false;  // labels, and controls the pointer does not know
    }
    return x >= left && x <= right && y >= top && y <= bottom;
}
