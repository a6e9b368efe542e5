// The reader of world.dat, the bit-packed world-city database.
#pragma once

#include <cstdint>

// Reads world.dat (current directory, then the system folder) into the slots from first_index on;
// returns first_index + the number of records. Aborts on any failure.
int16_t load_world_cities(int16_t first_index);
