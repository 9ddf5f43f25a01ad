// Turns bytes into balls with any 32-bit values and into ticks on a real table with its
// real bitmap, and after every step compares the table with the plain rules: every field of
// every ball and every pixel of the bitmap. Any difference aborts. Each input runs with every
// width of the loops over candidates that the processor runs, and with every ball's place
// tested instead of the grid's lists.
//
// Input: one byte for the table's size (two high bits set: the main window's 700 x 500, else
// a small table up to 64 x 64 chosen by the next byte pair), then operations until the bytes
// end:
//   0, 1  a new ball: x, y, radius, vx, vy, each as a value (see Value), then a colour
//   2     1 to 8 ticks
//   3     show the window and let it paint (where the target is built with a face)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "lockstep.h"
#include "showing.h"
#include "variants.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The whole bitmap is compared after every step, so scenes stay small enough to keep the
// fuzzer fast: few balls, few ticks on the big table.
constexpr std::size_t kMaxBalls = 32;
constexpr int kMaxTicksSmall = 64;
constexpr int kMaxTicksMain = 8;
constexpr int kMaxTicksPerOperation = 8;
constexpr int kMainWidth = 700;
constexpr int kMainHeight = 500;
constexpr int kMaxSmallSide = 64;
constexpr std::uint8_t kMainTableBits = 0xC0;

// Values where the rules and the arithmetic change: zero, the ends of 32 bits, where a
// square leaves 32 bits (46341) and where it wraps to 0 (65536).
constexpr std::int32_t kSpecial[] = {0,     1,        -1,       2,          -2,       kMin,
                                     kMax,  kMin + 1, kMax - 1, 46340,      46341,    -46341,
                                     65536, -65536,   1 << 30,  -(1 << 30), kMax / 2, kMin / 2 - 1};

constexpr TColor kColours[] = {clRed, clBlue, clGreen, clBlack, clWhite};
constexpr std::uint8_t kAnyColour = 0xF0;

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint32_t Bytes(int count) {
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i)
      v = v << 8 | Byte();
    return v;
  }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
};

// One 32-bit value: a small one, one around the surface, any at all, one of kSpecial, or one
// close to the far edge `far` (the table's width for x, its height for y).
std::int32_t Value(Reader& in, std::int32_t far) {
  const std::uint8_t kind = in.Byte();
  switch (kind % 5) {
    case 0:
      return static_cast<std::int8_t>(in.Byte());
    case 1:
      return static_cast<std::int16_t>(in.Bytes(2));
    case 2:
      return static_cast<std::int32_t>(in.Bytes(4));
    case 3:
      return kSpecial[in.Byte() % std::size(kSpecial)];
    default:
      return far + static_cast<std::int8_t>(in.Byte());
  }
}

TColor Colour(Reader& in) {
  const std::uint8_t kind = in.Byte();
  if (kind < kAnyColour) return kColours[kind % std::size(kColours)];
  return in.Bytes(4);  // any value, also with bits above the 24 of a colour
}

// The table and the plain rules, checked after every step: any difference aborts.
class Scene {
 public:
  Scene(int width, int height, Variant variant) : both_(width, height, variant) {}

  void Add(std::int32_t x, std::int32_t y, std::int32_t radius, std::int32_t vx, std::int32_t vy,
           TColor farbe) {
    both_.NeuerKreis(x, y, radius, vx, vy, farbe);
  }
  void Tick() { both_.Schritt(); }
  void Paint() { ShowAndPaint(both_.Window()); }
  std::size_t Balls() const { return both_.Balls(); }

  void Check() const {
    std::string difference = both_.DifferentBalls();
    if (difference.empty()) difference = both_.DifferentPixels();
    if (difference.empty()) return;
    std::fprintf(stderr, "mismatch: %s\n", difference.c_str());
    std::abort();
  }

 private:
  Lockstep both_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFace();
  return 0;
}

namespace {

void Run(const std::uint8_t* data, std::size_t size, Variant variant) {
  Reader in(data, size);
  const bool mainTable = (in.Byte() & kMainTableBits) == kMainTableBits;
  const int width = mainTable ? kMainWidth : in.Byte() % (kMaxSmallSide + 1);
  const int height = mainTable ? kMainHeight : in.Byte() % (kMaxSmallSide + 1);
  const int maxTicks = mainTable ? kMaxTicksMain : kMaxTicksSmall;
  Scene scene(width, height, variant);
  int ticks = 0;
  while (!in.Empty() && ticks < maxTicks) {
    const std::uint8_t operation = in.Byte() % 4;
    if (operation <= 1 && scene.Balls() < kMaxBalls) {
      const std::int32_t x = Value(in, width), y = Value(in, height);
      const std::int32_t radius = Value(in, 0), vx = Value(in, 0), vy = Value(in, 0);
      scene.Add(x, y, radius, vx, vy, Colour(in));
    } else if (operation == 3) {
      scene.Paint();
    } else {
      const int n = std::min(1 + in.Byte() % kMaxTicksPerOperation, maxTicks - ticks);
      for (int i = 0; i < n; ++i, ++ticks) {
        scene.Tick();
        scene.Check();
      }
    }
    scene.Check();
  }
}

}  // namespace

// Every input runs on both roads of the tick with every width of the loops.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<Variant> variants = AllVariants();
  for (const Variant& variant : variants)
    Run(data, size, variant);
  return 0;
}
