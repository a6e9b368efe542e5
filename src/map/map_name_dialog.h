// The Map Name dialog of the map selection: one edit field for the stem of a map's files.
#pragma once

#include "platform/pal.h"

extern DialogHeader map_name_dialog;  // 220 x 40, item 0 the "Map Name: " field
