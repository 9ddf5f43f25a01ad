#include "contact_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "simd.h"

#if defined(BALLS_SSE2)
#include <emmintrin.h>
#endif
#if defined(BALLS_WIDE)
#include <immintrin.h>
#endif

namespace {

std::int32_t CellsAcross(int extent) {
  const std::int64_t across = std::clamp<std::int64_t>(
      std::int64_t{extent} + 2 * ContactGrid::kMargin, 1, ContactGrid::kMaxGridExtent);
  return static_cast<std::int32_t>((across + ContactGrid::kCellSize - 1) / ContactGrid::kCellSize);
}

std::int32_t Low(std::uint32_t packed) {
  return static_cast<std::int16_t>(packed & 0xFFFFu);
}

std::int32_t High(std::uint32_t packed) {
  return static_cast<std::int16_t>(packed >> 16);
}

#if defined(BALLS_WIDE)
// Eight slots at a time, the candidates packed to the front by one permutation; as
// ContactGrid::CollectSlots.
BALLS_WIDE_TARGET std::size_t CollectWide(const std::uint32_t* xy, const std::int32_t* balls,
                                          std::int32_t first, std::int32_t end,
                                          const ContactGrid::Query& q, std::int32_t* found,
                                          std::size_t count) {
  const std::int32_t one = q.moveX | q.moveY << 16;
  const __m256i centre = _mm256_set1_epi32(static_cast<int>(q.centre));
  const __m256i self = _mm256_set1_epi32(q.self);
  const __m256i slackAfter = _mm256_set1_epi32(one), slackBefore = _mm256_set1_epi32(2 * one);
  const __m256i limit = _mm256_set1_epi32(q.reach * q.reach + 1);
  for (std::int32_t t = first; t < end; t += 8) {
    const __m256i ball = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(balls + t));
    const __m256i d =
        _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xy + t)), centre);
    const __m256i slack =
        _mm256_blendv_epi8(slackBefore, slackAfter, _mm256_cmpgt_epi32(ball, self));
    const __m256i a = _mm256_subs_epu16(_mm256_abs_epi16(d), slack);
    auto in = static_cast<unsigned>(_mm256_movemask_ps(
        _mm256_castsi256_ps(_mm256_cmpgt_epi32(limit, _mm256_madd_epi16(a, a)))));
    if (end - t < 8) in &= (1u << (end - t)) - 1;  // slots past the end belong to others
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(found + count),
                        _mm256_permutevar8x32_epi32(ball, kCompaction.Order(in)));
    count += static_cast<std::size_t>(__builtin_popcount(in));
  }
  return count;
}
#endif

}  // namespace

void ContactGrid::Reserve(std::size_t balls, int width, int height) {
  const auto grow = [](auto& v, std::size_t n) {
    if (n > v.size()) v.resize(std::max(n, 2 * v.size()));
  };
  columns_ = CellsAcross(width);
  rows_ = CellsAcross(height);
  start_.resize(static_cast<std::size_t>(columns_) * rows_ + 1);
  grow(cell_, balls);
  room_ = cell_.size();
  grow(slotXY_, room_ + kPadding);
  grow(slotBall_, room_ + kPadding);
}

void ContactGrid::Reserve(Scratch& scratch, std::size_t balls) {
  // `balls` grows by doubling already.
  if (scratch.found.size() < balls + kPadding) scratch.found.resize(balls + kPadding);
  if (scratch.marks.size() < balls / kWordBits + 1) scratch.marks.resize(balls / kWordBits + 1);
}

bool ContactGrid::Covers(std::int32_t x, std::int32_t y) const {
  const std::int64_t gx = std::int64_t{x} + kMargin;
  const std::int64_t gy = std::int64_t{y} + kMargin;
  return gx >= 0 && gx < std::int64_t{columns_} * kCellSize && gy >= 0 &&
         gy < std::int64_t{rows_} * kCellSize;
}

std::uint32_t ContactGrid::Pack(std::int32_t x, std::int32_t y) const {
  return static_cast<std::uint16_t>(x + kMargin) |
         static_cast<std::uint32_t>(static_cast<std::uint16_t>(y + kMargin)) << 16;
}

void ContactGrid::Build(const std::uint32_t* start, std::size_t balls) {
  const std::size_t cells = start_.size() - 1;
  std::fill(start_.begin(), start_.end(), 0);
  for (std::size_t j = 0; j < balls; ++j) {
    cell_[j] = (High(start[j]) >> kCellShift) * columns_ + (Low(start[j]) >> kCellShift);
    ++start_[cell_[j] + 1];
  }
  for (std::size_t c = 0; c < cells; ++c)
    start_[c + 1] += start_[c];
  // Placed in list order, from each cell's end back to its start.
  for (std::size_t j = balls; j-- > 0;) {
    const std::int32_t t = --start_[cell_[j] + 1];
    slotXY_[t] = start[j];
    slotBall_[t] = static_cast<std::int32_t>(j);
  }
  // start_[c + 1] now holds cell c's first slot.
  for (std::size_t c = 0; c < cells; ++c)
    start_[c] = start_[c + 1];
  start_[cells] = static_cast<std::int32_t>(balls);
  const std::uint32_t nowhere = static_cast<std::uint16_t>(kNowhere) |
                                static_cast<std::uint32_t>(static_cast<std::uint16_t>(kNowhere))
                                    << 16;
  std::fill_n(slotXY_.begin() + static_cast<std::ptrdiff_t>(balls), kPadding, nowhere);
  std::fill_n(slotBall_.begin() + static_cast<std::ptrdiff_t>(balls), kPadding, 0);
}

template <bool kWide>
[[gnu::always_inline]] inline std::size_t ContactGrid::CollectSlots(std::int32_t first,
                                                                    std::int32_t end,
                                                                    const Query& q,
                                                                    std::int32_t* found,
                                                                    std::size_t count) const {
  // Every difference, a padding slot's included, fits 16 bits, and every square sum 31. A
  // ball may be within reach when its offset from self's place at the start, each axis
  // shortened by how far the two may have moved, is: the contact rule only grows harder to
  // meet as an offset grows. A ball after self has not moved yet, so only self's move counts.
  const std::int32_t* balls = slotBall_.data();
  const std::int32_t bound = q.reach * q.reach;
  const std::int32_t one = q.moveX | q.moveY << 16, both = 2 * one;
#if defined(BALLS_WIDE)
  if constexpr (kWide) return CollectWide(slotXY_.data(), balls, first, end, q, found, count);
#endif
#if defined(BALLS_SSE2)
  // Four slots at a time: (dx, dy) in 16-bit pairs, the sum of squares in one multiply-add;
  // every ball allowed for both moves.
  const __m128i c = _mm_set1_epi32(static_cast<int>(q.centre));
  const __m128i slack = _mm_set1_epi32(both);
  const __m128i limit = _mm_set1_epi32(bound + 1);
  const __m128i zero = _mm_setzero_si128();
  for (std::int32_t t = first; t < end; t += 4) {
    const __m128i d =
        _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(slotXY_.data() + t)), c);
    const __m128i a = _mm_subs_epu16(_mm_max_epi16(d, _mm_sub_epi16(zero, d)), slack);
    unsigned in = static_cast<unsigned>(
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(limit, _mm_madd_epi16(a, a)))));
    if (end - t < 4) in &= (1u << (end - t)) - 1;  // slots past the end belong to others
    // Without branches: whether a ball is a candidate is as good as random.
    found[count] = balls[t];
    count += in & 1;
    found[count] = balls[t + 1];
    count += in >> 1 & 1;
    found[count] = balls[t + 2];
    count += in >> 2 & 1;
    found[count] = balls[t + 3];
    count += in >> 3;
  }
#else
  const std::int32_t cx = Low(q.centre), cy = High(q.centre);
  for (std::int32_t t = first; t < end; ++t) {
    const std::int32_t slack = balls[t] > q.self ? one : both;
    const std::int32_t dx = std::max(std::abs(Low(slotXY_[t]) - cx) - (slack & 0xFFFF), 0);
    const std::int32_t dy = std::max(std::abs(High(slotXY_[t]) - cy) - (slack >> 16), 0);
    found[count] = balls[t];
    count += dx * dx + dy * dy <= bound;
  }
#endif
  return count;
}

std::size_t ContactGrid::Propose(const Query& q, Scratch& scratch, std::int32_t* out,
                                 std::size_t room) const {
#if defined(BALLS_WIDE)
  if (HasWideInstructions()) return ProposeWide(q, scratch, out, room);
#endif
  return ProposePlain(q, scratch, out, room);
}

std::size_t ContactGrid::ProposePlain(const Query& q, Scratch& scratch, std::int32_t* out,
                                      std::size_t room) const {
  return ProposeIn<false>(q, scratch, out, room);
}

#if defined(BALLS_WIDE)
BALLS_WIDE_TARGET std::size_t ContactGrid::ProposeWide(const Query& q, Scratch& scratch,
                                                       std::int32_t* out, std::size_t room) const {
  return ProposeIn<true>(q, scratch, out, room);
}
#endif

template <bool kWide>
[[gnu::always_inline]] inline std::size_t ContactGrid::ProposeIn(const Query& q, Scratch& scratch,
                                                                 std::int32_t* out,
                                                                 std::size_t room) const {
  std::int32_t* found = scratch.found.data();
  std::size_t count = 0;
  const std::int32_t reach = q.reach;
  const std::int64_t reach2 = std::int64_t{reach} * reach;
  const std::int32_t slackX = 2 * q.moveX, slackY = 2 * q.moveY;
  // The cells that the disc of radius reach, widened by the slack, overlaps, row by row: the
  // cells of one row lie side by side in the slots.
  const std::int64_t rx = Low(q.centre);
  const std::int64_t ry = High(q.centre);
  const std::int64_t row0 = std::max<std::int64_t>((ry - reach - slackY) >> kCellShift, 0);
  const std::int64_t row1 = std::min<std::int64_t>((ry + reach + slackY) >> kCellShift, rows_ - 1);
  for (std::int64_t row = row0; row <= row1; ++row) {
    // Half the widened disc's width at the row's nearest edge, or a little more.
    const std::int64_t top = row << kCellShift;
    const std::int64_t dy = std::max<std::int64_t>(
        std::max<std::int64_t>({top - ry, ry - (top + kCellSize - 1), 0}) - slackY, 0);
    if (dy > reach) continue;
    const auto half =
        static_cast<std::int64_t>(std::sqrt(static_cast<double>(reach2 - dy * dy))) + 1 + slackX;
    const std::int64_t col0 = std::max<std::int64_t>((rx - half) >> kCellShift, 0);
    const std::int64_t col1 = std::min<std::int64_t>((rx + half) >> kCellShift, columns_ - 1);
    if (col0 > col1) continue;
    const std::int64_t cells = row * columns_;
    count = CollectSlots<kWide>(start_[cells + col0], start_[cells + col1 + 1], q, found, count);
  }
  if (count > room) return kOverflow;
  // The marks put the candidates in list order; reading clears them. Eight bits a word
  // without branches, for about six a word on a crowded table; more in a loop.
  std::uint64_t* marks = scratch.marks.data();
  for (std::size_t h = 0; h < count; ++h) {
    const auto ball = static_cast<std::uint32_t>(found[h]);
    marks[ball / kWordBits] |= std::uint64_t{1} << (ball % kWordBits);
  }
  std::size_t n = 0;
  const std::size_t words = room_ / kWordBits + 1;
  for (std::size_t w = 0; n < count && w < words; ++w) {
    std::uint64_t bits = marks[w];
    marks[w] = 0;
    const auto base = static_cast<std::int32_t>(w * kWordBits);
    const auto pop = static_cast<std::size_t>(std::popcount(bits));
    for (int b = 0; b < 8; ++b) {
      out[n + b] = base + std::countr_zero(bits);
      bits &= bits - 1;
    }
    for (std::size_t b = 8; b < pop; ++b) {
      out[n + b] = base + std::countr_zero(bits);
      bits &= bits - 1;
    }
    n += pop;
  }
  return n;
}
