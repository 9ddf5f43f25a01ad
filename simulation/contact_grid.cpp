// The contact grid: its tiles and their lists, built from the places at a tick's start; the
// loops that read them are the kernels' (kernels.cpp).
#include "contact_grid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "kernels.h"
#include "packed.h"

namespace {

// The tiles in which Build lists a ball, at most, along one axis: its interval of 2 *
// kMaxApron + 1 pixels overlaps no more.
constexpr std::size_t kMaxTilesAcross = 2 * ContactGrid::kMaxApron / ContactGrid::kTileSize + 2;
constexpr std::size_t kMaxEntriesPerBall = kMaxTilesAcross * kMaxTilesAcross;

std::int32_t TilesAcross(int extent) {
  const std::int64_t across = std::clamp<std::int64_t>(
      std::int64_t{extent} + 2 * ContactGrid::kMargin, 1, ContactGrid::kMaxGridExtent);
  return static_cast<std::int32_t>((across + ContactGrid::kTileSize - 1) / ContactGrid::kTileSize);
}

// The largest s with s * s <= n, for 0 <= n < 2^31.
std::int32_t FloorSqrt(std::int32_t n) {
  auto s = static_cast<std::int32_t>(std::sqrt(static_cast<double>(n)));
  while (s * s > n)
    --s;
  while ((s + 1) * (s + 1) <= n)
    ++s;
  return s;
}

}  // namespace

void ContactGrid::Reserve(std::size_t balls, int width, int height) {
  columns_ = TilesAcross(width);
  rows_ = TilesAcross(height);
  firstEntry_.resize(static_cast<std::size_t>(columns_) * rows_ + 1);
  firstUnmoved_.resize(firstEntry_.size() - 1);
  // The lists, by far the largest part, grow by a quarter: still a few times per doubling.
  const std::size_t entries = balls * kMaxEntriesPerBall + kernels::kPadding;
  if (entries > entrySlot_.size()) {
    const std::size_t grown = std::max(entries, entrySlot_.size() + entrySlot_.size() / 4);
    entrySlot_.resize(grown);
    entryPlaceNow_.resize(grown);
  }
  room_ = (entrySlot_.size() - kernels::kPadding) / kMaxEntriesPerBall;
}

bool ContactGrid::Covers(std::int32_t x, std::int32_t y) const {
  const std::int64_t gx = std::int64_t{x} + kMargin;
  const std::int64_t gy = std::int64_t{y} + kMargin;
  return gx >= 0 && gx < std::int64_t{columns_} * kTileSize && gy >= 0 &&
         gy < std::int64_t{rows_} * kTileSize;
}

std::uint32_t ContactGrid::Pack(std::int32_t x, std::int32_t y) const {
  return packed::Pack(x + kMargin, y + kMargin);
}

std::int32_t ContactGrid::LargestReach(std::int32_t moveX, std::int32_t moveY) {
  return kMaxApron - 2 * std::max(moveX, moveY);
}

template <class Visit>
void ContactGrid::ForEachTile(std::uint32_t place, Visit&& visit) const {
  // A pass of a ball starting in the tile may find the ball when the offset between their
  // places at the start, each axis shortened by both moves, lies within reach; row by row, the
  // tiles whose nearest pixel is that near.
  const std::int32_t x = packed::Low(place), y = packed::High(place);
  const std::int32_t slackX = 2 * moveX_, slackY = 2 * moveY_;
  const std::int32_t row0 = std::max((y - reach_ - slackY) >> kTileShift, 0);
  const std::int32_t row1 = std::min((y + reach_ + slackY) >> kTileShift, rows_ - 1);
  for (std::int32_t row = row0; row <= row1; ++row) {
    const std::int32_t top = row << kTileShift;
    const std::int32_t dy = std::max(std::max({top - y, y - (top + kTileSize - 1), 0}) - slackY, 0);
    if (dy > reach_) continue;
    const std::int32_t half = halfWidth_[static_cast<std::size_t>(dy)] + slackX;
    const std::int32_t col0 = std::max((x - half) >> kTileShift, 0);
    const std::int32_t col1 = std::min((x + half) >> kTileShift, columns_ - 1);
    for (std::int32_t column = col0; column <= col1; ++column)
      visit(static_cast<std::size_t>(row * columns_ + column));
  }
}

void ContactGrid::Build(const std::uint32_t* startPlaces, const std::int32_t* slots,
                        std::size_t balls, std::int32_t reach, std::int32_t moveX,
                        std::int32_t moveY) {
  reach_ = reach;
  moveX_ = moveX;
  moveY_ = moveY;
  for (std::int32_t dy = 0; dy <= reach_; ++dy)
    halfWidth_[static_cast<std::size_t>(dy)] = FloorSqrt(reach_ * reach_ - dy * dy);
  const std::size_t tiles = firstEntry_.size() - 1;
  std::fill(firstEntry_.begin(), firstEntry_.end(), 0);
  if (reach_ >= 0) {
    for (std::size_t j = 0; j < balls; ++j)
      if (Listed(startPlaces[j]))
        ForEachTile(startPlaces[j], [&](std::size_t t) { ++firstEntry_[t + 1]; });
  }
  for (std::size_t t = 0; t < tiles; ++t)
    firstEntry_[t + 1] += firstEntry_[t];
  const auto held = static_cast<std::size_t>(firstEntry_[tiles]);
  // In list order, each tile's next entry at firstEntry_[t], which ends as the next tile's
  // first.
  if (reach_ >= 0) {
    for (std::size_t j = 0; j < balls; ++j) {
      if (!Listed(startPlaces[j])) continue;
      ForEachTile(startPlaces[j], [&](std::size_t t) {
        const auto e = static_cast<std::size_t>(firstEntry_[t]++);
        entrySlot_[e] = slots[j];
        entryPlaceNow_[e] = startPlaces[j];
      });
    }
  }
  for (std::size_t t = tiles; t-- > 1;)
    firstEntry_[t] = firstEntry_[t - 1];
  firstEntry_[0] = 0;
  std::copy(firstEntry_.begin(), firstEntry_.end() - 1, firstUnmoved_.begin());
  // The widest loop reads up to a group of lanes past a list's end, and masks what it reads
  // there.
  std::fill_n(entryPlaceNow_.begin() + static_cast<std::ptrdiff_t>(held), kernels::kPadding,
              packed::kNowhere);
  std::fill_n(entrySlot_.begin() + static_cast<std::ptrdiff_t>(held), kernels::kPadding, 0);
}

bool ContactGrid::Listed(std::uint32_t place) const {
  return packed::Low(place) < columns_ * kTileSize && packed::High(place) < rows_ * kTileSize &&
         packed::Low(place) >= 0 && packed::High(place) >= 0;
}

void ContactGrid::Moved([[maybe_unused]] std::int32_t slot, std::uint32_t startPlace,
                        std::uint32_t placeNow) {
  if (reach_ < 0 || !Listed(startPlace)) return;
  // The balls move in list order, so in each of its tiles the ball's entry is the first of the
  // unmoved ones: the tick checks, in every build, that each ball's move is told once, in
  // list order. Reading the entry's slot as well would cost a pass as much as writing its
  // place, so only Debug builds do.
  ForEachTile(startPlace, [&](std::size_t t) {
    const auto e = static_cast<std::size_t>(firstUnmoved_[t]);
    if (e < static_cast<std::size_t>(firstEntry_[t + 1])) {
      assert(entrySlot_[e] == slot);
      entryPlaceNow_[e] = placeNow;
      ++firstUnmoved_[t];
    }
  });
}

ContactGrid::Lists ContactGrid::View() const {
  return {entrySlot_.data(), entryPlaceNow_.data(), firstEntry_.data(), columns_};
}

std::size_t ContactGrid::Touching(const Query& q, std::int32_t* contacts,
                                  const kernels::Kernels& kernels) const {
  return kernels.touching(View(), q, contacts);
}
