// Chooses the backend from ORBISTO_VIDEO, and loads the window backend's module when a window is
// asked for.
#include "platform/backends/backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/backends/headless.h"
#include "platform/backends/window.h"

#ifdef ORBISTO_HAVE_WINDOW
#include <dlfcn.h>

#include "platform/formats/png_shot.h"
#include "platform/host/host_keys.h"
#include "platform/host/host_leaving.h"
#endif
#ifdef ORBISTO_HAVE_WEB
#include "platform/backends/web.h"
#endif

namespace fs = std::filesystem;

namespace {

#ifdef ORBISTO_HAVE_WINDOW
// The services of the palmtop the window module calls, taken here so that every program that can
// load the module has them linked in (and exports them: window_exports.list).
using AnyFunction = void (*)();
[[gnu::used]] const AnyFunction window_module_services[] = {
    reinterpret_cast<AnyFunction>(&pal_key_for_host_key),
    reinterpret_cast<AnyFunction>(&pal_keypad_char),
    reinterpret_cast<AnyFunction>(&pal_keys_for_text),
    reinterpret_cast<AnyFunction>(&host_letter_key),
    reinterpret_cast<AnyFunction>(&pal_write_png),
    reinterpret_cast<AnyFunction>(&pal_say_no_display),
    reinterpret_cast<AnyFunction>(&pal_host_leaving),
};

bool set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// The window module: beside an installed program (<prefix>/<libdir>/orbisto, wherever the prefix
// was put), else the one built with it in the build tree, else where it is installed.
fs::path window_module() {
    std::error_code ec;
    fs::path beside = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() /
                      ORBISTO_WINDOW_MODULE_RELATIVE;
    if (!ec && fs::is_regular_file(beside, ec)) return beside;
    if (fs::is_regular_file(ORBISTO_WINDOW_MODULE_BUILT, ec)) return ORBISTO_WINDOW_MODULE_BUILT;
    return ORBISTO_WINDOW_MODULE_INSTALLED;
}
#endif

}  // namespace

void pal_say_no_display() {
    std::fputs(
        "orbisto: no display to open a window on: set DISPLAY or WAYLAND_DISPLAY, or run "
        "with --headless\n",
        stderr);
}

std::unique_ptr<Backend> make_window_backend() {
#ifdef ORBISTO_HAVE_WINDOW
    // Without a display nothing can be shown: say so before anything is loaded and SDL probes
    // and prints its own noise, unless a video driver is asked for by name.
    if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        pal_say_no_display();
        return nullptr;
    }
    // The module stays loaded for the rest of the run: the backend's code is in it.
    const fs::path module = window_module();
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    WindowModuleEntry entry =
        handle != nullptr
            ? reinterpret_cast<WindowModuleEntry>(::dlsym(handle, window_module_entry))
            : nullptr;
    Backend* backend = entry != nullptr ? entry(window_module_interface) : nullptr;
    if (backend == nullptr) {
        const char* why = handle == nullptr  ? ::dlerror()
                          : entry == nullptr ? "it has no entry point"
                                             : "it was built for another version";
        std::fprintf(stderr, "orbisto: the window backend %s cannot be loaded: %s\n",
                     module.c_str(), why != nullptr ? why : "");
        return nullptr;
    }
    return std::unique_ptr<Backend>(backend);
#else
    // Built without the window backend: no display.
    return nullptr;
#endif
}

std::unique_ptr<Backend> make_backend() {
    const char* video = std::getenv("ORBISTO_VIDEO");
    if (video == nullptr || *video == '\0' || std::strcmp(video, "window") == 0) {
#if defined(ORBISTO_HAVE_WEB) && !defined(ORBISTO_HAVE_WINDOW)
        // The browser page stands for the window.
        return make_web_backend();
#else
        return make_window_backend();
#endif
    }
    if (std::strcmp(video, "headless") == 0) {
#ifdef ORBISTO_HAVE_WEB
        // In a page the key script's screen is drawn on the page as well.
        if (web_page_present()) return make_web_backend(make_headless_backend());
#endif
        return make_headless_backend();
    }
    if (std::strcmp(video, "none") != 0)
        std::fprintf(stderr, "orbisto: ORBISTO_VIDEO=%s is none of window, headless, none\n",
                     video);
    return nullptr;
}
