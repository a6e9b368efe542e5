// Keys and the pointer: the backend's inputs made into actions. A press and a release near the
// same pixel are a click (a tap); the click is found a place: a slot of the key bar gives its
// function key, an item of the dialog opened last is a click for PalDlgRun, and while no dialog
// is open the click is the bare pixel (key_point). A wheel step counts only over a list box (or an
// item flagged item_pointer_keys) of the dialog opened last. Everything else the pointer does is
// dropped.
#include <algorithm>
#include <cstdlib>

#include "platform/backends/backend.h"
#include "platform/pal.h"
#include "platform/screen/pal_internal.h"

namespace {

// A release this close to its press (in screen pixels, either way) still makes a click: a finger
// moves a little while it taps.
constexpr int click_slack = 4;
// Two clicks this close in time and place make a double click.
constexpr int64_t double_click_ms = 500;

// The key bar: rows 190-199, ten slots of 64 pixels for F1 ... F10.
constexpr int bar_top = 190;
constexpr int bar_slot = 64;

struct PointerState {
    unsigned display = 0;  // the display this state is of (pal_display_generation)
    bool pressed = false;
    int press_x = 0, press_y = 0;
    bool pending = false;  // an action is waiting in `action`
    PalAction action;
    bool clicked = false;  // the last click, for a double click
    int64_t click_ms = 0;
    int click_x = 0, click_y = 0;
    int point_x = 0, point_y = 0;  // the last key_point
};

PointerState pointer_state;

// The pointer's state, forgotten whenever a display opens.
PointerState& pointer_now() {
    if (pointer_state.display != pal_display_generation()) {
        pointer_state = PointerState{};
        pointer_state.display = pal_display_generation();
    }
    return pointer_state;
}

bool near(int x1, int y1, int x2, int y2) {
    return std::abs(x1 - x2) <= click_slack && std::abs(y1 - y2) <= click_slack;
}

// The function key of the key-bar slot under the pixel, or 0 where the bar is not shown there.
int key_bar_key(int x, int y) {
    const unsigned bar = pal_key_bar_order();
    if (bar == 0 || y < bar_top || y >= pal_screen_height) return 0;
    if (pal_dialog_covers(x, y, bar)) return 0;
    return key_f1 + (x / bar_slot) * (key_f2 - key_f1);
}

// What a click at the pixel means; false when it means nothing.
bool place_click(int x, int y, PalAction& out) {
    PointerState& pointer = pointer_now();
    if (const int key = key_bar_key(x, y); key != 0) {
        out = PalAction{PalAction::Kind::key, key, 0, 0, 0, false};
        pointer.clicked = false;
        return true;
    }
    const DialogHeader* top = pal_top_dialog();
    if (top != nullptr && pal_dialog_item_at(top, x, y, false) < 0) return false;
    const int64_t now = pal_key_backend()->now_ms();
    const bool twice = pointer.clicked && now - pointer.click_ms <= double_click_ms &&
                       near(x, y, pointer.click_x, pointer.click_y);
    // A third click starts the next pair.
    pointer.clicked = !twice;
    pointer.click_ms = now;
    pointer.click_x = x;
    pointer.click_y = y;
    out = PalAction{PalAction::Kind::click, 0, x, y, 0, twice};
    return true;
}

// Makes the input into an action; false when it is none (yet).
bool take(const PalInput& in, PalAction& out) {
    PointerState& pointer = pointer_now();
    switch (in.kind) {
        case PalInput::Kind::key:
            out = PalAction{PalAction::Kind::key, in.key, 0, 0, 0, false};
            return true;
        case PalInput::Kind::press:
            pointer.pressed = true;
            pointer.press_x = in.x;
            pointer.press_y = in.y;
            return false;
        case PalInput::Kind::move:
            // Dragged away: no click.
            if (pointer.pressed && !near(in.x, in.y, pointer.press_x, pointer.press_y))
                pointer.pressed = false;
            return false;
        case PalInput::Kind::release:
            if (!pointer.pressed) return false;
            pointer.pressed = false;
            if (!near(in.x, in.y, pointer.press_x, pointer.press_y)) return false;
            return place_click(pointer.press_x, pointer.press_y, out);
        case PalInput::Kind::wheel: {
            const DialogHeader* top = pal_top_dialog();
            if (in.rows == 0 || top == nullptr || pal_dialog_item_at(top, in.x, in.y, true) < 0)
                return false;
            out = PalAction{PalAction::Kind::wheel, 0, in.x, in.y, in.rows, false};
            return true;
        }
    }
    return false;
}

}  // namespace

bool pal_action_waiting() {
    PointerState& pointer = pointer_now();
    if (pointer.pending) return true;
    Backend* backend = pal_key_backend();
    while (backend->key_waiting()) {
        if (take(backend->get_input(), pointer.action)) {
            pointer.pending = true;
            return true;
        }
    }
    return false;
}

PalAction pal_next_action() {
    PointerState& pointer = pointer_now();
    if (pointer.pending) {
        pointer.pending = false;
        return pointer.action;
    }
    Backend* backend = pal_key_backend();
    for (;;) {
        PalAction action;
        if (take(backend->get_input(), action)) return action;
    }
}

int PalKeyWaiting() {
    return pal_action_waiting() ? 1 : 0;
}

int PalPollKey(int polls, int ms) {
    Backend* backend = pal_key_backend();
    if (!backend->can_sleep()) {
        for (int i = 0; i < polls; ++i) {
            if (PalKeyWaiting() != 0) return 1;
            PalDelay(ms);
        }
        return 0;
    }
    if (polls <= 0) return 0;
    const int ticks = ms <= 0 ? 0 : std::max(ms / 55, 1);
    return PalKeyWaitingUntil(backend->now_ms() + static_cast<int64_t>(polls) * ticks * 55);
}

int PalKeyWaitingUntil(int64_t clock_ms) {
    Backend* backend = pal_key_backend();
    if (!backend->can_sleep()) {
        for (;;) {
            if (PalKeyWaiting() != 0) return 1;
            if (backend->now_ms() >= clock_ms) return 0;
        }
    }
    // Asleep until an input comes or the time is up; an input that makes no key (a pointer
    // move) sends it back to sleep.
    for (;;) {
        if (pointer_now().pending) return 1;
        if (!backend->sleep_until_input(clock_ms)) return 0;
        if (PalKeyWaiting() != 0) return 1;
    }
}

int PalGetKey() {
    for (;;) {
        const PalAction action = pal_next_action();
        if (action.kind == PalAction::Kind::key) return action.key;
        // A click on a dialog's item is PalDlgRun's; one where no dialog is open is the pixel's.
        if (action.kind == PalAction::Kind::click && pal_top_dialog() == nullptr) {
            PointerState& pointer = pointer_now();
            pointer.point_x = action.x;
            pointer.point_y = action.y;
            return key_point;
        }
    }
}

void PalPointer(int* x, int* y) {
    const PointerState& pointer = pointer_now();
    if (x != nullptr) *x = pointer.point_x;
    if (y != nullptr) *y = pointer.point_y;
}
