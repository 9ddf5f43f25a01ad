#include "disc_batch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr int kWordBits = 64;
// Room a new bitmap's queue starts with.
constexpr std::size_t kInitialRoom = 256;

// floor(sqrt(v)), digit by digit.
constexpr std::uint32_t Isqrt(std::uint32_t v) {
  std::uint32_t root = 0;
  std::uint32_t bit = 1u << 30;
  while (bit > v) bit >>= 2;
  while (bit != 0) {
    if (v >= root + bit) {
      v -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return root;
}

// Pixels p[0] ... p[n - 1] := pixel, n >= 1, four to a store; the last store may overlap
// the one before it.
void Fill(std::uint32_t* p, unsigned n, std::uint32_t pixel) {
  using Quad = std::uint32_t __attribute__((vector_size(16)));
  if (n < 4) {
    p[0] = pixel;
    p[n / 2] = pixel;
    p[n - 1] = pixel;
    return;
  }
  const Quad quad = {pixel, pixel, pixel, pixel};
  for (unsigned i = 0; i + 4 < n; i += 4) std::memcpy(p + i, &quad, sizeof quad);
  std::memcpy(p + n - 4, &quad, sizeof quad);
}

constexpr std::size_t RowsUpTo(std::int32_t radius) {
  return static_cast<std::size_t>(radius) * (radius + 1) / 2;
}

// The ellipse rule for the square [x - r, x + r) x [y - r, y + r), in doubled coordinates:
// pixel column x + i has its centre at X = 2i + 1 from the doubled centre, row j at
// Y = 2j + 1, and lies in the disc when X^2 + Y^2 <= (2r)^2. With h = floor(sqrt((2r)^2 -
// Y^2)) the row holds the odd X in [-h, h], that is i in [-w, w - 1] with w = (h + 1) / 2.
constexpr std::array<std::uint8_t, RowsUpTo(DiscBatch::kMaxRadius)> MakeHalfWidths() {
  std::array<std::uint8_t, RowsUpTo(DiscBatch::kMaxRadius)> widths{};
  for (std::int32_t r = 1; r <= DiscBatch::kMaxRadius; ++r)
    for (std::int32_t j = 0; j < r; ++j) {
      const auto d = static_cast<std::uint32_t>(2 * r);
      const auto y = static_cast<std::uint32_t>(2 * j + 1);
      widths[RowsUpTo(r - 1) + j] = static_cast<std::uint8_t>((Isqrt(d * d - y * y) + 1) / 2);
    }
  return widths;
}

// const, not constexpr: clang's default limit on compile-time steps is too small for the
// table, and then it is filled before main instead.
const std::array<std::uint8_t, RowsUpTo(DiscBatch::kMaxRadius)> kHalfWidths = MakeHalfWidths();

}  // namespace

void DiscBatch::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  words_ = (width + kWordBits - 1) / kWordBits;
  lastWordFull_ = width % kWordBits == 0 ? ~std::uint64_t{0}
                                          : (std::uint64_t{1} << (width % kWordBits)) - 1;
  discs_.clear();
  discs_.reserve(std::max(discs_.capacity(), kInitialRoom));
  final_.assign(static_cast<std::size_t>(words_) * height_, 0);
  finalWords_.assign(static_cast<std::size_t>(height_), 0);
  const int bands = (height_ + kBandRows - 1) / kBandRows;
  finalTile_.assign(static_cast<std::size_t>(bands) * words_, 0);
  finalRows_ = 0;
}

void DiscBatch::Reserve(std::size_t discs) {
  // Geometric growth: callers ask for one more disc at a time.
  if (discs > discs_.capacity()) discs_.reserve(std::max(discs, 2 * discs_.capacity()));
}

void DiscBatch::DrawInto(std::uint32_t* pixels) {
  if (discs_.empty()) return;
  int top = height_;  // rows whose mask this pass touches
  int bottom = -1;
  // Back to front: the first disc to reach a pixel is the last one drawn over it.
  for (auto d = discs_.rbegin(); d != discs_.rend() && finalRows_ < height_; ++d) {
    const std::uint8_t* widths = kHalfWidths.data() + RowsUpTo(d->radius - 1);
    // Row py of the disc is row j = y - 1 - py above its centre, j = py - y below.
    const auto halfWidth = [&](int py) { return widths[py < d->y ? d->y - 1 - py : py - d->y]; };
    // A queued disc overlaps the bitmap, so it lies within kMaxRadius pixels of it and
    // none of this overflows.
    const int y0 = std::max(d->y - d->radius, 0);
    const int y1 = std::min(d->y + d->radius, height_);
    top = std::min(top, y0);
    bottom = std::max(bottom, y1 - 1);
    for (int bandTop = y0; bandTop < y1;) {
      const int bandEnd = std::min((bandTop | (kBandRows - 1)) + 1, y1);
      // The band's widest row is the one nearest the centre; the others lie within it.
      const int widest = halfWidth(std::clamp(d->y, bandTop, bandEnd - 1));
      const int from = std::max(d->x - widest, 0);
      const int end = std::min(d->x + widest, width_);
      if (from < end && !TilesFinal(bandTop >> kBandShift, from / kWordBits, (end - 1) / kWordBits))
        for (int py = bandTop; py < bandEnd; ++py) {
          if (finalWords_[py] == words_) continue;
          const int w = halfWidth(py);
          PaintRow(pixels, py, std::max(d->x - w, 0), std::min(d->x + w, width_), d->pixel);
        }
      bandTop = bandEnd;
    }
  }
  discs_.clear();
  ClearMask(top, bottom);
}

bool DiscBatch::TilesFinal(int band, int firstWord, int lastWord) const {
  const int rows = std::min(kBandRows, height_ - band * kBandRows);
  const std::uint8_t* tile = finalTile_.data() + static_cast<std::size_t>(band) * words_;
  for (int w = firstWord; w <= lastWord; ++w)
    if (tile[w] != rows) return false;
  return true;
}

void DiscBatch::PaintRow(std::uint32_t* pixels, int py, int first, int end,
                         std::uint32_t pixel) {
  if (first >= end) return;
  const auto row = static_cast<std::size_t>(py);
  std::uint64_t* mask = final_.data() + row * words_;
  std::uint32_t* line = pixels + row * width_;
  const auto from = static_cast<unsigned>(first);
  const auto last = static_cast<unsigned>(end - 1);
  const unsigned lastWord = last / kWordBits;
  std::uint64_t span = ~std::uint64_t{0} << from % kWordBits;
  for (unsigned w = from / kWordBits;; ++w) {
    if (w == lastWord) span &= ~std::uint64_t{0} >> (kWordBits - 1 - last % kWordBits);
    const std::uint64_t old = mask[w];
    const std::uint64_t fresh = span & ~old;
    if (fresh != 0) {
      mask[w] = old | fresh;
      std::uint32_t* base = line + w * kWordBits;
      // One fill per run of fresh pixels; mostly there is just one.
      for (std::uint64_t left = fresh; left != 0;) {
        const int start = std::countr_zero(left);
        const int stop = start + std::countr_one(left >> start);
        Fill(base + start, static_cast<unsigned>(stop - start), pixel);
        left &= stop == kWordBits ? 0 : ~std::uint64_t{0} << stop;
      }
      if ((old | fresh) == (w + 1 == static_cast<unsigned>(words_) ? lastWordFull_ : ~std::uint64_t{0})) {
        ++finalTile_[(row >> kBandShift) * words_ + w];
        if (++finalWords_[row] == words_) ++finalRows_;
      }
    }
    if (w == lastWord) break;
    span = ~std::uint64_t{0};
  }
}

void DiscBatch::ClearMask(int top, int bottom) {
  if (top > bottom) return;
  std::fill(final_.begin() + static_cast<std::ptrdiff_t>(top) * words_,
            final_.begin() + static_cast<std::ptrdiff_t>(bottom + 1) * words_, 0);
  std::fill(finalWords_.begin() + top, finalWords_.begin() + bottom + 1, 0);
  std::fill(finalTile_.begin() + static_cast<std::ptrdiff_t>(top >> kBandShift) * words_,
            finalTile_.begin() + static_cast<std::ptrdiff_t>((bottom >> kBandShift) + 1) * words_,
            0);
  finalRows_ = 0;
}
