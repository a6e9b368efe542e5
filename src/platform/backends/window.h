// The SDL2 window backend: the 640 x 200 screen in an integer-scaled, resizable window, the PC
// keyboard mapped to palmtop key codes, the real clock.
//
//   F11   toggles full screen            (the program never sees it)
//   F12   saves the screen as a PNG      (orbisto-YYYYMMDD-HHMMSS.png in the current folder,
//         ink black on white like the headless `shot`)
//
// The pointer: the left mouse button (press, its moves while down, release), the mouse wheel
// (one row a notch, a turn away from the user is up) and fingers on a touch screen (press, move,
// release), each at the screen pixel under it: the window's scaling and centring are undone as
// the picture is drawn, in full screen too, and a point on the border around the picture goes
// to the nearest pixel of its edge. The other mouse buttons are not used.
//
// Closing the window (or SIGTERM / SIGINT, which SDL turns into the same quit event) ends the
// program the normal way: the window disappears and from then on get_key answers F10, F10, F10,
// Esc, over and over. F10 is the quit key of both modes and ends every dialog that reports it
// (-1 from PalDlgRun), so the program leaves whatever it is doing and shuts down with its
// settings saved; the Esc is for the one dialog that waits only for Enter or Esc (Map Name),
// which Esc leaves without loading anything, so the next F10 quits.
//
// A window that can no longer be shown (the X server gone, the client killed, the window
// destroyed by another client) ends the program at once with status 0 and the settings of the
// moment saved (what the program registered with pal_on_host_leaving), with no further SDL or X
// call; a lost connection is said on standard error.
//
// The backend is a module of its own (orbisto-window.so, linked with SDL2), loaded only when a
// window is asked for, so that a headless run loads no window-system library. It uses the
// palmtop services of the program that loads it (the key codes, the PNG writer), which the
// program exports for it.
#pragma once

#include <memory>

#include "platform/backends/backend.h"

// Loads the module and makes its backend; open() of the result fails when no window can be
// opened. Null when no window can be had at all: no display to open one on (said on standard
// error first, before anything is loaded), or a module that cannot be loaded (said too).
std::unique_ptr<Backend> make_window_backend();

// The module's entry point, by this name: a new backend, or null when the module was built for
// another version of this interface.
inline constexpr const char* window_module_entry = "orbisto_window_backend";
inline constexpr int window_module_interface = 2;
extern "C" {
using WindowModuleEntry = Backend* (*)(int interface_version);
}

// Said first when no window can be opened, before the program's own fatal message.
void pal_say_no_display();
