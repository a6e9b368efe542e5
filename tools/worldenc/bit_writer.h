// A stream of bits written most significant bit of each byte first, the order world.dat uses.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class BitWriter {
  public:
    void put_bit(int bit);
    // The low n bits of value (n from 1 to 16), the highest of them first.
    void put_bits(unsigned value, int n);
    // Bits given as a text of '0' and '1', as the code table writes them.
    void put_pattern(std::string_view pattern);
    // The bytes so far; a last partial byte is filled with zero bits.
    std::vector<std::uint8_t> bytes() const;
    std::size_t bit_count() const { return bits_; }

  private:
    std::vector<std::uint8_t> data_;
    std::size_t bits_ = 0;
};
