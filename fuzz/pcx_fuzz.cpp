// Fuzz target: the PCX decoder behind PalLoadPcx, and drawing what it accepts.
#include <cstddef>
#include <cstdint>

#include "platform/pal.h"
#include "platform/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    PalImage* image = pal_decode_pcx(data, size);
    if (image != nullptr) {
        // Off the screen's corners too: the clipping must hold for any picture size.
        PalPutImage(-3, -5, pal_rule_xor, image);
        PalPutImage(600, 190, pal_rule_replace, image);
        PalFreeImage(image);
    }
    return 0;
}
