// The PCX decoder behind PalLoadPcx, on bytes in memory (for tests and the fuzz target).
#pragma once

#include <cstddef>
#include <cstdint>

struct PalImage;

// Decodes a ZSoft PCX picture of one plane and one bit per pixel, run-length encoded. The picture
// is the header's window xmin..xmax by ymin..ymax; each decoded row has the header's bytes per line
// (the padding after the last pixel is kept and ignored when drawing). A set bit is ink (colour 1),
// whatever the file's palette says. Null when the data are short, the header is not such a
// picture, or the picture is too big (more than 16384 pixels a side). Never reads past size.
PalImage* pal_decode_pcx(const uint8_t* data, std::size_t size);
