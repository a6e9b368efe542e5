/*
 * Bits are packed into a byte vector from the top bit down; the wider writes all pass through
 * put_bit, which keeps data_ and bits_ in step.
 */
#include "bit_writer.h"

#include <stdexcept>

void BitWriter::put_bit(int bit) {
    if (bits_ % 8 == 0) data_.push_back(0);
    // With bits_ at 10 the mask is 0x80 >> 2 = 0x20, the third bit of the second byte.
    if (bit != 0) data_.back() = static_cast<std::uint8_t>(data_.back() | (0x80u >> (bits_ % 8)));
    ++bits_;
}

void BitWriter::put_bits(unsigned value, int n) {
    if (n < 1 || n > 16) throw std::invalid_argument("bit field width out of range");
    for (int k = n - 1; k >= 0; --k) put_bit(static_cast<int>((value >> k) & 1u));
}

void BitWriter::put_pattern(std::string_view pattern) {
    for (char c : pattern) {
        if (c != '0' && c != '1')
            throw std::invalid_argument("bit pattern holds other than 0 and 1");
        put_bit(c == '1' ? 1 : 0);
    }
}

std::vector<std::uint8_t> BitWriter::bytes() const {
    return data_;
}
