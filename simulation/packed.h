#pragma once

#include <cstdint>

// Places and offsets packed as two 16-bit halves of one word, x in the low one: the contact
// grid's places relative to its origin, and the offsets between them, which the vector loops
// subtract and square two halves at a time.
namespace packed {

inline std::int32_t Low(std::uint32_t word) {
  return static_cast<std::int16_t>(word & 0xFFFFu);
}

inline std::int32_t High(std::uint32_t word) {
  return static_cast<std::int16_t>(word >> 16);
}

// Packs (x, y), each cut to 16 bits.
inline constexpr std::uint32_t Pack(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint16_t>(x) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(y))
                                             << 16;
}

// A place beyond the reach of any place of the grid's area (at most 8,192 pixels
// across), yet near enough that every offset from one fits 16 bits.
inline constexpr std::int32_t kNowhereAxis = 16384;
inline constexpr std::uint32_t kNowhere = Pack(kNowhereAxis, kNowhereAxis);

}  // namespace packed
