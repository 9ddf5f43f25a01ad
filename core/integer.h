#pragma once

#include <cstdint>

// Wide enough for sums and products of squares of 64-bit values.
__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

// floor(sqrt(v)), digit by digit, for any unsigned integer type.
template <class Unsigned>
constexpr Unsigned Isqrt(Unsigned v) {
  Unsigned root = 0;
  Unsigned bit = Unsigned{1} << (8 * sizeof(Unsigned) - 2);
  while (bit > v)
    bit >>= 2;
  while (bit != 0) {
    if (v >= root + bit) {
      v -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return root;
}
