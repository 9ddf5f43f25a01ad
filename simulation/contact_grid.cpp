#include "contact_grid.h"

// The rule's 32-byte lanes pass only through functions that are always inlined into the
// AVX2 loop, so no call ever uses the convention GCC warns about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "contact.h"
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
    count = kCompaction.Append(ball, in, found, count);
  }
  return count;
}

// Eight slots at a time against the places now, decided by the contact rule; as
// TouchingSlots.
BALLS_WIDE_TARGET std::size_t TouchingSlotsWide(const std::uint32_t* xy, const std::int32_t* balls,
                                                std::int32_t first, std::int32_t end,
                                                const ContactGrid::Query& q, std::int32_t* found,
                                                std::size_t count) {
  const __m256i centre = _mm256_set1_epi32(static_cast<std::int32_t>(q.centre));
  const __m256i reach2 = _mm256_set1_epi32(q.reach * q.reach), self = _mm256_set1_epi32(q.self);
  for (std::int32_t t = first; t < end; t += 8) {
    const __m256i ball = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(balls + t));
    const __m256i d =
        _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xy + t)), centre);
    auto mask = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(contact::NearPacked(d, reach2, ball, self))));
    if (end - t < 8) mask &= (1u << (end - t)) - 1;  // slots past the end belong to others
    count = kCompaction.Append(ball, mask, found, count);
  }
  return count;
}
#endif

// Appends to found the ball of every slot in [first, end) that the contact rule finds
// touching self, from the places in xy.
template <bool kWide>
[[gnu::always_inline]] inline std::size_t TouchingSlots(const std::uint32_t* xy,
                                                        const std::int32_t* balls,
                                                        std::int32_t first, std::int32_t end,
                                                        const ContactGrid::Query& q,
                                                        std::int32_t* found, std::size_t count) {
#if defined(BALLS_WIDE)
  if constexpr (kWide) return TouchingSlotsWide(xy, balls, first, end, q, found, count);
#endif
  const std::int32_t x = Low(q.centre), y = High(q.centre), reach2 = q.reach * q.reach;
#if defined(BALLS_SSE2)
  const Lanes4 xs = Lanes4{} + x, ys = Lanes4{} + y, reach2s = Lanes4{} + reach2,
               self = Lanes4{} + q.self;
  for (std::int32_t t = first; t < end; t += 4) {
    Lanes4 place, ball;
    std::memcpy(&place, xy + t, sizeof place);
    std::memcpy(&ball, balls + t, sizeof ball);
    Lanes4 in =
        contact::Near<Lanes4>(((place << 16) >> 16) - xs, (place >> 16) - ys, reach2s, ball, self);
    if (end - t < 4) in &= Lanes4{0, 1, 2, 3} < end - t;  // slots past the end belong to others
    count = Append(ball, in, found, count);
  }
#else
  for (std::int32_t t = first; t < end; ++t) {
    found[count] = balls[t];
    count += static_cast<std::size_t>(
        contact::Near<std::int32_t>(Low(xy[t]) - x, High(xy[t]) - y, reach2, balls[t], q.self));
  }
#endif
  return count;
}

// Writes the count balls in found, each once, to out in list order: one bit per ball in
// marks (clear before and after) gives each ball its rank among them, the balls marked in
// the words before its own plus those below it in its word, without branches or a chain
// from one ball to the next. ranks holds one entry per word.
[[gnu::always_inline]] inline std::size_t InListOrder(const std::int32_t* found, std::size_t count,
                                                      std::uint64_t* marks, std::uint32_t* ranks,
                                                      std::size_t words, std::int32_t* out) {
  for (std::size_t h = 0; h < count; ++h) {
    const auto ball = static_cast<std::uint32_t>(found[h]);
    marks[ball / 64] |= std::uint64_t{1} << (ball % 64);
  }
  std::uint32_t before = 0;
  for (std::size_t w = 0; w < words; ++w) {
    ranks[w] = before;
    before += static_cast<std::uint32_t>(std::popcount(marks[w]));
  }
  for (std::size_t h = 0; h < count; ++h) {
    const auto ball = static_cast<std::uint32_t>(found[h]);
    const std::uint64_t below = marks[ball / 64] & ((std::uint64_t{1} << (ball % 64)) - 1);
    out[ranks[ball / 64] + static_cast<std::uint32_t>(std::popcount(below))] = found[h];
  }
  std::fill_n(marks, words, 0);
  return count;
}

}  // namespace

void ContactGrid::Reserve(std::size_t balls, int width, int height) {
  const auto grow = [](auto& v, std::size_t n) {
    if (n > v.size()) v.resize(std::max(n, 2 * v.size()));
  };
  columns_ = CellsAcross(width);
  rows_ = CellsAcross(height);
  start_.resize(static_cast<std::size_t>(columns_) * rows_ + 1);
  grow(cell_, balls);
  grow(slot_, balls);
  room_ = cell_.size();
  grow(slotXY_, room_ + kPadding);
  grow(slotBall_, room_ + kPadding);
}

void ContactGrid::Reserve(Scratch& scratch, std::size_t balls) {
  ReserveProposing(scratch, balls, balls);
}

void ContactGrid::ReserveProposing(Scratch& scratch, std::size_t balls, std::size_t room) {
  // `balls` and `room` grow by doubling already.
  const std::size_t found = std::min(balls, room + kPiece) + kPadding;
  if (scratch.found.size() < found) scratch.found.resize(found);
  if (scratch.marks.size() < balls / kWordBits + 1) scratch.marks.resize(balls / kWordBits + 1);
  if (scratch.ranks.size() < scratch.marks.size()) scratch.ranks.resize(scratch.marks.size());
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
    const std::int32_t column = Low(start[j]) >> kCellShift, row = High(start[j]) >> kCellShift;
    // A place outside the area is in no cell.
    cell_[j] = column >= 0 && column < columns_ && row >= 0 && row < rows_ ? row * columns_ + column
                                                                           : kNoCell;
    if (cell_[j] != kNoCell) ++start_[cell_[j] + 1];
  }
  for (std::size_t c = 0; c < cells; ++c)
    start_[c + 1] += start_[c];
  const std::int32_t held = start_[cells];  // the balls in a cell
  // Placed in list order, from each cell's end back to its start.
  for (std::size_t j = balls; j-- > 0;) {
    if (cell_[j] == kNoCell) continue;
    const std::int32_t t = --start_[cell_[j] + 1];
    slotXY_[t] = start[j];
    slotBall_[t] = static_cast<std::int32_t>(j);
    slot_[j] = t;
  }
  // start_[c + 1] now holds cell c's first slot.
  for (std::size_t c = 0; c < cells; ++c)
    start_[c] = start_[c + 1];
  start_[cells] = held;
  const std::uint32_t nowhere = static_cast<std::uint16_t>(kNowhere) |
                                static_cast<std::uint32_t>(static_cast<std::uint16_t>(kNowhere))
                                    << 16;
  std::fill_n(slotXY_.begin() + held, kPadding, nowhere);
  std::fill_n(slotBall_.begin() + held, kPadding, 0);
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

template <class Run>
[[gnu::always_inline]] inline void ContactGrid::ForEachRun(std::uint32_t centre, std::int32_t reach,
                                                           std::int32_t slackX, std::int32_t slackY,
                                                           Run&& run) const {
  // Row by row: the cells of one row lie side by side in the slots.
  const std::int64_t reach2 = std::int64_t{reach} * reach;
  const std::int64_t rx = Low(centre);
  const std::int64_t ry = High(centre);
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
    run(start_[cells + col0], start_[cells + col1 + 1]);
  }
}

std::size_t ContactGrid::Touching(const Query& q, Scratch& scratch, std::int32_t* out) const {
#if defined(BALLS_WIDE)
  if (HasWideInstructions()) return TouchingWide(q, scratch, out);
#endif
  return TouchingPlain(q, scratch, out);
}

std::size_t ContactGrid::TouchingPlain(const Query& q, Scratch& scratch, std::int32_t* out) const {
  return TouchingIn<false>(q, scratch, out);
}

#if defined(BALLS_WIDE)
BALLS_WIDE_TARGET std::size_t ContactGrid::TouchingWide(const Query& q, Scratch& scratch,
                                                        std::int32_t* out) const {
  return TouchingIn<true>(q, scratch, out);
}
#endif

template <bool kWide>
[[gnu::always_inline]] inline std::size_t ContactGrid::TouchingIn(const Query& q, Scratch& scratch,
                                                                  std::int32_t* out) const {
  // A ball stands within the move of the cell it had at Build, self within its own move of
  // the centre's.
  std::int32_t* found = scratch.found.data();
  std::size_t count = 0;
  ForEachRun(q.centre, q.reach, q.moveX, q.moveY, [&](std::int32_t first, std::int32_t end) {
    count = TouchingSlots<kWide>(slotXY_.data(), slotBall_.data(), first, end, q, found, count);
  });
  return InListOrder(found, count, scratch.marks.data(), scratch.ranks.data(),
                     room_ / kWordBits + 1, out);
}

template <bool kWide>
[[gnu::always_inline]] inline std::size_t ContactGrid::ProposeIn(const Query& q, Scratch& scratch,
                                                                 std::int32_t* out,
                                                                 std::size_t room) const {
  // The cells that the disc of radius reach, widened by the slack, overlaps; found holds
  // room and one piece more.
  std::int32_t* found = scratch.found.data();
  std::size_t count = 0;
  ForEachRun(q.centre, q.reach, 2 * q.moveX, 2 * q.moveY,
             [&](std::int32_t first, std::int32_t end) {
               for (std::int32_t t = first; t < end && count <= room; t += kPiece)
                 count = CollectSlots<kWide>(t, std::min(t + kPiece, end), q, found, count);
             });
  if (count > room) return kOverflow;
  return InListOrder(found, count, scratch.marks.data(), scratch.ranks.data(),
                     room_ / kWordBits + 1, out);
}
