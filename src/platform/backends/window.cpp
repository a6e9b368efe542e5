// SDL2 window backend.
