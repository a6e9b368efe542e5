// The reader of world.dat, the bit-packed world-city database.
#pragma once

#include <cstdint>

// Reads world.dat (current directory, then the system folder) into the slots from first_index on;
// returns first_index + the number of records. Aborts on any failure.
// Records that did not fit behind the custom cities are read, checked and left out; their number
// is in world_cities_left_out.
int16_t load_world_cities(int16_t first_index);
extern const int16_t& world_cities_left_out;
