// The chunk ring's paths, each driven on purpose: a proposer fills, the reader fills a chunk
// no proposer took, a proposer waits on a full ring, and a slow chunk holds the reader up
// while another proposer runs ahead. Each chunk's slot carries its number, so a slot written
// too early or read too late shows as a wrong number.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "chunk_ring.h"

namespace {

constexpr std::size_t kSlots = ChunkRing::kSlots;

void Write(ChunkRing& ring, std::size_t c) {
  ring.At(c).entries[0] = static_cast<std::int32_t>(c);
}

std::int32_t Read(ChunkRing& ring, std::size_t c) {
  return ring.At(c).entries[0];
}

// A chunk that a proposer holds, once it has taken it, until go.
struct Held {
  std::size_t chunk = 0;
  std::atomic<bool> holding{false};
  std::atomic<bool> go{false};
};

// Takes and writes chunks until none is left.
void Propose(ChunkRing& ring, std::vector<std::size_t>& taken, Held* held = nullptr) {
  std::size_t c = 0;
  while (ring.Take(c)) {
    if (held != nullptr && c == held->chunk) {
      held->holding = true;
      held->go.wait(false);
    }
    Write(ring, c);
    taken.push_back(c);
    ring.Publish(c);
  }
}

void WaitUntil(const auto& done) {
  while (!done())
    std::this_thread::yield();
}

// The reader's side over chunks [0, chunks): each read in order, then released; a chunk that
// no proposer took is written here.
std::size_t ReadAll(ChunkRing& ring, std::size_t chunks) {
  std::size_t wrong = 0;
  for (std::size_t c = 0; c < chunks; ++c) {
    if (c > 0) ring.Release(c);
    if (ring.Await(c)) Write(ring, c);
    wrong += static_cast<std::size_t>(Read(ring, c) != static_cast<std::int32_t>(c));
  }
  ring.Finish();
  return wrong;
}

TEST(ChunkRing, AProposerFillsAndTheReaderReads) {
  ChunkRing ring;
  ring.Reserve(8);
  ring.Begin(3);
  std::vector<std::size_t> taken;
  std::thread proposer([&] { Propose(ring, taken); });
  proposer.join();
  EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(ReadAll(ring, 3), 0u);
  EXPECT_EQ(ring.TickCounts().byReader, 0u);
}

TEST(ChunkRing, TheReaderFillsWhatNoProposerTook) {
  ChunkRing ring;
  ring.Reserve(8);
  ring.Begin(kSlots * 3);
  EXPECT_EQ(ReadAll(ring, kSlots * 3), 0u);
  EXPECT_EQ(ring.TickCounts().byReader, kSlots * 3);
  // Once the reader is done, a late proposer takes nothing.
  std::size_t c = 0;
  EXPECT_FALSE(ring.Take(c));
}

TEST(ChunkRing, AProposerWaitsOnAFullRingUntilASlotIsReleased) {
  ChunkRing ring;
  ring.Reserve(8);
  const std::size_t chunks = kSlots + 3;
  ring.Begin(chunks);
  std::vector<std::size_t> taken;
  std::thread proposer([&] { Propose(ring, taken); });
  // The proposer holds chunk kSlots, whose slot is chunk 0's: had it written it, chunk 0
  // would never be ready or would read as another.
  WaitUntil([&] { return ring.TickCounts().fullWaits == 1; });
  EXPECT_EQ(ReadAll(ring, chunks), 0u);
  proposer.join();
  // The chunks after the first kSlots went to whichever came first.
  EXPECT_EQ(taken.size() + ring.TickCounts().byReader, chunks);
}

TEST(ChunkRing, ASlowChunkHoldsTheReaderWhileAnotherProposerRunsAhead) {
  ChunkRing ring;
  ring.Reserve(8);
  const std::size_t chunks = kSlots * 2;
  ring.Begin(chunks);
  Held held;
  std::vector<std::size_t> slowTaken, fastTaken;
  // The slow proposer takes chunk 0 and holds it until go; the fast one then fills the rest
  // of the ring and waits on it, full.
  std::thread slow([&] { Propose(ring, slowTaken, &held); });
  WaitUntil([&] { return held.holding.load(); });
  std::thread fast([&] { Propose(ring, fastTaken); });
  WaitUntil([&] { return ring.TickCounts().fullWaits == 1; });
  // Chunk 0 is let go once the reader waits for it.
  std::thread release([&] {
    WaitUntil([&] { return ring.TickCounts().readerWaits == 1; });
    held.go = true;
    held.go.notify_all();
  });
  EXPECT_EQ(ReadAll(ring, chunks), 0u);
  release.join();
  fast.join();
  slow.join();
  ASSERT_FALSE(slowTaken.empty());
  EXPECT_EQ(slowTaken[0], 0u);
  ASSERT_GE(fastTaken.size(), kSlots - 1);
  for (std::size_t c = 1; c < kSlots; ++c)
    EXPECT_EQ(fastTaken[c - 1], c);
  EXPECT_GE(ring.TickCounts().readerWaits, 1u);
}

}  // namespace
