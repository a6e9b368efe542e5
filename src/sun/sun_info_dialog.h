// The Sun Info dialog as data: 38 labels and buttons; the labels with no text get theirs from the
// Sun Info display.
#pragma once

#include "platform/pal.h"

extern DialogHeader sun_info_dialog;  // 545 x 180, 38 items
