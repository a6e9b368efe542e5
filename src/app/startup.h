// Start-up, the main loop and shut-down: the whole life of the program.
#pragma once

// Returns the program's exit status after a normal quit.
int orbisto_main();
