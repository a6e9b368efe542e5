// The host taking the screen away without a quit key: a browser tab that is hidden, which is also
// the last the program hears of a tab being closed. The program may keep what it has at that
// moment; it is not asked to end, since a hidden tab may well come back.
#pragma once

// Registers the work to do then (null: none). A backend calls it only while the program waits for
// a key or in a delay, when the program's own state is whole.
void pal_on_host_leaving(void (*handler)());

// For backends: runs the registered work, if any.
void pal_host_leaving();
