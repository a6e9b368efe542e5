// Running a dialog: the next key or pointer action, a click or wheel step handed to the item under
// it, a key to the dialog's handler. Apart from the machinery (dialog.cpp), since it reads the
// pointer's actions and the pointer finds what lies under it through the machinery.
#include "platform/dialogs/dialog.h"
#include "platform/host/keycodes.h"
#include "platform/pal.h"
#include "platform/screen/pal_internal.h"

namespace {

// A click or wheel step of the pointer on the dialog: the item under it takes the focus and is
// told what the pointer did. False when no item that takes the focus is there. An item flagged
// item_pointer_keys turns a wheel step into Tab and a double click into Enter, given in `key`
// for the dialog handler; otherwise key stays key_point and result is the item's answer.
bool point_at_item(DialogHeader* dialog, const PalAction& action, int& key, int& result) {
    if (!dlg_is_open(dialog)) return false;
    const bool wheel = action.kind == PalAction::Kind::wheel;
    const int item = pal_dialog_item_at(dialog, action.x, action.y, wheel);
    if (item < 0) return false;
    if ((dialog->items[item].flags & item_pointer_keys) != 0 && (wheel || action.double_click)) {
        if (!dlg_move_focus_to(dialog, item)) return false;
        key = wheel ? key_tab : key_enter;
        return true;
    }
    if (!dlg_move_focus_to(dialog, item)) return false;
    ItemCall call{ItemMsg::point, 0, nullptr, nullptr, 0};
    call.x = action.x;
    call.y = action.y;
    call.rows = wheel ? action.rows : 0;
    call.double_click = action.double_click;
    const int taken = dlg_send(dialog, item, call);
    result = taken == item_key_chosen ? item : dlg_used;
    return true;
}

}  // namespace

int PalDlgRun(DialogHeader* dialog, int* key) {
    if (dialog == nullptr) return dlg_unused;
    for (;;) {
        if ((dialog->flags & dialog_no_wait) != 0 && PalKeyWaiting() == 0) {
            if (key != nullptr) *key = 0;
            return dlg_unused;
        }
        const PalAction action = pal_next_action();
        int k = action.key;
        int result = dlg_unused;
        if (action.kind != PalAction::Kind::key) {
            k = key_point;
            if (!point_at_item(dialog, action, k, result)) continue;  // nothing there
        }
        DialogHandler handler = dialog->handler != nullptr ? dialog->handler : PalDlgHandler;
        if (k != key_point) result = handler(dialog, k);
        pal_present();
        if (key != nullptr) {
            *key = k;
            return result;
        }
        if (result >= dlg_cancel) return result;
    }
}
