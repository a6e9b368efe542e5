/*
 * Goes past SDL to Xlib for what the window backend needs from X: noticing that the window or
 * connection is gone, measuring the window manager's frame, and copying part of a surface to the
 * window. The watch state holds one window and its callback; a separate cache holds the GC, visual
 * and depth of the window last drawn to. x11_catch_errors comes first, watch_x11_window once the
 * window exists, and x11_window_closing before it is destroyed. The other functions take their
 * handles afresh from SDL at each call.
 */
#include "platform/backends/window_x11.h"

#ifdef ORBISTO_WINDOW_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

WindowLost on_lost = nullptr;
// Zero means nothing is watched; the error handler and the event test both check for it before
// comparing ids.
Window watched = 0;
bool closing = false;
bool catching = false;
XErrorHandler previous_error_handler = nullptr;

int on_connection_lost(Display*) {
    if (on_lost != nullptr) on_lost(true);
    return 0;  // Xlib ends the program when this returns
}

// Only BadWindow and BadDrawable naming the watched window count as its loss. A BadMatch on the
// same window, or a BadWindow on another one, goes on to the previous handler. Once closing is
// set, the two loss errors are swallowed.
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
    // A second call could make this handler its own predecessor, directly or through a handler
    // that forwards to it, and an error passed on would then go round without end.
    if (catching) return;
    catching = true;
    previous_error_handler = XSetErrorHandler(on_x_error);
}

// What the window's pictures are sent with: the window's visual and depth (read once) and a GC.
namespace {

// Display and window together are the key of the cache; the visual, depth and GC below are good
// only while both match.
Display* shown_on = nullptr;
Window shown_window = 0;
Visual* shown_visual = nullptr;
int shown_depth = 0;
GC shown_gc = nullptr;

void forget_shown_window() {
    // A GC can be freed only on the display it was made on, so shown_on is cleared after this
    // call.
    if (shown_gc != nullptr && shown_on != nullptr) XFreeGC(shown_on, shown_gc);
    shown_gc = nullptr;
    shown_on = nullptr;
    shown_window = 0;
}

}  // namespace

// Must run while the display is still open, since dropping the cache sends a request to free the
// GC.
void x11_window_closing() {
    closing = true;
    forget_shown_window();
}

void watch_x11_window(SDL_Window* window, WindowLost lost) {
    SDL_SysWMinfo info;
    // SDL reads the version in the structure to know which layout the caller was built with, and
    // refuses the query without it.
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
    // Climbs one parent at a time. With root > frame > wrapper > own, the queries give wrapper,
    // then frame, then root, and the loop stops with frame. Xlib allocates the list of children at
    // each step though only the parent is wanted.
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
    // The geometry gives the frame's outer corner, the translation the window's inner origin, both
    // relative to the root. With the frame at (100, 50), a border of 1 and the window at (105,
    // 73), left is 105 - 100 - 1 = 4 and top is 73 - 50 - 1 = 22.
    if (XGetGeometry(display, frame, &root, &frame_x, &frame_y, &width, &height, &border, &depth) ==
            0 ||
        XTranslateCoordinates(display, own, root, 0, 0, &x, &y, &child) == 0)
        return false;
    // A window is placed by the inner corner of its frame (inside the frame's own border).
    left = frame == own ? 0 : x - frame_x - static_cast<int>(border);
    top = frame == own ? 0 : y - frame_y - static_cast<int>(border);
    return true;
}

bool x11_show_area(SDL_Window* window, SDL_Surface* surface, const SDL_Rect& area) {
    if (surface == nullptr || surface->format->BytesPerPixel != 4 || area.w <= 0 || area.h <= 0)
        return false;
    SDL_SysWMinfo info;
    if (!x11_info(window, info)) return false;
    // The key is set again only after the GC exists, so a failed attempt leaves the cache empty
    // and the next call retries.
    if (shown_on != info.info.x11.display || shown_window != info.info.x11.window) {
        forget_shown_window();
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0)
            return false;
        shown_visual = attributes.visual;
        shown_depth = attributes.depth;
        shown_gc = XCreateGC(info.info.x11.display, info.info.x11.window, 0, nullptr);
        if (shown_gc == nullptr) return false;
        shown_on = info.info.x11.display;
        shown_window = info.info.x11.window;
    }
    // The surface's pixels as they lie in memory, in the window's visual.
    if (shown_visual->red_mask != surface->format->Rmask ||
        shown_visual->green_mask != surface->format->Gmask ||
        shown_visual->blue_mask != surface->format->Bmask)
        return false;
    // The image only describes the surface's memory and copies nothing. It spans the whole
    // surface, so the area's corner serves below as both source and destination.
    XImage* image =
        XCreateImage(shown_on, shown_visual, static_cast<unsigned>(shown_depth), ZPixmap, 0,
                     static_cast<char*>(surface->pixels), static_cast<unsigned>(surface->w),
                     static_cast<unsigned>(surface->h), 32, surface->pitch);
    if (image == nullptr) return false;
    // Xlib presets the server's byte order, but SDL's pixels are in the host's; stating that lets
    // Xlib swap bytes when the two differ.
    image->byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    XPutImage(shown_on, shown_window, shown_gc, image, area.x, area.y, area.x, area.y,
              static_cast<unsigned>(area.w), static_cast<unsigned>(area.h));
    XFlush(shown_on);
    // XDestroyImage frees the data pointer along with the structure, so it must be cleared first.
    image->data = nullptr;  // the surface's own
    XDestroyImage(image);
    return true;
}

void x11_wait_shown(SDL_Window* window) {
    SDL_SysWMinfo info;
    // False keeps the events already queued; errors from earlier requests reach the error handler
    // during this call.
    if (x11_info(window, info)) XSync(info.info.x11.display, False);
}

bool x11_manager_does_full_screen(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11_info(window, info)) return false;
    Display* display = info.info.x11.display;
    // True asks for the atom only if it exists. A zero means no client has named it, so no manager
    // can be listing it.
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
        // Xlib returns 32-bit property items as an array of longs, which is the size of Atom, even
        // where a long has 64 bits.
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

bool x11_show_area(SDL_Window*, SDL_Surface*, const SDL_Rect&) {
    return false;
}

void x11_wait_shown(SDL_Window*) {}

void watch_x11_window(SDL_Window*, WindowLost) {}

bool x11_window_destroyed(const SDL_Event&) {
    return false;
}

#endif
