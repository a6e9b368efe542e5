// Sun and time module: see calendar.h, sun.h, sun_info.h.
