// The tick's fast roads: the road decision, the passes on the grid and from the ring, the
// proposing of chunks and the hand-along.
#include "tick.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "contact.h"
#include "kernels.h"
#include "klassen.h"
#include "packed.h"

namespace {

using kernels::Probe;
using kernels::Refinement;
using packed::High;
using packed::Low;
using packed::Relative;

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
  Workers::Shared();  // the workers start here, never while a tick runs
  grid_.Reserve(balls, width, height);
  const std::size_t room = grid_.Room();
  // Room for the candidates of a chunk's passes, as many as the crowd suggests; a pass that
  // does not fit looks at every ball.
  const std::size_t perPass = std::min(room, 128 + room / kRoomShare) + ContactGrid::kSpill;
  // The ring grows with the room, which doubles already.
  ring_.Reserve(kPassesPerChunk * perPass);
  // Each proposing task its own, the tick's own thread's first.
  scratch_.resize(std::max(scratch_.size(), options.maxHelpers + 1));
  for (ContactGrid::Scratch& scratch : scratch_)
    ContactGrid::Reserve(scratch, room, ring_.Room());
  grow(start_, room);
  grow(reach_, room);
  grow(now_, room + ContactGrid::kPadding);
  grow(motion_, room);
  grow(hits_, room + ContactGrid::kPadding);  // the wide loops store a group of lanes at a time
  grow(merged_, room + ContactGrid::kPadding);
  grow(far_, room);
  grow(farHits_, room);
}

Tick::Road Tick::Begin(const std::vector<Tkreis*>& kreise) {
  kernels_ = &kernels::For(options.lanes);
  // The fast roads need every ball numbered with its index, on one canvas that runs no code
  // of the program's own while it draws, and none faster than kMaxSpeed.
  const std::size_t m = kreise.size();
  if (m == 0 || m > start_.size() || m > grid_.Room()) return Road::kPlain;
  const TCanvas* canvas = kreise[0]->canvas;
  if (canvas == nullptr || canvas->OnChange) return Road::kPlain;
  std::uint64_t bx = 0, by = 0;
  std::int64_t largest = -1;  // reach of the grid's balls
  farCount_ = 0;
  for (std::size_t j = 0; j < m; ++j) {
    const Tkreis& k = *kreise[j];
    if (k.nr != static_cast<std::int64_t>(j) || k.canvas != canvas) return Road::kPlain;
    motion_[j] = Motion(k.vx, k.vy);
    bx = std::max<std::uint64_t>(bx, static_cast<std::uint64_t>(std::abs(std::int64_t{k.vx})));
    by = std::max<std::uint64_t>(by, static_cast<std::uint64_t>(std::abs(std::int64_t{k.vy})));
    if (grid_.Covers(k.x, k.y)) {
      start_[j] = now_[j] = grid_.Pack(k.x, k.y);
      reach_[j] = 0;
      largest = std::max(largest, 2 * std::int64_t{k.radius});
    } else {
      // Off the grid: its pass looks at every ball, and every pass looks at it.
      start_[j] = now_[j] = kNowherePacked;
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
    reach_[j] = radius >= 0 && radius <= reach / 2 ? 2 * radius : kPlain;
  }
  std::fill_n(now_.begin() + static_cast<std::ptrdiff_t>(m), ContactGrid::kPadding, kNowherePacked);
  listed_ = m;
  helpers_ = Helpers();
  gridBuilt_ = helpers_ > 0 || m >= options.gridFrom;
  if (gridBuilt_) grid_.Build(start_.data(), m, reach, moveX_, moveY_);
  if (helpers_ == 0) return Road::kOneCore;
  reading_ = 0;
  ring_.Begin((m + kPassesPerChunk - 1) / kPassesPerChunk);
  return Road::kThreaded;
}

std::size_t Tick::Helpers() const {
  if (listed_ < options.threadedFrom) return 0;
  const std::size_t helpers =
      std::min({Workers::Shared().Threads(), options.maxHelpers, scratch_.size() - 1});
  return helpers >= options.helpersFrom ? helpers : 0;
}

void Tick::End(const std::vector<Tkreis*>& kreise) {
  for (std::size_t j = 0; j < listed_; ++j) {
    kreise[j]->vx = Vx(motion_[j]);
    kreise[j]->vy = Vy(motion_[j]);
  }
}

void Tick::Fetch(std::size_t i, Tkreis& k) const {
  if (!Live()) return;
  k.vx = Vx(motion_[i]);
  k.vy = Vy(motion_[i]);
}

void Tick::Moved(std::size_t i, const Tkreis& k) {
  if (!Live() || reach_[i] == kFar) return;
  now_[i] = grid_.Pack(k.x, k.y);
  if (gridBuilt_) grid_.Moved(static_cast<std::int32_t>(i), start_[i], now_[i]);
}

void Tick::Propose(std::size_t task) {
  std::size_t c = 0;
  while (ring_.Take(c)) {
    Fill(c, scratch_[task]);
    ring_.Publish(c);
  }
}

void Tick::Fill(std::size_t c, ContactGrid::Scratch& scratch) {
  const ChunkRing::Slot slot = ring_.At(c);
  const std::size_t room = ring_.Room();
  // The balls that have moved in this tick so far: those of the chunks the passes are done
  // with.
  const std::size_t moved = ring_.Released() * kPassesPerChunk;
  std::size_t used = 0;
  for (std::size_t p = 0; p < kPassesPerChunk; ++p) {
    const std::size_t i = c * kPassesPerChunk + p;
    if (i >= listed_) break;
    if (reach_[i] < 0) {
      slot.lists[p] = {0, kPlain};
      continue;
    }
    // Room for the candidates and the padding up to a multiple of kPadding.
    const std::size_t free = room - used;
    if (free <= ContactGrid::kSpill) {
      slot.lists[p] = {0, kFull};
      continue;
    }
    // Proposed into the thread's own scratch, then refined into the slot that another thread
    // reads: its lines are written once each.
    std::int32_t* entries = slot.entries + used;
    std::uint32_t* offsets = slot.offsets + used;
    std::size_t n = grid_.Propose(
        {start_[i], start_[i], static_cast<std::int32_t>(i), reach_[i], moveX_, moveY_},
        scratch.found.data(), scratch.offsets.data(), free - ContactGrid::kSpill, *kernels_);
    if (n == ContactGrid::kOverflow) {
      slot.lists[p] = {0, kScan};
      continue;
    }
    slot.lists[p] = Refine(i, moved, scratch, n, entries, offsets, used);
    n = static_cast<std::size_t>(slot.lists[p].count);
    // The padding is the pass's own ball, which the rule never finds.
    const std::size_t end = (n + ContactGrid::kPadding - 1) & ~(ContactGrid::kPadding - 1);
    std::fill(entries + n, entries + end, static_cast<std::int32_t>(i));
    std::fill(offsets + n, offsets + end, 0);
    used += end;
  }
}

Tick::List Tick::Refine(std::size_t i, std::size_t moved, const ContactGrid::Scratch& proposed,
                        std::size_t n, std::int32_t* entries, std::uint32_t* offsets,
                        std::size_t first) const {
  // In list order: the balls before `moved` stand where now_ says, those after i where they
  // began, whose offsets the proposal gave; the others' places are not known yet.
  const auto self = static_cast<std::int32_t>(i);
  const std::int32_t* from = proposed.found.data();
  const std::size_t known = static_cast<std::size_t>(
      std::lower_bound(from, from + n, static_cast<std::int32_t>(moved)) - from);
  const std::size_t after =
      static_cast<std::size_t>(std::upper_bound(from + known, from + n, self) - from);
  const Refinement r{now_.data(), start_[i], reach_[i] * reach_[i], moveX_, moveY_};
  std::size_t kept = kernels_->keep(r, from, 0, known, entries, offsets, 0);
  const std::size_t unknown = kept;
  for (std::size_t h = known; h < after; ++h) {
    entries[kept] = from[h];
    offsets[kept] = 0;
    kept += static_cast<std::size_t>(from[h] != self);
  }
  const std::size_t unknownEnd = kept;
  std::copy(from + after, from + n, entries + kept);
  std::copy(proposed.offsets.data() + after, proposed.offsets.data() + n, offsets + kept);
  kept += n - after;
  return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(kept),
          static_cast<std::int32_t>(unknown), static_cast<std::int32_t>(unknownEnd)};
}

void Tick::Pass(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise) {
  if (road_ == Road::kThreaded) {
    PassFromRing(i, k, kreise);
  } else {
    PassAtOnce(i, k, kreise);
  }
}

void Tick::PassFromRing(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise) {
  const std::size_t c = i / kPassesPerChunk;
  if (reading_ != c + 1) {
    if (reading_ != 0) ring_.Release(c);
    // A chunk that no worker took is the tick's own: its passes find their contacts on the
    // grid at once, which costs less than proposing them.
    atOnce_ = ring_.Await(c);
    reading_ = c + 1;
    ring_.Prefetch(c + 1);
  }
  if (atOnce_) {
    PassAtOnce(i, k, kreise);
    return;
  }
  const ChunkRing::Slot slot = ring_.At(c);
  const List& list = slot.lists[i % kPassesPerChunk];
  if (list.count == kPlain) {
    PassAll(i, k, kreise);
    return;
  }
  const std::uint32_t origin = start_[i], here = now_[i];
  const std::int32_t reach2 = reach_[i] * reach_[i], self = static_cast<std::int32_t>(i);
  std::size_t n = 0;
  if (list.count == kScan || list.count == kFull) {
    ++counts_.scanPasses;
    if (list.count == kFull) ++counts_.roomUsedUp;
    n = EveryPlace(i);
  } else {
    ++counts_.listPasses;
    const std::int32_t* entries = slot.entries + list.first;
    std::uint32_t* offsets = slot.offsets + list.first;
    // The candidates that had not moved when proposed have by now.
    for (auto h = static_cast<std::size_t>(list.unknown);
         h < static_cast<std::size_t>(list.unknownEnd); ++h)
      offsets[h] = Relative(now_[static_cast<std::size_t>(entries[h])], origin);
    n = kernels_->listContacts(
        entries, static_cast<std::size_t>(list.count),
        {now_.data(), offsets, Low(here) - Low(origin), High(here) - High(origin), reach2, self},
        hits_.data());
  }
  HandAlong(i, k, WithFar(k, kreise, n));
}

void Tick::PassAtOnce(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise) {
  if (reach_[i] < 0) {
    PassAll(i, k, kreise);
    return;
  }
  if (!gridBuilt_) {
    ++counts_.everyPlacePasses;
    HandAlong(i, k, WithFar(k, kreise, EveryPlace(i)));
    return;
  }
  ++counts_.gridPasses;
  const std::size_t n =
      grid_.Touching({start_[i], now_[i], static_cast<std::int32_t>(i), reach_[i], moveX_, moveY_},
                     hits_.data(), *kernels_);
  HandAlong(i, k, WithFar(k, kreise, n));
}

std::size_t Tick::EveryPlace(std::size_t i) {
  const std::uint32_t here = now_[i];
  return kernels_->allContacts(listed_,
                               {now_.data(), nullptr, Low(here), High(here), reach_[i] * reach_[i],
                                static_cast<std::int32_t>(i)},
                               hits_.data());
}

std::size_t Tick::WithFar(const Tkreis& k, const std::vector<Tkreis*>& kreise, std::size_t n) {
  std::size_t found = 0;
  for (std::size_t f = 0; f < farCount_; ++f) {
    const Tkreis& o = *kreise[static_cast<std::size_t>(far_[f])];
    if (contact::Touches(std::int64_t{o.x} - k.x, std::int64_t{o.y} - k.y, k.radius, o.nr, k.nr))
      farHits_[found++] = far_[f];
  }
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
  motion[i] = carried;
  k.vx = Vx(carried);
  k.vy = Vy(carried);
}

void Tick::PassAll(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise) {
  ++counts_.allPasses;
  std::uint16_t carried = Motion(k.vx, k.vy);
  for (std::size_t j = 0; j < listed_; ++j) {
    const Tkreis& o = *kreise[j];
    if (contact::Touches(std::int64_t{o.x} - k.x, std::int64_t{o.y} - k.y, k.radius, o.nr, k.nr))
      std::swap(motion_[j], carried);
  }
  motion_[i] = carried;
  k.vx = Vx(carried);
  k.vy = Vy(carried);
}
