// Day and night on the map: the night side shaded with a sparse ordered dither (lighter in civil
// twilight), the line between day and night dotted, for the moment of the program's clock. A
// choice of the user (map-mode key 0, --daylight, ORBISTO_DAYLIGHT=1), off unless chosen, and kept
// nowhere: the settings file is left as it is.
//
// The overlay is drawn in exclusive-or like the routes and markers, and only where the map
// picture has paper, so it and every other exclusive-or drawing can come and go in any order and
// each still takes away exactly what it drew; the coastlines of the picture are never touched. It
// stays inside the map area between the title bar and the status line, where nothing is drawn
// with the replace rule.
#pragma once

#include <cstdint>
#include <vector>

#include "sun/daylight.h"

struct ScreenPixel {
    int16_t x;
    int16_t y;
};

// The state of the overlay on the screen.
struct DaylightMap {
    bool on = false;
    bool drawn = false;          // mask is on the screen
    uint32_t picture_drawn = 0;  // map_picture.drawings when it was drawn
    int32_t shown_step = 0;      // the moment it shows, in steps (daylight_step_seconds)
    std::vector<uint8_t> mask;   // 200 x 640, 1 = the pixel is turned over
    int request = -1;            // a choice made outside the program: 1 on, 0 off, -1 none
};
extern DaylightMap daylight_map;
void reset_daylight_map();  // tests

// The line between day and night on the current map for the Sun overhead at the point: the
// pixels, inside the map area, that the great circle 90 degrees from the point passes through, in
// order along it, each once after the one before; projected with geo_to_screen.
std::vector<ScreenPixel> terminator_pixels(const SubsolarPoint& sun);

// What the overlay turns over on the current map for the Sun overhead at the point: 200 x 640,
// 1 where a pixel is turned over. Empty before a map is loaded.
std::vector<uint8_t> night_mask(const SubsolarPoint& sun);

// The clock seconds in which the line moves by about a pixel of the current map (the Sun's hour
// angle turns 15 degrees an hour); the overlay shows the moment rounded down to a whole number of
// these, so it changes only when a step is full. At least 1.
int32_t daylight_step_seconds();
// The moment the overlay shows at clock time now.
int32_t daylight_moment(int32_t now);
// The first clock second after now at which the overlay may look different; INT32_MAX while it
// is off. A loop that sleeps until something changes wakes then.
int32_t daylight_next_change(int32_t now);

// ORBISTO_DAYLIGHT: "1" shows day and night from the start; unset, empty or "0" does not; any
// other value is said on standard error and taken as "0".
bool daylight_from_environment();

// Turns the overlay on (drawn at once for now) or off (taken away).
void set_daylight(bool on, int32_t now);
// A choice made by the host while the program waits (the page's own): applied at the next
// daylight_follow_clock, so it is drawn between keys like every other map drawing.
void request_daylight(bool on);
// Keeps the overlay up to date in map mode: applies a requested choice, then drawn afresh when the
// map picture was redrawn since, moved when the clock has reached the next step; nothing otherwise.
void daylight_follow_clock(int32_t now);
