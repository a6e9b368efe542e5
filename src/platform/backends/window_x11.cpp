#include "platform/backends/window_x11.h"

#ifdef ORBISTO_WINDOW_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

WindowLost on_lost = nullptr;
Window watched = 0;
bool closing = false;
bool catching = false;
XErrorHandler previous_error_handler = nullptr;

int on_connection_lost(Display*) {
    if (on_lost != nullptr) on_lost(true);
    return 0;  // Xlib ends the program when this returns
}

int on_x_error(Display* display, XErrorEvent* error) {
    if (watched != 0 && error->resourceid == watched &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        if (closing) return 0;
        if (on_lost != nullptr) on_lost(false);
    }
    return previous_error_handler != nullptr ? previous_error_handler(display, error) : 0;
}

}  // namespace

void x11_catch_errors() {
    if (catching) return;
    catching = true;
    previous_error_handler = XSetErrorHandler(on_x_error);
}

void x11_window_closing() {
    closing = true;
}

void watch_x11_window(SDL_Window* window, WindowLost lost) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    on_lost = lost;
    watched = info.info.x11.window;
    closing = false;
    XSetIOErrorHandler(on_connection_lost);
    x11_catch_errors();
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

namespace {

bool x11_info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool x11_frame_offset(SDL_Window* window, int& left, int& top) {
    SDL_SysWMinfo info;
    if (!x11_info(window, info)) return false;
    Display* display = info.info.x11.display;
    const Window own = info.info.x11.window;
    // The frame is the ancestor that is a child of the root (the window itself without one).
    Window frame = own;
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, frame, &root, &parent, &children, &count) == 0) return false;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) break;
        frame = parent;
    }
    int x = 0, y = 0;
    Window child = 0;
    Window root = 0;
    int frame_x = 0, frame_y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry(display, frame, &root, &frame_x, &frame_y, &width, &height, &border, &depth) ==
            0 ||
        XTranslateCoordinates(display, own, root, 0, 0, &x, &y, &child) == 0)
        return false;
    // A window is placed by the inner corner of its frame (inside the frame's own border).
    left = frame == own ? 0 : x - frame_x - static_cast<int>(border);
    top = frame == own ? 0 : y - frame_y - static_cast<int>(border);
    return true;
}

bool x11_manager_does_full_screen(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11_info(window, info)) return false;
    Display* display = info.info.x11.display;
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (supported == 0 || full_screen == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == full_screen;
    }
    if (data != nullptr) XFree(data);
    return found;
}

#else

void x11_catch_errors() {}

void x11_window_closing() {}

bool x11_frame_offset(SDL_Window*, int&, int&) {
    return false;
}

bool x11_manager_does_full_screen(SDL_Window*) {
    return false;
}

void watch_x11_window(SDL_Window*, WindowLost) {}

bool x11_window_destroyed(const SDL_Event&) {
    return false;
}

#endif
