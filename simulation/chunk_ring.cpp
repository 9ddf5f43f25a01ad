// The chunk ring between the proposing threads and the tick's own: taking, publishing,
// awaiting and releasing chunks, and sleeping instead of spinning while there is nothing to do.
#include "chunk_ring.h"

#include <algorithm>

#include <thread>

namespace {

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

void ChunkRing::Reserve(std::size_t room) {
  if (room <= room_) return;
  room_ = room;
  lists_.resize(kSlots * kPassesPerChunk);
  entries_.resize(kSlots * room_);
  offsets_.resize(kSlots * room_);
}

void ChunkRing::Begin(std::size_t chunks) {
  chunks_ = chunks;
  for (Word& ready : ready_)
    ready.value.store(0, std::memory_order_relaxed);
  next_.value.store(0, std::memory_order_relaxed);
  read_.value.store(0, std::memory_order_relaxed);
  over_.value.store(0, std::memory_order_relaxed);
  fullWaits_.store(0, std::memory_order_relaxed);
  readerWaits_.store(0, std::memory_order_relaxed);
  byReader_ = 0;
  ownUntil_ = 0;
}

void ChunkRing::Finish() {
  over_.value.store(1, std::memory_order_seq_cst);
  Wake(read_, proposersAsleep_);
}

template <class Done>
void ChunkRing::Wait(const Word& word, Word& sleepers, Done&& done) {
  for (int spin = 0; spin < kSpins; ++spin) {
    if (done()) return;
    Relax();
  }
  sleepers.value.fetch_add(1, std::memory_order_seq_cst);
  for (;;) {
    const std::uint32_t seen = word.value.load(std::memory_order_seq_cst);
    if (done()) break;
    word.value.wait(seen, std::memory_order_seq_cst);
  }
  sleepers.value.fetch_sub(1, std::memory_order_relaxed);
}

void ChunkRing::Wake(Word& word, const Word& sleepers, bool all) {
  if (sleepers.value.load(std::memory_order_seq_cst) == 0) return;
  if (all) {
    word.value.notify_all();
  } else {
    word.value.notify_one();
  }
}

bool ChunkRing::Take(std::size_t& chunk) {
  if (over_.value.load(std::memory_order_acquire) != 0) return false;
  const std::size_t c = next_.value.fetch_add(1, std::memory_order_relaxed);
  if (c >= chunks_) return false;
  // The slot is free once the passes are done with the chunk kSlots before.
  const auto free = [&] {
    return c < Released() + kSlots || over_.value.load(std::memory_order_acquire) != 0;
  };
  if (!free()) {
    fullWaits_.fetch_add(1, std::memory_order_relaxed);
    Wait(read_, proposersAsleep_, free);
    // Woken one at a time: the next sleeper runs if there is another free slot for it.
    if (c + 1 < Released() + kSlots) Wake(read_, proposersAsleep_, false);
  }
  if (over_.value.load(std::memory_order_acquire) != 0) return false;
  chunk = c;
  return true;
}

void ChunkRing::MarkReady(std::size_t chunk) {
  ready_[SlotOf(chunk)].value.store(static_cast<std::uint32_t>(chunk + 1),
                                    std::memory_order_seq_cst);
}

void ChunkRing::Publish(std::size_t chunk) {
  MarkReady(chunk);
  Wake(ready_[SlotOf(chunk)], readerAsleep_);
}

bool ChunkRing::Await(std::size_t c) {
  if (c < ownUntil_) return true;
  if (Ready(c)) return false;
  // Untaken: the reader is done with every chunk before c, so the slots of c and the chunks
  // up to kSlots after it are free.
  auto expected = static_cast<std::uint32_t>(c);
  const auto until = static_cast<std::uint32_t>(std::min(c + kReaderRun, chunks_));
  if (next_.value.load(std::memory_order_relaxed) == c &&
      next_.value.compare_exchange_strong(expected, until, std::memory_order_relaxed)) {
    byReader_ += until - c;
    ownUntil_ = until;
    return true;
  }
  readerWaits_.fetch_add(1, std::memory_order_relaxed);
  AwaitTaken(c);
  return false;
}

void ChunkRing::AwaitTaken(std::size_t c) {
  // Whoever holds c may be a proposer asleep on a slot freed since the last wake-up.
  Wake(read_, proposersAsleep_);
  Wait(ready_[SlotOf(c)], readerAsleep_, [&] { return Ready(c); });
}

void ChunkRing::Release(std::size_t chunk) {
  read_.value.store(static_cast<std::uint32_t>(chunk), std::memory_order_seq_cst);
  if (chunk % kWakeEvery == 0) Wake(read_, proposersAsleep_, false);
}

ChunkRing::Slot ChunkRing::At(std::size_t chunk) {
  const std::size_t slot = SlotOf(chunk);
  return {lists_.data() + slot * kPassesPerChunk, entries_.data() + slot * room_,
          offsets_.data() + slot * room_};
}

void ChunkRing::Prefetch(std::size_t chunk) const {
  // The other threads wrote these lines: fetching them while this chunk's passes run keeps
  // the next chunk from starting with misses one after the other.
  const std::size_t slot = SlotOf(chunk);
  __builtin_prefetch(&ready_[slot].value);
  __builtin_prefetch(lists_.data() + slot * kPassesPerChunk);
  for (std::size_t line = 0; line < kPrefetchLines; ++line) {
    __builtin_prefetch(entries_.data() + slot * room_ + line * 16);
    __builtin_prefetch(offsets_.data() + slot * room_ + line * 16);
  }
}

ChunkRing::Counts ChunkRing::TickCounts() const {
  return {byReader_, fullWaits_.load(std::memory_order_relaxed),
          readerWaits_.load(std::memory_order_relaxed)};
}
