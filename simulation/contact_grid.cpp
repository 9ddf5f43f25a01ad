#include "contact_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "klassen.h"

namespace {

// x and y relative to the grid's origin, each within 16 bits, as one slot word.
std::uint32_t Pack(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint16_t>(x) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(y))
                                             << 16;
}

// Cells a little fuller than at the last layout still fit; a fuller one lays out again.
std::int32_t RoomFor(std::int32_t balls) {
  return balls + balls / 4 + 2;
}

std::int32_t CellsAcross(int extent) {
  const std::int64_t across = std::clamp<std::int64_t>(
      std::int64_t{extent} + 2 * ContactGrid::kMargin, 1, ContactGrid::kMaxGridExtent);
  return static_cast<std::int32_t>((across + ContactGrid::kCellSize - 1) / ContactGrid::kCellSize);
}

}  // namespace

void ContactGrid::Reserve(std::size_t balls, int width, int height) {
  const auto grow = [](auto& v, std::size_t n) {
    if (n > v.size()) v.resize(std::max(n, 2 * v.size()));
  };
  if (!live_) {
    // The cells change only between ticks.
    columns_ = CellsAcross(width);
    rows_ = CellsAcross(height);
    const std::size_t cells = static_cast<std::size_t>(columns_) * rows_;
    start_.resize(cells + 1);
    count_.resize(cells);
  }
  grow(cell_, balls);
  grow(slot_, balls);
  grow(far_, balls);
  room_ = cell_.size();
  const std::size_t slots =
      static_cast<std::size_t>(RoomFor(static_cast<std::int32_t>(room_))) + 2 * count_.size();
  grow(slotXY_, slots + kSlotPadding);
  grow(slotBall_, slots + kSlotPadding);
  grow(hits_, slots + kSlotPadding);
  grow(marks_, room_ / kWordBits + 1);
  grow(motion_, room_);
}

bool ContactGrid::Build(const std::vector<Tkreis*>& kreise) {
  live_ = false;
  if (kreise.size() > room_ || count_.empty()) return false;
  for (std::size_t j = 0; j < kreise.size(); ++j)
    if (kreise[j]->nr != static_cast<std::int64_t>(j)) return false;
  kreise_ = &kreise;
  listed_ = kreise.size();
  for (std::size_t j = 0; j < listed_; ++j)
    motion_[j] = Motion(kreise[j]->vx, kreise[j]->vy);
  Layout();
  live_ = true;
  return true;
}

void ContactGrid::Release() {
  if (!live_) return;
  for (std::size_t j = 0; j < listed_; ++j) {
    Tkreis& k = *(*kreise_)[j];
    k.vx = Vx(motion_[j]);
    k.vy = Vy(motion_[j]);
  }
  live_ = false;
}

void ContactGrid::Velocity(std::size_t i, std::int32_t& vx, std::int32_t& vy) const {
  if (!live_ || i >= listed_) return;
  vx = Vx(motion_[i]);
  vy = Vy(motion_[i]);
}

void ContactGrid::Keep(std::int64_t i, std::int32_t vx, std::int32_t vy) {
  if (live_ && i >= 0 && i < static_cast<std::int64_t>(listed_))
    motion_[static_cast<std::size_t>(i)] = Motion(vx, vy);
}

std::int32_t ContactGrid::CellOf(std::int32_t x, std::int32_t y) const {
  const std::int64_t gx = (std::int64_t{x} - originX_) >> kCellShift;
  const std::int64_t gy = (std::int64_t{y} - originY_) >> kCellShift;
  if (gx < 0 || gx >= columns_ || gy < 0 || gy >= rows_) return kFar;
  return static_cast<std::int32_t>(gy * columns_ + gx);
}

void ContactGrid::Layout() {
  const std::vector<Tkreis*>& kreise = *kreise_;
  std::fill(count_.begin(), count_.end(), 0);
  for (std::size_t j = 0; j < listed_; ++j) {
    cell_[j] = CellOf(kreise[j]->x, kreise[j]->y);
    if (cell_[j] != kFar) ++count_[cell_[j]];
  }
  std::int32_t next = 0;
  for (std::size_t c = 0; c < count_.size(); ++c) {
    start_[c] = next;
    next += RoomFor(count_[c]);
    count_[c] = 0;
  }
  start_[count_.size()] = next;
  std::fill_n(slotXY_.begin(), next + kSlotPadding, Pack(kNowhere, kNowhere));
  std::fill_n(slotBall_.begin(), next + kSlotPadding, 0);
  farCount_ = 0;
  for (std::size_t j = 0; j < listed_; ++j)
    Place(j, cell_[j], kreise[j]->x, kreise[j]->y);
}

void ContactGrid::Place(std::size_t i, std::int32_t cell, std::int32_t x, std::int32_t y) {
  cell_[i] = cell;
  if (cell == kFar) {
    slot_[i] = static_cast<std::int32_t>(farCount_);
    far_[farCount_++] = {x, y, static_cast<std::int32_t>(i)};
  } else {
    const std::int32_t t = start_[cell] + count_[cell]++;
    slot_[i] = t;
    slotXY_[t] = Pack(x - originX_, y - originY_);
    slotBall_[t] = static_cast<std::int32_t>(i);
  }
}

void ContactGrid::Moved(std::size_t i) {
  if (!live_ || i >= listed_) return;
  const Tkreis& k = *(*kreise_)[i];
  const std::int32_t cell = CellOf(k.x, k.y);
  if (cell == cell_[i] && cell == kFar) {
    far_[slot_[i]] = {k.x, k.y, static_cast<std::int32_t>(i)};
  } else if (cell == cell_[i]) {
    slotXY_[slot_[i]] = Pack(k.x - originX_, k.y - originY_);
  } else if (cell == kFar || start_[cell] + count_[cell] < start_[cell + 1]) {
    Remove(i);
    Place(i, cell, k.x, k.y);
  } else {
    Layout();  // the new cell is full
  }
}

void ContactGrid::Remove(std::size_t i) {
  const std::int32_t t = slot_[i];
  if (cell_[i] == kFar) {
    far_[t] = far_[--farCount_];
    slot_[far_[t].ball] = t;
  } else {
    // The cell's last ball takes the freed slot.
    const std::int32_t last = start_[cell_[i]] + --count_[cell_[i]];
    slotXY_[t] = slotXY_[last];
    slotBall_[t] = slotBall_[last];
    slot_[slotBall_[t]] = t;
    slotXY_[last] = Pack(kNowhere, kNowhere);
    slotBall_[last] = 0;
  }
}

std::size_t ContactGrid::CollectSlots(std::int32_t first, std::int32_t end, std::int32_t x,
                                      std::int32_t y, std::int32_t reach, std::size_t count) {
  // Every difference, an empty slot's included, fits 16 bits, and every square sum 31.
  const std::int32_t* balls = slotBall_.data();
  std::int32_t* hits = hits_.data();
  const std::int32_t reach2 = reach * reach;
#if defined(__SSE2__)
  // Four slots at a time: (dx, dy) in 16-bit pairs, dx^2 + dy^2 in one multiply-add.
  const __m128i centre = _mm_set1_epi32(static_cast<int>(Pack(x, y)));
  const __m128i bound = _mm_set1_epi32(reach2 + 1);
  for (std::int32_t t = first; t < end; t += 4) {
    const __m128i d = _mm_sub_epi16(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(slotXY_.data() + t)), centre);
    unsigned in = static_cast<unsigned>(
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(bound, _mm_madd_epi16(d, d)))));
    if (end - t < 4) in &= (1u << (end - t)) - 1;  // slots past the end belong to others
    // Without branches: whether a ball is a contact is as good as random.
    hits[count] = balls[t];
    count += in & 1;
    hits[count] = balls[t + 1];
    count += in >> 1 & 1;
    hits[count] = balls[t + 2];
    count += in >> 2 & 1;
    hits[count] = balls[t + 3];
    count += in >> 3;
  }
#else
  for (std::int32_t t = first; t < end; ++t) {
    const std::int32_t dx = static_cast<std::int16_t>(slotXY_[t]) - x;
    const std::int32_t dy = static_cast<std::int16_t>(slotXY_[t] >> 16) - y;
    hits[count] = balls[t];
    count += dx * dx + dy * dy <= reach2;
  }
#endif
  return count;
}

void ContactGrid::PassAlong(std::int64_t self, std::int32_t x, std::int32_t y, std::int32_t reach,
                            std::int32_t& vx, std::int32_t& vy) {
  Rotate(self, CollectNear(x, y, reach), vx, vy);
}

std::size_t ContactGrid::CollectNear(std::int32_t x, std::int32_t y, std::int32_t reach) {
  std::size_t count = 0;
  const std::int64_t reach2 = std::int64_t{reach} * reach;
  // The cells that the disc of radius reach around (x, y) overlaps, row by row: the cells
  // of one row lie side by side in the slots.
  const std::int64_t rx = std::int64_t{x} - originX_;
  const std::int64_t ry = std::int64_t{y} - originY_;
  const std::int64_t row0 = std::max<std::int64_t>((ry - reach) >> kCellShift, 0);
  const std::int64_t row1 = std::min<std::int64_t>((ry + reach) >> kCellShift, rows_ - 1);
  for (std::int64_t row = row0; row <= row1; ++row) {
    // Half the disc's width at the row's nearest edge, or a little more.
    const std::int64_t top = row << kCellShift;
    const std::int64_t dy = std::max<std::int64_t>({top - ry, ry - (top + kCellSize - 1), 0});
    const auto half =
        static_cast<std::int64_t>(std::sqrt(static_cast<double>(reach2 - dy * dy))) + 1;
    const std::int64_t col0 = std::max<std::int64_t>((rx - half) >> kCellShift, 0);
    const std::int64_t col1 = std::min<std::int64_t>((rx + half) >> kCellShift, columns_ - 1);
    if (col0 > col1) continue;
    // Here (rx, ry) lies within reach of the grid's area, so it fits 16 bits.
    const std::int64_t cells = row * columns_;
    count =
        CollectSlots(start_[cells + col0], start_[cells + col1] + count_[cells + col1],
                     static_cast<std::int32_t>(rx), static_cast<std::int32_t>(ry), reach, count);
  }
  for (std::size_t f = 0; f < farCount_; ++f) {
    const std::int64_t dx = std::int64_t{far_[f].x} - x;
    const std::int64_t dy = std::int64_t{far_[f].y} - y;
    hits_[count] = far_[f].ball;
    count +=
        dx >= -reach && dx <= reach && dy >= -reach && dy <= reach && dx * dx + dy * dy <= reach2;
  }
  return count;
}

void ContactGrid::Rotate(std::int64_t self, std::size_t count, std::int32_t& vx, std::int32_t& vy) {
  // The marks put the contacts in list order.
  std::uint32_t lo = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t* marks = marks_.data();
  for (std::size_t h = 0; h < count; ++h) {
    const auto ball = static_cast<std::uint32_t>(hits_[h]);
    marks[ball / kWordBits] |= std::uint64_t{1} << (ball % kWordBits);
    lo = std::min(lo, ball);
  }
  if (self >= 0 && self < static_cast<std::int64_t>(listed_)) {
    const std::uint64_t bit = std::uint64_t{1} << (self % kWordBits);
    count -= (marks[self / kWordBits] & bit) != 0;
    marks[self / kWordBits] &= ~bit;
  }
  if (count == 0) return;
  // Read in order, the marks give the contacts in list order; reading clears them. One turn
  // per contact keeps the loop's branches predictable.
  std::uint64_t carried = Motion(vx, vy);
  std::uint64_t* word = marks + lo / kWordBits;
  std::uint64_t* motion = motion_.data() + lo / kWordBits * kWordBits;  // of word's first ball
  std::uint64_t bits = *word;
  *word = 0;
  for (std::size_t left = count; left != 0; --left) {
    while (bits == 0) {
      bits = *++word;
      *word = 0;
      motion += kWordBits;
    }
    std::uint64_t& next = motion[static_cast<unsigned>(std::countr_zero(bits))];
    const std::uint64_t taken = next;
    next = carried;
    carried = taken;
    bits &= bits - 1;
  }
  vx = Vx(carried);
  vy = Vy(carried);
}
