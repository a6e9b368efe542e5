// The figure is held as an integer count of its last decimal place: a double is m * 2^-shift
// exactly (m an integer of at most 53 bits), so value * 10^decimals is m * 10^decimals / 2^shift,
// whose quotient and remainder give the rounding without error. A value too large for that, an
// infinity or a NaN goes to snprintf.
#include "shell/fixed_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

int fixed_text(char* out, std::size_t size, double value, int decimals, int width) {
    static constexpr uint64_t scales[] = {1, 10, 100, 1000};
    constexpr double largest = 4503599627370496.0;  // 2^52: m * 1000 stays below 2^63
    if (decimals < 0 || decimals > 3 || width < 0 || !(std::fabs(value) < largest))
        return std::snprintf(out, size, "%*.*f", width, decimals, value);
    const uint64_t scale = scales[decimals];

    // |value| = m * 2^-shift, from the bits: a subnormal has no hidden bit. Below 2^52 the shift
    // is at least 1.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    const uint64_t m = biased == 0 ? mantissa : mantissa | (uint64_t{1} << 52);
    const int shift = biased == 0 ? 1074 : 1075 - biased;
    const uint64_t scaled = m * scale;
    uint64_t count = 0;
    if (shift < 64) {
        count = scaled >> shift;
        const uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
        const uint64_t half = uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (count & 1) != 0)) ++count;
    }  // else scaled < 2^63 <= half: below one half of the last place, 0

    // The digits, last first; the divisions are by constants, which the compiler turns into
    // multiplications.
    char digits[32];
    int n = 0;
    for (int d = 0; d < decimals; ++d) {
        digits[n++] = static_cast<char>('0' + count % 10);
        count /= 10;
    }
    if (decimals > 0) digits[n++] = '.';
    do {
        digits[n++] = static_cast<char>('0' + count % 10);
        count /= 10;
    } while (count != 0);
    if (std::signbit(value)) digits[n++] = '-';

    const int length = n < width ? width : n;
    if (size == 0) return length;
    const std::size_t room = size - 1;
    std::size_t at = 0;
    for (int k = n; k < width && at < room; ++k) out[at++] = ' ';
    while (n > 0 && at < room) out[at++] = digits[--n];
    out[at] = '\0';
    return length;
}
