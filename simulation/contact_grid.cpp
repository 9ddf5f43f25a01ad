// The contact grid: its cells and slots, built from the places at a tick's start; the loops
// that read them are the kernels' (kernels.cpp).
#include "contact_grid.h"

#include <algorithm>

#include "kernels.h"
#include "packed.h"

namespace {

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
  return packed::Pack(x + kMargin, y + kMargin);
}

void ContactGrid::Build(const std::uint32_t* start, std::size_t balls) {
  const std::size_t cells = start_.size() - 1;
  std::fill(start_.begin(), start_.end(), 0);
  for (std::size_t j = 0; j < balls; ++j) {
    const std::int32_t column = packed::Low(start[j]) >> kCellShift;
    const std::int32_t row = packed::High(start[j]) >> kCellShift;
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
  // Every offset of a padding slot from a place of the area fits 16 bits, and every square sum
  // 31.
  std::fill_n(slotXY_.begin() + held, kPadding, packed::kNowhere);
  std::fill_n(slotBall_.begin() + held, kPadding, 0);
}

ContactGrid::Slots ContactGrid::View() const {
  return {slotXY_.data(), slotBall_.data(), start_.data(), columns_, rows_, room_ / kWordBits + 1};
}

std::size_t ContactGrid::Propose(const Query& q, Scratch& scratch, std::int32_t* out,
                                 std::size_t room, const kernels::Kernels& kernels) const {
  return kernels.propose(View(), q, scratch, out, room);
}

std::size_t ContactGrid::Touching(const Query& q, Scratch& scratch, std::int32_t* out,
                                  const kernels::Kernels& kernels) const {
  return kernels.touching(View(), q, scratch, out);
}
