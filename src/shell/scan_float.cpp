// The "%f" number reader, in a file of its own so that readers that use it do not drag the
// program's fatal exit into every program they are linked into (the fuzz targets bring their own).
#include <cstdlib>

#include "shell/helpers.h"

bool scan_float(const char* text, float& value) {
    char* end = nullptr;
    const float parsed = std::strtof(text, &end);
    if (end == text) return false;
    value = parsed;
    return true;
}
