#include "tick.h"

#include <algorithm>
#include <cstring>
#include <thread>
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

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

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
  slotRoom_ = std::max(slotRoom_, kPassesPerChunk * perPass);
  // The tick's own thread also finds contacts on the grid; the workers only propose.
  scratch_.resize(std::max(scratch_.size(), options.maxHelpers + 1));
  ContactGrid::Reserve(scratch_[0], room);
  for (std::size_t task = 1; task < scratch_.size(); ++task)
    ContactGrid::ReserveProposing(scratch_[task], room, slotRoom_);
  grow(start_, room);
  grow(reach_, room);
  grow(now_, room + ContactGrid::kPadding);
  grow(motion_, room);
  grow(hits_, room + ContactGrid::kPadding);  // the wide loops store a group of lanes at a time
  grow(merged_, room + ContactGrid::kPadding);
  grow(far_, room);
  grow(farHits_, room);
  // The ring grows with the room, which doubles already.
  if (entries_.size() < kSlots * slotRoom_) entries_.resize(kSlots * slotRoom_);
  if (offsets_.size() < kSlots * slotRoom_) offsets_.resize(kSlots * slotRoom_);
  grow(lists_, kSlots * kPassesPerChunk);
}

bool Tick::Begin(const std::vector<Tkreis*>& kreise) {
  kernels_ = &kernels::For(options.lanes);
  const std::size_t m = kreise.size();
  if (m == 0 || m > start_.size() || m > grid_.Room()) return false;
  const TCanvas* canvas = kreise[0]->canvas;
  if (canvas == nullptr || canvas->OnChange) return false;
  std::uint64_t bx = 0, by = 0;
  farCount_ = 0;
  for (std::size_t j = 0; j < m; ++j) {
    const Tkreis& k = *kreise[j];
    if (k.nr != static_cast<std::int64_t>(j) || k.canvas != canvas) return false;
    motion_[j] = Motion(k.vx, k.vy);
    bx = std::max<std::uint64_t>(bx, static_cast<std::uint64_t>(std::abs(std::int64_t{k.vx})));
    by = std::max<std::uint64_t>(by, static_cast<std::uint64_t>(std::abs(std::int64_t{k.vy})));
    if (grid_.Covers(k.x, k.y)) {
      start_[j] = now_[j] = grid_.Pack(k.x, k.y);
      reach_[j] = k.radius >= 0 && k.radius <= ContactGrid::kMaxReach / 2 ? 2 * k.radius : kPlain;
    } else {
      // Off the grid: its pass looks at every ball, and every pass looks at it.
      start_[j] = now_[j] = kNowherePacked;
      reach_[j] = kFar;
      far_[farCount_++] = static_cast<std::int32_t>(j);
    }
  }
  if (bx > kMaxSpeed || by > kMaxSpeed) return false;
  std::fill_n(now_.begin() + static_cast<std::ptrdiff_t>(m), ContactGrid::kPadding, kNowherePacked);
  grid_.Build(start_.data(), m);
  moveX_ = static_cast<std::int32_t>(bx);
  moveY_ = static_cast<std::int32_t>(by);
  listed_ = m;
  chunks_ = (m + kPassesPerChunk - 1) / kPassesPerChunk;
  reading_ = 0;
  for (Flag& flag : ready_)
    flag.value.store(0, std::memory_order_relaxed);
  next_.value.store(0, std::memory_order_relaxed);
  read_.value.store(0, std::memory_order_relaxed);
  over_.value.store(0, std::memory_order_relaxed);
  return true;
}

std::size_t Tick::Helpers() const {
  if (!live_ || listed_ < options.threadedFrom) return 0;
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
  if (!live_) return;
  k.vx = Vx(motion_[i]);
  k.vy = Vy(motion_[i]);
}

void Tick::Moved(std::size_t i, const Tkreis& k) {
  if (!live_ || reach_[i] == kFar) return;
  if (ahead_) {
    now_[i] = grid_.Pack(k.x, k.y);
  } else {
    grid_.Follow(static_cast<std::int32_t>(i), grid_.Pack(k.x, k.y));
  }
}

void Tick::Propose(std::size_t task) {
  ContactGrid::Scratch& scratch = scratch_[task];
  while (over_.value.load(std::memory_order_acquire) == 0) {
    const std::uint32_t c = next_.value.fetch_add(1, std::memory_order_relaxed);
    if (c >= chunks_) return;
    // The slot is free once the passes are done with the chunk kSlots before.
    while (c >= read_.value.load(std::memory_order_acquire) + kSlots) {
      if (over_.value.load(std::memory_order_acquire) != 0) return;
      Relax();
    }
    Fill(c, scratch);
    ready_[c % kSlots].value.store(c + 1, std::memory_order_release);
  }
}

void Tick::Await(std::size_t c) {
  const std::atomic<std::uint32_t>& ready = ready_[c % kSlots].value;
  for (;;) {
    if (ready.load(std::memory_order_acquire) == c + 1) return;
    // Untaken: this thread has done with every chunk before c, so c's slot is free.
    auto expected = static_cast<std::uint32_t>(c);
    if (next_.value.load(std::memory_order_relaxed) == c &&
        next_.value.compare_exchange_strong(expected, expected + 1, std::memory_order_relaxed)) {
      Fill(c, scratch_[0]);
      return;
    }
    Relax();
  }
}

void Tick::Prefetch(std::size_t c) const {
  // The other threads wrote these lines: fetching them while this chunk's passes run keeps
  // the next chunk from starting with misses one after the other.
  const std::size_t slot = c % kSlots;
  __builtin_prefetch(&ready_[slot].value);
  __builtin_prefetch(lists_.data() + slot * kPassesPerChunk);
  for (std::size_t line = 0; line < kPrefetchLines; ++line) {
    __builtin_prefetch(entries_.data() + slot * slotRoom_ + line * 16);
    __builtin_prefetch(offsets_.data() + slot * slotRoom_ + line * 16);
  }
}

void Tick::Fill(std::size_t c, ContactGrid::Scratch& scratch) {
  std::int32_t* entries = entries_.data() + c % kSlots * slotRoom_;
  std::uint32_t* offsets = offsets_.data() + c % kSlots * slotRoom_;
  List* lists = lists_.data() + c % kSlots * kPassesPerChunk;
  // The balls that have moved in this tick so far: those of the chunks the passes are done
  // with.
  const std::size_t moved = read_.value.load(std::memory_order_acquire) * kPassesPerChunk;
  std::size_t used = 0;
  for (std::size_t p = 0; p < kPassesPerChunk; ++p) {
    const std::size_t i = c * kPassesPerChunk + p;
    if (i >= listed_) break;
    if (reach_[i] < 0) {
      lists[p] = {0, kPlain};
      continue;
    }
    // Room for the candidates and the padding up to a multiple of four.
    const std::size_t free = slotRoom_ - used;
    std::size_t n =
        free <= ContactGrid::kSpill
            ? ContactGrid::kOverflow
            : grid_.Propose({start_[i], static_cast<std::int32_t>(i), reach_[i], moveX_, moveY_},
                            scratch, entries + used, free - ContactGrid::kSpill, *kernels_);
    if (n == ContactGrid::kOverflow) {
      lists[p] = {0, kScan};
      continue;
    }
    lists[p] = Refine(i, moved, entries + used, offsets + used, n);
    lists[p].first = static_cast<std::int32_t>(used);
    n = static_cast<std::size_t>(lists[p].count);
    // The padding is the pass's own ball, which the rule never finds.
    const std::size_t end = (n + ContactGrid::kPadding - 1) & ~(ContactGrid::kPadding - 1);
    std::fill(entries + used + n, entries + used + end, static_cast<std::int32_t>(i));
    std::fill(offsets + used + n, offsets + used + end, 0);
    used += end;
  }
}

Tick::List Tick::Refine(std::size_t i, std::size_t moved, std::int32_t* entries,
                        std::uint32_t* offsets, std::size_t n) const {
  // In list order: the balls before `moved` stand where now_ says, those after i where they
  // began; the others' places are not known yet.
  const auto self = static_cast<std::int32_t>(i);
  const std::size_t known = static_cast<std::size_t>(
      std::lower_bound(entries, entries + n, static_cast<std::int32_t>(moved)) - entries);
  const std::size_t after =
      static_cast<std::size_t>(std::upper_bound(entries + known, entries + n, self) - entries);
  Refinement r{now_.data(), start_[i], reach_[i] * reach_[i], moveX_, moveY_};
  std::size_t kept = kernels_->keep(r, entries, 0, known, offsets, 0);
  const std::size_t unknown = kept;
  for (std::size_t h = known; h < after; ++h) {
    entries[kept] = entries[h];
    offsets[kept] = 0;
    kept += static_cast<std::size_t>(entries[h] != self);
  }
  const std::size_t unknownEnd = kept;
  r.places = start_.data();
  kept = kernels_->keep(r, entries, after, n, offsets, kept);
  return {0, static_cast<std::int32_t>(kept), static_cast<std::int32_t>(unknown),
          static_cast<std::int32_t>(unknownEnd)};
}

void Tick::Pass(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise) {
  if (!ahead_) {
    PassAtOnce(i, k, kreise);
    return;
  }
  const std::size_t c = i / kPassesPerChunk;
  if (reading_ != c + 1) {
    if (reading_ != 0) read_.value.store(static_cast<std::uint32_t>(c), std::memory_order_release);
    Await(c);
    reading_ = c + 1;
    Prefetch(c + 1);
  }
  const List& list = lists_[c % kSlots * kPassesPerChunk + i % kPassesPerChunk];
  if (list.count == kPlain) {
    PassAll(i, k, kreise);
    return;
  }
  const std::uint32_t origin = start_[i], here = now_[i];
  const std::int32_t reach2 = reach_[i] * reach_[i], self = static_cast<std::int32_t>(i);
  std::size_t n = 0;
  if (list.count == kScan) {
    n = kernels_->allContacts(listed_, {now_.data(), nullptr, Low(here), High(here), reach2, self},
                              hits_.data());
  } else {
    const std::size_t first = c % kSlots * slotRoom_ + static_cast<std::size_t>(list.first);
    const std::int32_t* entries = entries_.data() + first;
    std::uint32_t* offsets = offsets_.data() + first;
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
  const std::size_t n = grid_.Touching(
      {grid_.Pack(k.x, k.y), static_cast<std::int32_t>(i), reach_[i], moveX_, moveY_}, scratch_[0],
      hits_.data(), *kernels_);
  HandAlong(i, k, WithFar(k, kreise, n));
}

std::size_t Tick::WithFar(const Tkreis& k, const std::vector<Tkreis*>& kreise, std::size_t n) {
  std::size_t found = 0;
  for (std::size_t f = 0; f < farCount_; ++f) {
    const Tkreis& o = *kreise[static_cast<std::size_t>(far_[f])];
    if (contact::Touches(std::int64_t{o.x} - k.x, std::int64_t{o.y} - k.y, k.radius, o.nr, k.nr))
      farHits_[found++] = far_[f];
  }
  if (found == 0) return n;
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
