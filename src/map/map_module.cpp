// Map module: see map_files.h, projection.h, route_drawing.h.
