#include "tick.h"

// The rule's 32-byte lanes pass only through functions that are always inlined into the
// AVX2 loop, so no call ever uses the convention GCC warns about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

#include "contact.h"
#include "klassen.h"
#include "simd.h"

#if defined(BALLS_WIDE)
#include <immintrin.h>
#endif

namespace {

// A packed place nowhere near any ball of the grid's area.
constexpr std::uint32_t kNowherePacked = 0x40004000u;

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// What a pass's contact test needs: the packed places now, and ball `self` at (x, y) with
// reach^2.
struct Probe {
  const std::uint32_t* now = nullptr;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t reach2 = 0;
  std::int32_t self = 0;
};

std::int32_t Low(std::uint32_t packed) {
  return static_cast<std::int16_t>(packed & 0xFFFFu);
}

std::int32_t High(std::uint32_t packed) {
  return static_cast<std::int16_t>(packed >> 16);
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

// Writes to hits, in order, the candidates that the contact rule finds touching: candidate c
// is ball at(c), for c < n; at(c) for c up to n rounded up to four must be readable too. With
// every ball numbered with its index, a ball's number is its index.
template <class At>
[[gnu::always_inline]] inline std::size_t Contacts(At at, std::size_t n, const Probe& p,
                                                   std::int32_t* hits) {
  std::size_t count = 0;
#if defined(BALLS_SSE2)
  using Lanes = std::int32_t __attribute__((vector_size(16)));
  const Lanes x = Lanes{} + p.x, y = Lanes{} + p.y, reach2 = Lanes{} + p.reach2,
              self = Lanes{} + p.self;
  for (std::size_t c = 0; c < n; c += 4) {
    const Lanes j = {at(c), at(c + 1), at(c + 2), at(c + 3)};
    const Lanes place = {
        static_cast<std::int32_t>(p.now[j[0]]), static_cast<std::int32_t>(p.now[j[1]]),
        static_cast<std::int32_t>(p.now[j[2]]), static_cast<std::int32_t>(p.now[j[3]])};
    const Lanes in =
        contact::Near<Lanes>(((place << 16) >> 16) - x, (place >> 16) - y, reach2, j, self);
    // Without branches: whether a candidate touches is as good as random.
    hits[count] = j[0];
    count += in[0] & 1;
    hits[count] = j[1];
    count += in[1] & 1;
    hits[count] = j[2];
    count += in[2] & 1;
    hits[count] = j[3];
    count += in[3] & 1;
  }
  // Lanes past n read readable balls that the rule cannot find: the pass's own, or padding.
#else
  for (std::size_t c = 0; c < n; ++c) {
    const std::int32_t j = at(c);
    hits[count] = j;
    count += static_cast<std::size_t>(contact::Near<std::int32_t>(
        Low(p.now[j]) - p.x, High(p.now[j]) - p.y, p.reach2, j, p.self));
  }
#endif
  return count;
}

using ListContacts = std::size_t (*)(const std::int32_t*, std::size_t, const Probe&, std::int32_t*);
using AllContacts = std::size_t (*)(std::size_t, const Probe&, std::int32_t*);

std::size_t ListContactsPlain(const std::int32_t* list, std::size_t n, const Probe& p,
                              std::int32_t* hits) {
  return Contacts([list](std::size_t c) { return list[c]; }, n, p, hits);
}

std::size_t AllContactsPlain(std::size_t n, const Probe& p, std::int32_t* hits) {
  return Contacts([](std::size_t c) { return static_cast<std::int32_t>(c); }, n, p, hits);
}

#if defined(BALLS_WIDE)
// Contacts, eight candidates at a time: their places gathered, the contacts among them packed
// to the front by one permutation. The candidates are list[0 ... n - 1], or with no list the
// balls 0 ... n - 1. (No callable hands the lanes over: a vector returned by a function built
// without AVX2 would come back by another convention.)
[[gnu::always_inline]] BALLS_WIDE_TARGET inline std::size_t ContactsWide(const std::int32_t* list,
                                                                         std::size_t n,
                                                                         const Probe& p,
                                                                         std::int32_t* hits) {
  using Lanes = std::int32_t __attribute__((vector_size(32)));
  const Lanes x = Lanes{} + p.x, y = Lanes{} + p.y, reach2 = Lanes{} + p.reach2,
              self = Lanes{} + p.self;
  std::size_t count = 0;
  for (std::size_t c = 0; c < n; c += 8) {
    Lanes j = Lanes{0, 1, 2, 3, 4, 5, 6, 7} + static_cast<std::int32_t>(c);
    if (list != nullptr) std::memcpy(&j, list + c, sizeof j);
    const Lanes place = {
        static_cast<std::int32_t>(p.now[j[0]]), static_cast<std::int32_t>(p.now[j[1]]),
        static_cast<std::int32_t>(p.now[j[2]]), static_cast<std::int32_t>(p.now[j[3]]),
        static_cast<std::int32_t>(p.now[j[4]]), static_cast<std::int32_t>(p.now[j[5]]),
        static_cast<std::int32_t>(p.now[j[6]]), static_cast<std::int32_t>(p.now[j[7]])};
    const Lanes in =
        contact::Near<Lanes>(((place << 16) >> 16) - x, (place >> 16) - y, reach2, j, self);
    const auto mask = static_cast<unsigned>(_mm256_movemask_ps(reinterpret_cast<__m256>(in)));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(hits + count),
        _mm256_permutevar8x32_epi32(reinterpret_cast<__m256i>(j), kCompaction.Order(mask)));
    count += static_cast<std::size_t>(__builtin_popcount(mask));
  }
  return count;
}

BALLS_WIDE_TARGET std::size_t ListContactsWide(const std::int32_t* list, std::size_t n,
                                               const Probe& p, std::int32_t* hits) {
  return ContactsWide(list, n, p, hits);
}

BALLS_WIDE_TARGET std::size_t AllContactsWide(std::size_t n, const Probe& p, std::int32_t* hits) {
  return ContactsWide(nullptr, n, p, hits);
}

const ListContacts kListContacts = HasWideInstructions() ? ListContactsWide : ListContactsPlain;
const AllContacts kAllContacts = HasWideInstructions() ? AllContactsWide : AllContactsPlain;
#else
const ListContacts kListContacts = ListContactsPlain;
const AllContacts kAllContacts = AllContactsPlain;
#endif

}  // namespace

void Tick::Reserve(std::size_t balls, int width, int height) {
  const auto grow = [](auto& v, std::size_t n) {
    if (n > v.size()) v.resize(std::max(n, 2 * v.size()));
  };
  Workers::Shared();  // the workers start here, never while a tick runs
  grid_.Reserve(balls, width, height);
  const std::size_t room = grid_.Room();
  scratch_.resize(kMaxHelpers + 1);
  for (ContactGrid::Scratch& scratch : scratch_)
    ContactGrid::Reserve(scratch, room);
  grow(start_, room);
  grow(reach_, room);
  grow(now_, room + ContactGrid::kPadding);
  grow(motion_, room);
  grow(hits_, room + ContactGrid::kPadding);  // the wide loop stores eight at a time
  // Room for the candidates of a chunk's passes, as many as the crowd suggests; a pass that
  // does not fit looks at every ball.
  const std::size_t perPass = std::min(room, 128 + room / 16) + ContactGrid::kSpill;
  slotRoom_ = std::max(slotRoom_, kPassesPerChunk * perPass);
  grow(entries_, kSlots * slotRoom_);
  grow(lists_, kSlots * kPassesPerChunk);
}

bool Tick::Begin(const std::vector<Tkreis*>& kreise) {
  const std::size_t m = kreise.size();
  if (m == 0 || m > start_.size() || m > grid_.Room()) return false;
  const TCanvas* canvas = kreise[0]->canvas;
  if (canvas == nullptr || canvas->OnChange) return false;
  std::uint64_t bx = 0, by = 0;
  for (std::size_t j = 0; j < m; ++j) {
    const Tkreis& k = *kreise[j];
    if (k.nr != static_cast<std::int64_t>(j) || k.canvas != canvas || !grid_.Covers(k.x, k.y))
      return false;
    motion_[j] = Motion(k.vx, k.vy);
    bx = std::max<std::uint64_t>(bx, static_cast<std::uint64_t>(std::abs(std::int64_t{k.vx})));
    by = std::max<std::uint64_t>(by, static_cast<std::uint64_t>(std::abs(std::int64_t{k.vy})));
    start_[j] = now_[j] = grid_.Pack(k.x, k.y);
    reach_[j] = k.radius >= 0 && k.radius <= ContactGrid::kMaxReach / 2 ? 2 * k.radius : kPlain;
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
  if (!live_ || listed_ < threadedFrom) return 0;
  return std::min({Workers::Shared().Threads(), kMaxHelpers, scratch_.size() - 1});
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
  if (!live_) return;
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

void Tick::Fill(std::size_t c, ContactGrid::Scratch& scratch) {
  std::int32_t* entries = entries_.data() + c % kSlots * slotRoom_;
  List* lists = lists_.data() + c % kSlots * kPassesPerChunk;
  std::size_t used = 0;
  for (std::size_t p = 0; p < kPassesPerChunk; ++p) {
    const std::size_t i = c * kPassesPerChunk + p;
    if (i >= listed_) break;
    if (reach_[i] == kPlain) {
      lists[p] = {0, kPlain};
      continue;
    }
    // Room for the candidates and the padding up to a multiple of four.
    const std::size_t free = slotRoom_ - used;
    const std::size_t n =
        free <= ContactGrid::kSpill
            ? ContactGrid::kOverflow
            : grid_.Propose({start_[i], static_cast<std::int32_t>(i), reach_[i], moveX_, moveY_},
                            scratch, entries + used, free - ContactGrid::kSpill);
    if (n == ContactGrid::kOverflow) {
      lists[p] = {0, kScan};
      continue;
    }
    // The padding is the pass's own ball, which the rule never finds.
    const std::size_t end = (n + ContactGrid::kPadding - 1) & ~(ContactGrid::kPadding - 1);
    std::fill(entries + used + n, entries + used + end, static_cast<std::int32_t>(i));
    lists[p] = {static_cast<std::int32_t>(used), static_cast<std::int32_t>(n)};
    used += end;
  }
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
  }
  const List& list = lists_[c % kSlots * kPassesPerChunk + i % kPassesPerChunk];
  if (list.count == kPlain) {
    PassAll(i, k, kreise);
    return;
  }
  const Probe probe{now_.data(), Low(now_[i]), High(now_[i]), reach_[i] * reach_[i],
                    static_cast<std::int32_t>(i)};
  const std::size_t n =
      list.count == kScan
          ? kAllContacts(listed_, probe, hits_.data())
          : kListContacts(entries_.data() + c % kSlots * slotRoom_ + list.first,
                          static_cast<std::size_t>(list.count), probe, hits_.data());
  HandAlong(i, k, n);
}

void Tick::PassAtOnce(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise) {
  if (reach_[i] == kPlain) {
    PassAll(i, k, kreise);
    return;
  }
  const std::size_t n = grid_.Touching(
      {grid_.Pack(k.x, k.y), static_cast<std::int32_t>(i), reach_[i], moveX_, moveY_}, scratch_[0],
      hits_.data());
  HandAlong(i, k, n);
}

void Tick::HandAlong(std::size_t i, Tkreis& k, std::size_t n) {
  // In list order each contact takes the velocity k holds just before; k ends with the last
  // one's.
  std::uint16_t* motion = motion_.data();
  std::uint16_t carried = Motion(k.vx, k.vy);
  for (std::size_t h = 0; h < n; ++h)
    std::swap(motion[hits_[h]], carried);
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
