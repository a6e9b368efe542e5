// The SDL2 window backend: the 640 x 200 screen in an integer-scaled, resizable window, the PC
// keyboard mapped to palmtop key codes, the real clock.
//
//   F11   toggles full screen            (the program never sees it)
//   F12   saves the screen as a PNG      (orbisto-YYYYMMDD-HHMMSS.png in the current folder,
//         ink black on white like the headless `shot`)
//
// Closing the window (or SIGTERM / SIGINT, which SDL turns into the same quit event) ends the
// program the normal way: the window disappears and from then on get_key answers F10, F10, F10,
// Esc, over and over. F10 is the quit key of both modes and ends every dialog that reports it
// (-1 from PalDlgRun), so the program leaves whatever it is doing and shuts down with its
// settings saved; the Esc is for the one dialog that waits only for Enter or Esc (Map Name),
// which Esc leaves without loading anything, so the next F10 quits.
#pragma once

#include <memory>

#include "platform/backends/backend.h"

// Null never; open() of the result fails when no window can be opened (no display).
std::unique_ptr<Backend> make_window_backend();
