#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// The ring in which proposing threads hand chunks of proposed contact lists to the tick's own
// thread, which reads them in order. Chunk c lives in slot c % kSlots, and this class alone
// does that arithmetic.
//
// Who owns what:
// - A chunk is taken by exactly one thread: a proposer through Take, or the reader through
//   Await when no proposer has taken it yet. The taker alone may write the slot's lists and
//   entries; a proposer then publishes them (ready_). (The tick does the passes of the chunks
//   its own thread takes without the ring.)
// - The reader reads chunk c's slot after Await(c) and until it has released c (Release with
//   a chunk beyond c). Only then may the chunk kSlots after c be written into the slot.
// - Between ticks (Begin, Reserve) no other thread touches the ring.
//
// Waiting never spins for long: a thread that finds nothing to do spins a short bounded while,
// then sleeps on the word it waits for, and the thread that changes it wakes it.
class ChunkRing {
 public:
  static constexpr std::size_t kSlots = 16;  // chunks proposed and not yet read, at most
  static constexpr std::size_t kPassesPerChunk = 2;

  // One pass's candidates within its slot.
  struct List {
    std::int32_t first = 0;  // in the slot's entries
    std::int32_t count = 0;  // or one of the tick's markers
    // Its candidates [unknown, unknownEnd) had not moved yet when proposed: the pass gives them
    // their offsets.
    std::int32_t unknown = 0;
    std::int32_t unknownEnd = 0;
  };
  // A chunk's slot: kPassesPerChunk lists, and room() entries with an offset each.
  struct Slot {
    List* lists = nullptr;
    std::int32_t* entries = nullptr;
    std::uint32_t* offsets = nullptr;
  };
  // How the chunks of the last tick went, for tests.
  struct Counts {
    std::size_t byReader = 0;     // chunks the reader took itself, untaken; proposers did the rest
    std::size_t fullWaits = 0;    // a proposer found the ring full and waited
    std::size_t readerWaits = 0;  // the reader found its chunk taken and not yet ready
  };

  // Room for `room` entries per slot. Allocates: never while a tick runs.
  void Reserve(std::size_t room);
  std::size_t Room() const { return room_; }

  // Readies the ring for a tick of `chunks` chunks. Before any proposer runs.
  void Begin(std::size_t chunks);
  // Ends the tick: proposers still waiting give up. The reader calls it when it is done.
  void Finish();

  // Proposer: takes the next chunk and waits until its slot is free. False once every chunk
  // is taken or the tick is over.
  bool Take(std::size_t& chunk);
  // Proposer: chunk's slot is written.
  void Publish(std::size_t chunk);

  // Reader: returns once chunk c's slot may be read, false; or true when c is the reader's
  // own, whose slot holds nothing: no proposer had taken it, and the reader took it with the
  // kReaderRun - 1 chunks after it. Chunks are awaited in order, each once.
  bool Await(std::size_t c);
  // Reader: the passes are done with every chunk before `chunk`.
  void Release(std::size_t chunk);
  // Chunks the passes are done with, as far as the caller has seen; every ball of them has
  // moved. Any thread; acquires what the reader wrote before releasing them.
  std::size_t Released() const { return read_.value.load(std::memory_order_acquire); }

  Slot At(std::size_t chunk);
  // Starts fetching the lines that the reader reads first of chunk's slot.
  void Prefetch(std::size_t chunk) const;
  // Counts of the tick under way or the last one; read between ticks.
  Counts TickCounts() const;
  std::size_t Chunks() const { return chunks_; }  // of the tick under way or the last one

 private:
  // Spins before a thread sleeps: long enough for a chunk of a pass or two to be done.
  static constexpr int kSpins = 200;
  // A sleeping proposer is woken each time the reader releases this many chunks (and wakes the
  // next while slots are free), so that a full ring costs the reader a wake-up for every few
  // chunks, not for each.
  static constexpr std::size_t kWakeEvery = kSlots / 2;
  static_assert(kWakeEvery <= kSlots, "a sleeper's slot frees within kSlots releases");
  static constexpr std::size_t kPrefetchLines = 4;
  // Chunks the reader takes at a time when it finds its chunk untaken: it does their passes
  // about as fast as a proposer proposes one chunk, so that the proposers, who go on after
  // them, are a chunk ahead of it when it comes to theirs, rather than still at work on it.
  static constexpr std::size_t kReaderRun = 3;

  struct alignas(64) Word {
    std::atomic<std::uint32_t> value{0};
  };
  // Waits, spinning a while and then sleeping, until done() holds; word is what changes when
  // it may, and sleepers counts the threads asleep on it, for the waker to see.
  template <class Done>
  static void Wait(const Word& word, Word& sleepers, Done&& done);
  // Wakes the threads asleep on word, or one of them, if sleepers says there are any.
  static void Wake(Word& word, const Word& sleepers, bool all = true);
  static std::size_t SlotOf(std::size_t chunk) { return chunk % kSlots; }
  bool Ready(std::size_t chunk) const {
    return ready_[SlotOf(chunk)].value.load(std::memory_order_acquire) == chunk + 1;
  }
  // The taker of chunk is done writing its slot.
  void MarkReady(std::size_t chunk);
  // The reader waits for chunk c, which a proposer has taken.
  void AwaitTaken(std::size_t c);
  std::size_t ownUntil_ = 0;  // the reader's own chunks end here

  std::size_t room_ = 0;
  std::vector<List> lists_;             // per slot, kPassesPerChunk
  std::vector<std::int32_t> entries_;   // per slot, room_
  std::vector<std::uint32_t> offsets_;  // per slot, room_
  std::size_t chunks_ = 0;

  // Chunk c + 1 once slot c % kSlots holds chunk c: stored with release by its taker after
  // writing the slot, loaded with acquire by the reader before reading it.
  std::array<Word, kSlots> ready_;
  // The next chunk to take: relaxed, since taking a chunk publishes nothing; what a taker may
  // write is decided by read_.
  Word next_;
  // Chunks the passes are done with: stored with release by the reader after its last read
  // of them (and after every move of their balls), loaded with acquire by a proposer before
  // it writes into a freed slot or reads the balls' places. A stale value is safe: it only
  // says less is free and fewer balls have moved.
  Word read_;
  Word over_;  // 1 once the reader is done: release by the reader, acquire by proposers
  // Threads asleep or about to sleep in Wait: proposers on read_, the reader on a ready_
  // word. Sequentially consistent with the stores to the words waited on, so that a waker
  // either sees a sleeper or the sleeper sees the change.
  Word proposersAsleep_;
  Word readerAsleep_;
  // Per tick: byReader_ written by the reader alone; the waits, by any thread, may be read
  // while the tick runs.
  std::atomic<std::size_t> fullWaits_{0};
  std::atomic<std::size_t> readerWaits_{0};
  std::size_t byReader_ = 0;
};
