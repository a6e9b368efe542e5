// The custom cities file orbisto.dat in the current directory.
#pragma once

#include <cstdint>

// count: in the first slot to fill, out the slot after the last complete city read.
void load_custom_cities(int16_t& count);
