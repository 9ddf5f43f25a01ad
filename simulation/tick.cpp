// The tick's fast road: the road decision, the passes on the grid or over every place, the
// hand-along, and the checks that Schritt keeps to what the fast road relies on.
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

constexpr std::uint32_t kNowherePacked = packed::kNowhere;

// Whether |v| > bound, for 0 <= bound <= kMaxSpeed, in one comparison.
bool Beyond(std::int32_t v, std::int32_t bound) {
  return static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(bound) >
         2 * static_cast<std::uint32_t>(bound);
}

}  // namespace

void Tick::Reserve(std::size_t balls, int width, int height) {
  const auto grow = [](auto& v, std::size_t n) {
    if (n > v.size()) v.resize(std::max(n, 2 * v.size()));
  };
  grid_.Reserve(balls, width, height);
  const std::size_t room = grid_.Room();
  grow(expected_, room);
  grow(startPlace_, room);
  grow(reach_, room);
  grow(placeNow_, room + kernels::kPadding);
  grow(velocities_, room);
  grow(slot_, room);
  firstSlot_.resize(grid_.Tiles() + 1);
  grow(contacts_, room + kernels::kPadding);  // the wide loops store a group of lanes at a time
  grow(merged_, room + kernels::kPadding);
  grow(far_, room);
  grow(farTouching_, room);
}

template <unsigned kFields>
inline void Tick::ExpectFields(std::size_t i, const Tkreis& k, const char* when) const {
  // Differences by bits, one branch: a check per ball and hook costs a few instructions.
  const Fields& e = expected_[i];
  std::int32_t differ = 0;
  if constexpr ((kFields & kPlace) != 0) differ |= (k.x ^ e.x) | (k.y ^ e.y);
  if constexpr ((kFields & kVelocity) != 0) differ |= (k.vx ^ e.vx) | (k.vy ^ e.vy);
  if constexpr ((kFields & kRadius) != 0) differ |= k.radius ^ e.radius;
  if constexpr ((kFields & kNumber) != 0) differ |= k.nr ^ static_cast<std::int32_t>(i);
  if (differ != 0) [[unlikely]]
    Changed(i, k, kFields, when);
}

void Tick::Changed(std::size_t i, const Tkreis& k, unsigned fields, const char* when) const {
  const Fields& e = expected_[i];
  // The rules read a radius in the ball's own step alone, and a number in every pass.
  const char* during = "during the tick";
  const struct {
    unsigned field;
    const char* change;
    const char* when;
    const char* name;
    std::int64_t is;
    std::int64_t expected;
  } checked[] = {
      {kPlace, "the ball moved", when, "x", k.x, e.x},
      {kPlace, "the ball moved", when, "y", k.y, e.y},
      {kVelocity, "the ball's velocity changed", when, "vx", k.vx, e.vx},
      {kVelocity, "the ball's velocity changed", when, "vy", k.vy, e.vy},
      {kRadius, "the ball's radius changed", during, "radius", k.radius, e.radius},
      {kNumber, "the ball's number changed", during, "nr", k.nr, static_cast<std::int64_t>(i)}};
  for (const auto& c : checked)
    if ((fields & c.field) != 0 && c.is != c.expected) {
      std::fprintf(stderr, "Tick: ball %zu: %s %s (%s is %lld where %lld was expected)\n", i,
                   c.change, c.when, c.name, static_cast<long long>(c.is),
                   static_cast<long long>(c.expected));
      std::abort();
    }
  Broken(i, "the ball's fields changed");
}

Tick::Road Tick::Begin(const std::vector<Tkreis*>& kreise) {
  if (!TakeStart(kreise)) return Road::kPlain;  // the balls as they start, or the plain road
  ChooseLoops();                                // the grid or every place, and the width
  SetReaches();                                 // each ball's reach, or the whole list
  NumberSlots();                                // each ball's slot
  FillVelocities();                             // the velocity table
  ListPlaces();                                 // the candidates' places now
  StartSteps();                                 // ball 0's Fetch comes next
  return Road::kFast;
}

bool Tick::TakeStart(const std::vector<Tkreis*>& kreise) {
  // The fast road needs room for the balls (made when NeuerKreis adds one; an empty table
  // has none until then), every ball numbered with its index, and none faster than
  // kMaxSpeed.
  const std::size_t m = kreise.size();
  if (m == 0 || m > expected_.size() || m > grid_.Room()) return false;
  std::uint64_t bx = 0, by = 0;
  std::int64_t largest = -1;  // reach of the grid's balls
  farCount_ = 0;
  for (std::size_t j = 0; j < m; ++j) {
    const Tkreis& k = *kreise[j];
    if (k.nr != static_cast<std::int64_t>(j)) return false;
    bx = std::max<std::uint64_t>(bx, static_cast<std::uint64_t>(std::abs(std::int64_t{k.vx})));
    by = std::max<std::uint64_t>(by, static_cast<std::uint64_t>(std::abs(std::int64_t{k.vy})));
    expected_[j] = {k.x, k.y, k.vx, k.vy, k.radius};
    if (grid_.Covers(k.x, k.y)) {
      startPlace_[j] = grid_.Pack(k.x, k.y);
      reach_[j] = 0;
      largest = std::max(largest, 2 * std::int64_t{k.radius});
    } else {
      // Off the grid: its pass looks at every ball, and every pass looks at it.
      startPlace_[j] = kNowherePacked;
      reach_[j] = kFar;
      far_[farCount_++] = static_cast<std::int32_t>(j);
    }
  }
  if (bx > kMaxSpeed || by > kMaxSpeed) return false;
  listed_ = m;
  moveX_ = static_cast<std::int32_t>(bx);
  moveY_ = static_cast<std::int32_t>(by);
  // The grid lists for the largest reach its room allows; a larger one looks at every ball.
  gridReach_ = static_cast<std::int32_t>(
      std::min<std::int64_t>(largest, ContactGrid::LargestReach(moveX_, moveY_)));
  return true;
}

void Tick::ChooseLoops() {
  gridBuilt_ = listed_ >= options.gridFrom;
  kernels_ = &kernels::For(options.lanes);
}

void Tick::SetReaches() {
  for (std::size_t j = 0; j < listed_; ++j) {
    if (reach_[j] == kFar) continue;
    const std::int32_t radius = expected_[j].radius;
    reach_[j] = radius >= 0 && radius <= gridReach_ / 2 ? 2 * radius : kWholeList;
  }
}

void Tick::NumberSlots() {
  // Without the grid the loop over every ball names each by its index; with balls off the
  // grid, their contacts merge into a pass's by index.
  if (!gridBuilt_ || farCount_ != 0) {
    for (std::size_t j = 0; j < listed_; ++j)
      slot_[j] = static_cast<std::int32_t>(j);
    return;
  }
  // By the tile each began in, row by row, in list order within a tile.
  std::vector<std::int32_t>& first = firstSlot_;
  std::fill(first.begin(), first.end(), 0);
  for (std::size_t j = 0; j < listed_; ++j)
    ++first[grid_.TileOf(startPlace_[j]) + 1];
  for (std::size_t t = 1; t < first.size(); ++t)
    first[t] += first[t - 1];
  for (std::size_t j = 0; j < listed_; ++j)
    slot_[j] = first[grid_.TileOf(startPlace_[j])]++;
}

void Tick::FillVelocities() {
  // Each component within a byte: TakeStart saw to it.
  for (std::size_t j = 0; j < listed_; ++j)
    velocities_[static_cast<std::size_t>(slot_[j])] = {static_cast<std::int8_t>(expected_[j].vx),
                                                       static_cast<std::int8_t>(expected_[j].vy)};
}

void Tick::ListPlaces() {
  if (gridBuilt_) {
    grid_.Build(startPlace_.data(), slot_.data(), listed_, gridReach_, moveX_, moveY_);
  } else {
    std::copy_n(startPlace_.begin(), listed_, placeNow_.begin());
    std::fill_n(placeNow_.begin() + static_cast<std::ptrdiff_t>(listed_), kernels::kPadding,
                kNowherePacked);
  }
}

void Tick::StartSteps() {
  next_ = 0;
  stage_ = Stage::kFetch;
}

void Tick::End(const std::vector<Tkreis*>& kreise) {
  if (next_ != listed_ || stage_ != Stage::kFetch)
    Broken(next_, "the tick ended before every ball's pass");
  if (kreise.size() != listed_) Broken(listed_, "the list changed during the tick");
  // Read before the loop: its stores to the balls might, for all the compiler knows, change
  // them.
  const std::int32_t* slot = slot_.data();
  const Velocity* velocities = velocities_.data();
  for (std::size_t j = 0; j < listed_; ++j) {
    Tkreis& k = *kreise[j];
    ExpectFields<kPlace | kVelocity | kNumber>(j, k, "after its pass");
    const Velocity v = velocities[slot[j]];
    k.vx = v.vx;
    k.vy = v.vy;
  }
}

void Tick::Fetch(std::size_t i, Tkreis& k) {
  if (!Live()) return;
  Expect(Stage::kFetch, i);
  ExpectFields<kPlace | kVelocity>(i, k, "before its step began");
  const Velocity v = velocities_[static_cast<std::size_t>(slot_[i])];
  k.vx = v.vx;
  k.vy = v.vy;
  stage_ = Stage::kMoved;
}

void Tick::Moved(std::size_t i, const Tkreis& k) {
  if (!Live()) return;
  Expect(Stage::kMoved, i);
  expected_[i].x = k.x;
  expected_[i].y = k.y;
  stage_ = Stage::kPass;
  if (reach_[i] == kFar) return;
  const std::uint32_t now = grid_.Pack(k.x, k.y);
  if (gridBuilt_) {
    grid_.Moved(slot_[i], startPlace_[i], now);
  } else {
    placeNow_[i] = now;
  }
}

void Tick::Pass(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise) {
  Expect(Stage::kPass, i);
  ExpectFields<kPlace | kRadius>(i, k, "after Moved");
  if (Beyond(k.vx, moveX_) || Beyond(k.vy, moveY_))
    Broken(i, "the ball's velocity grew beyond the fastest at the tick's start");
  if (reach_[i] < 0) {
    WholeListPass(i, k, kreise);
  } else if (!gridBuilt_) {
    ++counts_.everyPlacePasses;
    HandAlong(i, k, WithFar(k, kreise, EveryPlace(i)));
  } else {
    ++counts_.gridPasses;
    const std::size_t n = grid_.Touching(
        {startPlace_[i], grid_.Pack(k.x, k.y), slot_[i], reach_[i]}, contacts_.data(), *kernels_);
    HandAlong(i, k, WithFar(k, kreise, n));
  }
  next_ = i + 1;
  stage_ = Stage::kFetch;
}

void Tick::Expect(Stage stage, std::size_t i) const {
  if (Live() && i == next_ && i < listed_ && stage_ == stage) return;
  static constexpr const char* kWhat[] = {
      "Fetch out of order: a ball's step begins once, in list order, after the pass before",
      "Moved out of order: once per ball, after its Fetch",
      "Pass out of order: once per ball on the fast road, after its Moved"};
  Broken(i, kWhat[static_cast<int>(stage)]);
}

void Tick::Broken(std::size_t i, const char* what) {
  std::fprintf(stderr, "Tick: ball %zu: %s\n", i, what);
  std::abort();
}

std::size_t Tick::EveryPlace(std::size_t i) {
  const std::uint32_t here = placeNow_[i];
  return kernels_->allContacts(listed_,
                               {placeNow_.data(), packed::Low(here), packed::High(here),
                                reach_[i] * reach_[i], static_cast<std::int32_t>(i)},
                               contacts_.data());
}

std::size_t Tick::WithFar(const Tkreis& k, const std::vector<Tkreis*>& kreise, std::size_t n) {
  std::size_t found = 0;
  contact::ForEachContact(
      k, farCount_,
      [&](std::size_t f) -> const Tkreis& { return *kreise[static_cast<std::size_t>(far_[f])]; },
      [&](std::size_t f) { farTouching_[found++] = far_[f]; });
  if (found == 0) return n;
  ++counts_.farContacts;
  std::merge(contacts_.begin(), contacts_.begin() + static_cast<std::ptrdiff_t>(n),
             farTouching_.begin(), farTouching_.begin() + static_cast<std::ptrdiff_t>(found),
             merged_.begin());
  std::swap(contacts_, merged_);
  return n + found;
}

void Tick::HandAlong(std::size_t i, Tkreis& k, std::size_t n) {
  // In list order each contact takes the velocity k holds just before; k ends with the last
  // one's.
  Velocity* velocities = velocities_.data();
  const std::int32_t* contacts = contacts_.data();
  Velocity carried{static_cast<std::int8_t>(k.vx), static_cast<std::int8_t>(k.vy)};
  std::size_t h = 0;
  // Four at a time, every load before the stores: the contacts are distinct balls. Their
  // slots two to a load: a pass is bound by its loads and stores.
  for (; h + 4 <= n; h += 4) {
    std::uint64_t first, second;
    std::memcpy(&first, contacts + h, sizeof first);
    std::memcpy(&second, contacts + h + 2, sizeof second);
    const auto ja = static_cast<std::uint32_t>(first), jb = static_cast<std::uint32_t>(first >> 32),
               jc = static_cast<std::uint32_t>(second),
               jd = static_cast<std::uint32_t>(second >> 32);
    Velocity a = velocities[ja], b = velocities[jb], c = velocities[jc], d = velocities[jd];
    contact::Exchange(carried, a);
    contact::Exchange(carried, b);
    contact::Exchange(carried, c);
    contact::Exchange(carried, d);
    velocities[ja] = a;
    velocities[jb] = b;
    velocities[jc] = c;
    velocities[jd] = d;
  }
  for (; h < n; ++h)
    contact::Exchange(carried, velocities[contacts[h]]);
  GiveBack(i, k, carried);
}

void Tick::WholeListPass(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise) {
  ++counts_.wholeListPasses;
  Velocity carried{static_cast<std::int8_t>(k.vx), static_cast<std::int8_t>(k.vy)};
  contact::ForEachContact(
      k, listed_, [&](std::size_t j) -> const Tkreis& { return *kreise[j]; },
      [&](std::size_t j) { contact::Exchange(carried, velocities_[slot_[j]]); });
  GiveBack(i, k, carried);
}

void Tick::GiveBack(std::size_t i, Tkreis& k, Velocity carried) {
  Velocity& left = velocities_[static_cast<std::size_t>(slot_[i])];
  left = carried;
  k.vx = left.vx;
  k.vy = left.vy;
  expected_[i].vx = k.vx;
  expected_[i].vy = k.vy;
}
