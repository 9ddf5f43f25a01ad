// Queued discs drawn in bands on several threads give exactly the pixels of one thread
// drawing them, and those of the pixel rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "canvas.h"
#include "difference.h"
#include "disc_batch.h"
#include "workers.h"

namespace {

constexpr TColor kColours[] = {clWhite, clRed, clBlue, clGreen, clBlack};

// The colour of kColours that gives `pixel`.
TColor ColourOf(std::uint32_t pixel) {
  for (const TColor c : kColours)
    if (ToPixel(c) == pixel) return c;
  return clWhite;
}

struct Scene {
  const char* name;
  int width, height;
  int discs;
  int radiusLo, radiusHi;
  int fromRow = 0;  // no centre above it
};

// Discs of the scene in drawing order, every one overlapping the bitmap: centres up to a
// radius beyond its edges, and every other disc a ball erased and drawn again a step away.
std::vector<QueuedDisc> Discs(const Scene& s, unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(random); };
  std::vector<QueuedDisc> discs;
  int radius = s.radiusLo;
  while (static_cast<int>(discs.size()) < s.discs) {
    // Every radius in turn, so that each row-width entry of the range is drawn.
    radius = radius == s.radiusHi ? s.radiusLo : radius + 1;
    const int r = radius;
    const QueuedDisc disc{pick(1 - r, s.width + r - 1),
                          pick(std::max(1 - r, s.fromRow), s.height + r - 1), r,
                          ToPixel(kColours[pick(1, 4)])};
    if (pick(0, 1) == 0) {
      discs.push_back(disc);
      continue;
    }
    QueuedDisc erased = disc;
    erased.pixel = ToPixel(clWhite);
    discs.push_back(erased);
    QueuedDisc moved = disc;
    moved.x = std::clamp(disc.x + pick(-3, 3), 1 - r, s.width + r - 1);
    moved.y = std::clamp(disc.y + pick(-3, 3), std::max(1 - r, s.fromRow), s.height + r - 1);
    discs.push_back(moved);
  }
  return discs;
}

// A bitmap of the scene's size, not white, so that pixels no disc covers tell too.
std::vector<std::uint32_t> Background(const Scene& s) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(s.width) * s.height);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  return pixels;
}

// Draws the batches one after the other through one queue, each in one flush.
std::vector<std::uint32_t> Draw(const Scene& s, const std::vector<std::vector<QueuedDisc>>& batches,
                                Workers& workers) {
  std::vector<std::uint32_t> pixels = Background(s);
  DiscBatch queue;
  queue.SetSize(s.width, s.height);
  for (const auto& discs : batches) {
    queue.Reserve(discs.size());
    for (const QueuedDisc& d : discs)
      queue.Push(d);
    queue.DrawInto(pixels.data(), &workers);
  }
  return pixels;
}

// The first pixel at which two bitmaps of the scene differ, as text; empty if none.
std::string FirstDifference(const Scene& s, const std::vector<std::uint32_t>& want,
                            const std::vector<std::uint32_t>& got) {
  return ::FirstDifference(got.data(), want.data(), s.width, s.height);
}

const Scene kScenes[] = {
    {"every tabled radius, clipped at the edges", 700, 500, 3000, 1, DiscBatch::kMaxRadius},
    {"as the button makes balls, piled", 700, 500, 20000, 20, 39},
    {"small discs, drawn forward", 700, 500, 8000, 1, 4},
    {"a short bitmap: bands far thinner than the discs", 301, 21, 3000, 1, DiscBatch::kMaxRadius},
    {"rows and columns not a multiple of the mask's", 333, 77, 4000, 1, 60},
    {"the work all in the last rows, drawn forward", 333, 77, 4000, 1, 3, 72},
    {"the work all in the last rows, back to front", 333, 77, 4000, 1, 20, 72},
};

// Several flushes through one queue, so that each band must leave its part of the mask
// clear for the next.
TEST(ParallelDraw, BandsOnThreadsGiveThePixelsOfOneThread) {
  Workers one(0);
  for (const Scene& s : kScenes) {
    const std::vector<std::vector<QueuedDisc>> batches = {Discs(s, 1), Discs(s, 2), Discs(s, 3)};
    const std::vector<std::uint32_t> want = Draw(s, batches, one);
    for (const std::size_t threads : {1, 2, 6, 15}) {
      Workers workers(threads);
      EXPECT_EQ(FirstDifference(s, want, Draw(s, batches, workers)), "")
          << s.name << ", " << threads << " threads";
    }
  }
}

// Through the canvas, against the rule pixel by pixel: the canvas drawing on a pool of
// threads, and on the caller's thread alone.
TEST(ParallelDraw, CanvasFollowsThePixelRule) {
  const Scene s{"overlapping discs", 240, 180, 6000, 1, 30};
  const std::vector<QueuedDisc> discs = Discs(s, 7);
  std::vector<std::uint32_t> want(static_cast<std::size_t>(s.width) * s.height, ToPixel(clWhite));
  for (const QueuedDisc& d : discs)
    for (int py = std::max(d.y - d.radius, 0); py < std::min(d.y + d.radius, s.height); ++py)
      for (int px = std::max(d.x - d.radius, 0); px < std::min(d.x + d.radius, s.width); ++px)
        if (InEllipse(d.x - d.radius, d.y - d.radius, d.x + d.radius, d.y + d.radius, px, py))
          want[static_cast<std::size_t>(py) * s.width + px] = d.pixel;
  Workers pool(3);
  for (Workers* const workers : {&pool, static_cast<Workers*>(nullptr)}) {
    TCanvas canvas(workers);
    canvas.SetSize(s.width, s.height);
    canvas.Reserve(discs.size());
    for (const QueuedDisc& d : discs) {
      canvas.Brush.Color = canvas.Pen.Color = ColourOf(d.pixel);
      canvas.Ellipse(d.x - d.radius, d.y - d.radius, d.x + d.radius, d.y + d.radius);
    }
    const std::vector<std::uint32_t> got(canvas.Bits(), canvas.Bits() + want.size());
    EXPECT_EQ(FirstDifference(s, want, got), "")
        << (workers != nullptr ? "on" : "without") << " the pool";
  }
}

}  // namespace
