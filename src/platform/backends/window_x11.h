// The window backend's watch over its X connection (window_x11.cpp, built where Xlib is there):
// the display going away must not end the program through Xlib's own exit, which runs the
// program's clean-up (and so SDL and X calls) on a dead connection.
#pragma once

#include <SDL.h>

// What the backend does when its window can no longer be shown; must not return. connection:
// the connection to the display is gone (the server ended, the client was killed), else the
// window was destroyed by another client.
using WindowLost = void (*)(bool connection);

// Puts the X error handler of the window backend in place; call before SDL starts its video, so
// that SDL's own handler passes errors on to it and gives it back when SDL ends.
void x11_catch_errors();

// The window is going away with the program's end: an X error about it from now on (a request
// SDL sent it before it was destroyed) is of no concern.
void x11_window_closing();

// Watches the window when SDL shows it through X11 (nothing otherwise): the connection going
// away and an X error on the window itself (it no longer exists) call lost; any other X error
// goes to the handler that was in place before. Call once the window exists.
void watch_x11_window(SDL_Window* window, WindowLost lost);

// True when the event is X's word that the watched window was destroyed.
bool x11_window_destroyed(const SDL_Event& event);

// Where the window's own area starts within the frame a window manager put around it (0, 0 when
// there is none); false when the window is not shown through X11 or the frame cannot be found.
bool x11_frame_offset(SDL_Window* window, int& left, int& top);

// True when a window manager runs that makes windows full screen on request (it lists
// _NET_WM_STATE_FULLSCREEN among what it supports); false without one, or with one that does not.
bool x11_manager_does_full_screen(SDL_Window* window);

// Sends the area of the window's surface (SDL_GetWindowSurface) to the window and returns without
// waiting for the server to confirm it, as SDL's own update does: a change then costs no second
// wake-up. False when the window is not shown through X11 or the surface's pixels are not in the
// window's own format; the caller then updates the window through SDL.
bool x11_show_area(SDL_Window* window, SDL_Surface* surface, const SDL_Rect& area);

// Waits until the X server has taken everything sent to the window so far (nothing when it is
// not shown through X11).
void x11_wait_shown(SDL_Window* window);
