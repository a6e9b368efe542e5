// Main loop.
