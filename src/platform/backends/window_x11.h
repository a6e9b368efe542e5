// The window backend's watch over its X connection (window_x11.cpp, built where Xlib is there):
// the display going away must not end the program through Xlib's own exit, which runs the
// program's clean-up (and so SDL and X calls) on a dead connection.
#pragma once

#include <SDL.h>

// What the backend does when its window can no longer be shown; must not return. connection:
// the connection to the display is gone (the server ended, the client was killed), else the
// window was destroyed by another client.
using WindowLost = void (*)(bool connection);

// Watches the window when SDL shows it through X11 (nothing otherwise): the connection going
// away and an X error on the window itself (it no longer exists) call lost; any other X error
// goes to the handler that was in place before. Call once the window exists.
void watch_x11_window(SDL_Window* window, WindowLost lost);

// True when the event is X's word that the watched window was destroyed.
bool x11_window_destroyed(const SDL_Event& event);
