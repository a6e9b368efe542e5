// Chooses the backend from ORBISTO_VIDEO.
#include "platform/backends/backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backends/headless.h"

#ifdef ORBISTO_HAVE_WINDOW
// Defined in window.cpp (SDL2).
std::unique_ptr<Backend> make_window_backend();
#endif
#ifdef ORBISTO_HAVE_WEB
#include "platform/backends/web.h"
#endif

std::unique_ptr<Backend> make_backend() {
    const char* video = std::getenv("ORBISTO_VIDEO");
    if (video == nullptr || *video == '\0' || std::strcmp(video, "window") == 0) {
#if defined(ORBISTO_HAVE_WINDOW)
        return make_window_backend();
#elif defined(ORBISTO_HAVE_WEB)
        return make_web_backend();  // the browser page stands for the window
#else
        return nullptr;  // built without the window backend: no display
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
