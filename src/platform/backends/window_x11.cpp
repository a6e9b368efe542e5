#include "platform/backends/window_x11.h"

#ifdef ORBISTO_WINDOW_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

WindowLost on_lost = nullptr;
Window watched = 0;
XErrorHandler previous_error_handler = nullptr;

int on_connection_lost(Display*) {
    if (on_lost != nullptr) on_lost(true);
    return 0;  // Xlib ends the program when this returns
}

int on_x_error(Display* display, XErrorEvent* error) {
    if (on_lost != nullptr && watched != 0 && error->resourceid == watched &&
        (error->error_code == BadWindow || error->error_code == BadDrawable))
        on_lost(false);
    return previous_error_handler != nullptr ? previous_error_handler(display, error) : 0;
}

}  // namespace

void watch_x11_window(SDL_Window* window, WindowLost lost) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    on_lost = lost;
    watched = info.info.x11.window;
    XSetIOErrorHandler(on_connection_lost);
    if (previous_error_handler == nullptr) previous_error_handler = XSetErrorHandler(on_x_error);
    // The window's DestroyNotify comes as a window-system event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool x11_window_destroyed(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return watched != 0 && x.type == DestroyNotify && x.xdestroywindow.window == watched;
}

#else

void watch_x11_window(SDL_Window*, WindowLost) {}

bool x11_window_destroyed(const SDL_Event&) {
    return false;
}

#endif
