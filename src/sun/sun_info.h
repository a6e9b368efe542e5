// The Sun Info dialog and its time stepping; format_deg_min.
#pragma once

#include <cstdint>

void show_sun_info(int16_t selected_city, int16_t current_waypoint, int16_t focus_item,
                   char* text_buffer);

// Whole units, the unit character, two-digit minutes, the end character (minutes truncated).
// The text lives in a buffer of its own that the next call overwrites.
const char* format_deg_min(double value, char unit, char end);
