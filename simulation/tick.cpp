// The tick's fast road: the road decision, the passes on the grid or over every place, and the
// hand-along.
#include "tick.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "contact.h"
#include "kernels.h"
#include "klassen.h"
#include "packed.h"

namespace {

using kernels::Probe;
using packed::High;
using packed::Low;

constexpr std::uint32_t kNowherePacked = packed::kNowhere;

// A velocity of the fast road, each component within a byte, as one word: a pass hands
// hundreds along, and at 10,000 balls the table of them fits the first-level cache.
std::uint16_t Motion(std::int32_t vx, std::int32_t vy) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(vx) | static_cast<std::uint8_t>(vy)
                                                                        << 8);
}

std::int32_t Vx(std::uint16_t motion) {
  return static_cast<std::int8_t>(motion & 0xFFu);
}

std::int32_t Vy(std::uint16_t motion) {
  return static_cast<std::int8_t>(motion >> 8);
}

}  // namespace

void Tick::Reserve(std::size_t balls, int width, int height) {
  const auto grow = [](auto& v, std::size_t n) {
    if (n > v.size()) v.resize(std::max(n, 2 * v.size()));
  };
  grid_.Reserve(balls, width, height);
  const std::size_t room = grid_.Room();
  grow(start_, room);
  grow(reach_, room);
  grow(now_, room + kernels::kPadding);
  grow(motion_, room);
  grow(slot_, room);
  tileFirst_.resize(grid_.Tiles() + 1);
  grow(hits_, room + kernels::kPadding);  // the wide loops store a group of lanes at a time
  grow(merged_, room + kernels::kPadding);
  grow(far_, room);
  grow(farHits_, room);
}

Tick::Road Tick::Begin(const std::vector<Tkreis*>& kreise) {
  kernels_ = &kernels::For(options.lanes);
  // The fast road needs room for the balls (made when NeuerKreis adds one; an empty table
  // has none until then), every ball numbered with its index, and none faster than
  // kMaxSpeed.
  const std::size_t m = kreise.size();
  if (m == 0 || m > start_.size() || m > grid_.Room()) return Road::kPlain;
  std::uint64_t bx = 0, by = 0;
  std::int64_t largest = -1;  // reach of the grid's balls
  farCount_ = 0;
  for (std::size_t j = 0; j < m; ++j) {
    const Tkreis& k = *kreise[j];
    if (k.nr != static_cast<std::int64_t>(j)) return Road::kPlain;
    bx = std::max<std::uint64_t>(bx, static_cast<std::uint64_t>(std::abs(std::int64_t{k.vx})));
    by = std::max<std::uint64_t>(by, static_cast<std::uint64_t>(std::abs(std::int64_t{k.vy})));
    if (grid_.Covers(k.x, k.y)) {
      start_[j] = grid_.Pack(k.x, k.y);
      reach_[j] = 0;
      largest = std::max(largest, 2 * std::int64_t{k.radius});
    } else {
      // Off the grid: its pass looks at every ball, and every pass looks at it.
      start_[j] = kNowherePacked;
      reach_[j] = kFar;
      far_[farCount_++] = static_cast<std::int32_t>(j);
    }
  }
  if (bx > kMaxSpeed || by > kMaxSpeed) return Road::kPlain;
  moveX_ = static_cast<std::int32_t>(bx);
  moveY_ = static_cast<std::int32_t>(by);
  // The grid lists for the largest reach its room allows; a larger one looks at every ball.
  const auto reach = static_cast<std::int32_t>(
      std::min<std::int64_t>(largest, ContactGrid::LargestReach(moveX_, moveY_)));
  for (std::size_t j = 0; j < m; ++j) {
    if (reach_[j] == kFar) continue;
    const std::int32_t radius = kreise[j]->radius;
    reach_[j] = radius >= 0 && radius <= reach / 2 ? 2 * radius : kWholeList;
  }
  listed_ = m;
  next_ = 0;
  stage_ = Stage::kFetch;
  passed_ = nullptr;
  gridBuilt_ = m >= options.gridFrom;
  NumberSlots(m);
  for (std::size_t j = 0; j < m; ++j)
    motion_[slot_[j]] = Motion(kreise[j]->vx, kreise[j]->vy);
  if (gridBuilt_) {
    grid_.Build(start_.data(), slot_.data(), m, reach, moveX_, moveY_);
  } else {
    std::copy_n(start_.begin(), m, now_.begin());
    std::fill_n(now_.begin() + static_cast<std::ptrdiff_t>(m), kernels::kPadding, kNowherePacked);
  }
  return Road::kFast;
}

void Tick::End(const std::vector<Tkreis*>& kreise) {
  if (next_ != listed_ || stage_ != Stage::kFetch)
    OutOfOrder(next_, "the tick ended before every ball's pass");
  ExpectPassedUnchanged();
  for (std::size_t j = 0; j < listed_; ++j) {
    kreise[j]->vx = Vx(motion_[slot_[j]]);
    kreise[j]->vy = Vy(motion_[slot_[j]]);
  }
}

void Tick::Fetch(std::size_t i, Tkreis& k) {
  if (!Live()) return;
  Expect(Stage::kFetch, i);
  ExpectPassedUnchanged();
  if (reach_[i] != kFar && grid_.Pack(k.x, k.y) != start_[i])
    OutOfOrder(i, "the ball moved before its step began");
  k.vx = Vx(motion_[slot_[i]]);
  k.vy = Vy(motion_[slot_[i]]);
  stage_ = Stage::kMoved;
}

void Tick::Moved(std::size_t i, const Tkreis& k) {
  if (!Live()) return;
  Expect(Stage::kMoved, i);
  movedX_ = k.x;
  movedY_ = k.y;
  stage_ = Stage::kPass;
  if (reach_[i] == kFar) return;
  const std::uint32_t now = grid_.Pack(k.x, k.y);
  if (gridBuilt_) {
    grid_.Moved(slot_[i], start_[i], now);
  } else {
    now_[i] = now;
  }
}

void Tick::Pass(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise) {
  Expect(Stage::kPass, i);
  if (k.x != movedX_ || k.y != movedY_) OutOfOrder(i, "the ball moved after Moved");
  if (reach_[i] < 0) {
    WholeListPass(i, k, kreise);
  } else if (!gridBuilt_) {
    ++counts_.everyPlacePasses;
    HandAlong(i, k, WithFar(k, kreise, EveryPlace(i)));
  } else {
    ++counts_.gridPasses;
    const std::size_t n = grid_.Touching({start_[i], grid_.Pack(k.x, k.y), slot_[i], reach_[i]},
                                         hits_.data(), *kernels_);
    HandAlong(i, k, WithFar(k, kreise, n));
  }
  passed_ = &k;
  next_ = i + 1;
  stage_ = Stage::kFetch;
}

void Tick::Expect(Stage stage, std::size_t i) const {
  if (Live() && i == next_ && stage_ == stage) return;
  static constexpr const char* kWhat[] = {
      "Fetch out of order: a ball's step begins once, in list order, after the pass before",
      "Moved out of order: once per ball, after its Fetch",
      "Pass out of order: once per ball on the fast road, after its Moved"};
  OutOfOrder(i, kWhat[static_cast<int>(stage)]);
}

void Tick::ExpectPassedUnchanged() const {
  if (passed_ == nullptr) return;
  const std::uint16_t motion = motion_[slot_[next_ - 1]];
  if (passed_->vx != Vx(motion) || passed_->vy != Vy(motion))
    OutOfOrder(next_ - 1, "the ball's velocity changed after its pass");
  if (passed_->x != movedX_ || passed_->y != movedY_)
    OutOfOrder(next_ - 1, "the ball moved after its pass");
}

void Tick::OutOfOrder(std::size_t i, const char* what) {
  std::fprintf(stderr, "Tick: ball %zu: %s\n", i, what);
  std::abort();
}

void Tick::NumberSlots(std::size_t m) {
  // Without the grid the loop over every ball names each by its index; with balls off the
  // grid, their contacts merge into a pass's by index.
  if (!gridBuilt_ || farCount_ != 0) {
    for (std::size_t j = 0; j < m; ++j)
      slot_[j] = static_cast<std::int32_t>(j);
    return;
  }
  // By the tile each began in, row by row, in list order within a tile.
  std::vector<std::int32_t>& first = tileFirst_;
  std::fill(first.begin(), first.end(), 0);
  for (std::size_t j = 0; j < m; ++j)
    ++first[grid_.TileOf(start_[j]) + 1];
  for (std::size_t t = 1; t < first.size(); ++t)
    first[t] += first[t - 1];
  for (std::size_t j = 0; j < m; ++j)
    slot_[j] = first[grid_.TileOf(start_[j])]++;
}

std::size_t Tick::EveryPlace(std::size_t i) {
  const std::uint32_t here = now_[i];
  return kernels_->allContacts(
      listed_,
      {now_.data(), Low(here), High(here), reach_[i] * reach_[i], static_cast<std::int32_t>(i)},
      hits_.data());
}

std::size_t Tick::WithFar(const Tkreis& k, const std::vector<Tkreis*>& kreise, std::size_t n) {
  std::size_t found = 0;
  contact::ForEachContact(
      k, farCount_,
      [&](std::size_t f) -> const Tkreis& { return *kreise[static_cast<std::size_t>(far_[f])]; },
      [&](std::size_t f) { farHits_[found++] = far_[f]; });
  if (found == 0) return n;
  ++counts_.farContacts;
  std::merge(hits_.begin(), hits_.begin() + static_cast<std::ptrdiff_t>(n), farHits_.begin(),
             farHits_.begin() + static_cast<std::ptrdiff_t>(found), merged_.begin());
  std::swap(hits_, merged_);
  return n + found;
}

void Tick::HandAlong(std::size_t i, Tkreis& k, std::size_t n) {
  // In list order each contact takes the velocity k holds just before; k ends with the last
  // one's.
  std::uint16_t* motion = motion_.data();
  const std::int32_t* hits = hits_.data();
  std::uint16_t carried = Motion(k.vx, k.vy);
  std::size_t h = 0;
  // Four at a time, every load before the stores: the contacts are distinct balls. Their
  // numbers two to a load: a pass is bound by its loads and stores.
  for (; h + 4 <= n; h += 4) {
    std::uint64_t first, second;
    std::memcpy(&first, hits + h, sizeof first);
    std::memcpy(&second, hits + h + 2, sizeof second);
    const auto ja = static_cast<std::uint32_t>(first), jb = static_cast<std::uint32_t>(first >> 32),
               jc = static_cast<std::uint32_t>(second),
               jd = static_cast<std::uint32_t>(second >> 32);
    const std::uint16_t a = motion[ja], b = motion[jb], c = motion[jc], d = motion[jd];
    motion[ja] = carried;
    motion[jb] = a;
    motion[jc] = b;
    motion[jd] = c;
    carried = d;
  }
  for (; h < n; ++h)
    std::swap(motion[hits[h]], carried);
  motion[slot_[i]] = carried;
  k.vx = Vx(carried);
  k.vy = Vy(carried);
}

void Tick::WholeListPass(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise) {
  ++counts_.wholeListPasses;
  std::uint16_t carried = Motion(k.vx, k.vy);
  contact::ForEachContact(
      k, listed_, [&](std::size_t j) -> const Tkreis& { return *kreise[j]; },
      [&](std::size_t j) { std::swap(motion_[slot_[j]], carried); });
  motion_[slot_[i]] = carried;
  k.vx = Vx(carried);
  k.vy = Vy(carried);
}
