// The custom cities file orbisto.dat in the current directory.
#pragma once

#include <cstdint>

// count: in the first slot to fill, out the slot after the last complete city read. The complete
// cities of the file that found no slot in the table are counted in custom_cities_left_out.
void load_custom_cities(int16_t& count);
extern int16_t custom_cities_left_out;
