// The browser backend: the 640 x 200 screen drawn into the page's canvas, the keyboard taken from
// the page, the real clock, built with emscripten. It stands for the window in the browser build.
//
//   the canvas   the page's element with id "screen" (640 x 200; the page scales it by whole
//                multiples); colours from the shared palettes, ORBISTO_PALETTE at start, the
//                page's choice afterwards (web_set_palette)
//   keys         mapped like the window's (keypad digits whatever Num Lock says, text to code page
//                437); the keys the program takes (function keys, arrows, Tab, typed text) are
//                kept from the page, others (with the Meta key, F11, browser shortcuts) are not
//   pointer      mouse, touch and pen alike through the canvas's pointer events: the primary
//                pointer's press, its moves while down and its release (a mouse's main button
//                only), at the screen pixel under it (the canvas's scaling undone, clamped to the
//                screen); the wheel a row per notch (100 device pixels, 3 lines or a page). The
//                canvas has touch-action none: no scrolling, zooming or click delay on it, and no
//                context menu
//   F12          offers the screen as a PNG download (orbisto-YYYYMMDD-HHMMSS.png)
//   waiting      every wait for a key or a delay gives the browser its turn (the program is built
//                with ASYNCIFY), so the page stays responsive and an idle program costs next to
//                nothing; a key ends a wait for one at once
//   hidden tab   the program's leaving work runs (host_leaving.h: the settings of the moment are
//                written) and the page's files are stored; a closed tab is hidden first
//
// With a key script (ORBISTO_VIDEO=headless in a page) the keys, the pointer, the clock, `shot` and
// `read` are the headless backend's and the page's keyboard and pointer are not listened to; the
// screen is drawn on the canvas all the same, so a page can be compared with a native headless run.
#pragma once

#include <memory>

#include "platform/backends/backend.h"

// True when there is a page to draw on (false under Node).
bool web_page_present();

// keys_from: null for the page's own keyboard and the real clock; otherwise the backend whose keys,
// clock and delays are used (the headless one).
std::unique_ptr<Backend> make_web_backend(std::unique_ptr<Backend> keys_from = nullptr);
