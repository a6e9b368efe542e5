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

std::unique_ptr<Backend> make_backend() {
    const char* video = std::getenv("ORBISTO_VIDEO");
    if (video == nullptr || *video == '\0' || std::strcmp(video, "window") == 0) {
#ifdef ORBISTO_HAVE_WINDOW
        return make_window_backend();
#else
        return nullptr;  // built without the window backend: no display
#endif
    }
    if (std::strcmp(video, "headless") == 0) return make_headless_backend();
    if (std::strcmp(video, "none") != 0)
        std::fprintf(stderr, "orbisto: ORBISTO_VIDEO=%s is none of window, headless, none\n",
                     video);
    return nullptr;
}
