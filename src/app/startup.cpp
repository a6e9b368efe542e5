// Start-up, settings and shut-down.
