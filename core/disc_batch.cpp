// Queued discs drawn into the bitmap: forward when few, back to front against a mask when many, in
// bands on the workers when the queue is long.
#include "disc_batch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "integer.h"
#include "workers.h"

namespace {

constexpr int kWordBits = 64;
// Room a new bitmap's queue starts with.
constexpr std::size_t kInitialRoom = 256;

// Pixels p[0] ... p[n - 1] := pixel, n >= 1, sixteen bytes to a store; the last stores may
// overlap the ones before them.
[[gnu::always_inline]] inline void Fill(std::uint32_t* p, unsigned n, std::uint32_t pixel) {
  using Quad = std::uint32_t __attribute__((vector_size(16)));
  const Quad quad = {pixel, pixel, pixel, pixel};
  const auto put = [&](unsigned at) { std::memcpy(p + at, &quad, sizeof quad); };
  if (n < 4) {
    p[0] = pixel;
    p[n / 2] = pixel;
    p[n - 1] = pixel;
  } else if (n <= 8) {
    put(0);
    put(n - 4);
  } else if (n <= 16) {
    put(0);
    put(4);
    put(n - 8);
    put(n - 4);
  } else {
    for (unsigned i = 0; i + 16 < n; i += 16) {
      put(i);
      put(i + 4);
      put(i + 8);
      put(i + 12);
    }
    put(n - 16);
    put(n - 12);
    put(n - 8);
    put(n - 4);
  }
}

constexpr std::size_t RowsUpTo(std::int32_t radius) {
  return static_cast<std::size_t>(radius) * (radius + 1) / 2;
}

// The ellipse rule for the square [x - r, x + r) x [y - r, y + r), in doubled coordinates:
// pixel column x + i has its centre at X = 2i + 1 from the doubled centre, row y + j (and
// its mirror y - 1 - j) at Y = 2j + 1, and a pixel lies in the disc when X^2 + Y^2 <=
// (2r)^2. With h = floor(sqrt((2r)^2 - Y^2)) the row holds the odd X in [-h, h], that is
// i in [-w, w - 1] with w = (h + 1) / 2: entry j of radius r's widths.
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
  lastWordFull_ =
      width % kWordBits == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (width % kWordBits)) - 1;
  count_ = 0;
  // Too large a bitmap queues nothing: its discs do not fit the packed form.
  discs_.resize(width <= kMaxExtent && height <= kMaxExtent ? std::max(discs_.size(), kInitialRoom)
                                                            : 0);
  const auto tileRows = static_cast<std::size_t>((height_ + kTileRows - 1) / kTileRows);
  final_.assign(tileRows * kTileRows * words_, 0);
  finalWords_.assign(tileRows * kRowCountStride, 0);
  tileStride_ = static_cast<int>((static_cast<std::size_t>(words_) + kLine - 1) / kLine * kLine);
  finalTile_.assign(tileRows * tileStride_, 0);
  tileWork_.assign(tileRows + 1, 0);
}

void DiscBatch::Reserve(std::size_t discs) {
  // Geometric growth: callers ask for one more disc at a time.
  if (discs > discs_.size() && width_ <= kMaxExtent && height_ <= kMaxExtent)
    discs_.resize(std::max(discs, 2 * discs_.size()));
}

inline DiscBatch::Span DiscBatch::RowOf(const QueuedDisc& disc, int py) const {
  // Row py of the disc is row j = y - 1 - py above its centre, j = py - y below.
  const int j = py < disc.y ? disc.y - 1 - py : py - disc.y;
  if (j >= disc.radius) return {width_, 0};
  const int w = kHalfWidths[RowsUpTo(disc.radius - 1) + j];
  const Span row{std::max(disc.x - w, 0), std::min(disc.x + w, width_)};
  return row.first < row.end ? row : Span{width_, 0};
}

inline std::uint64_t DiscBatch::Reaching(const Packed* discs, std::size_t n,
                                         const Band& band) const {
  // Every queued disc overlaps the bitmap.
  if (band.top == 0 && band.end == height_) return ~std::uint64_t{0} >> (kWordBits - n);
  // Rows y - r ... y + r - 1 meet rows top ... end - 1 when 0 <= y + r - 1 - top < end - top
  // + 2r - 1: one comparison without a branch.
  const int height = band.end - band.top;
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int r = static_cast<int>(discs[i].radiusAndColour >> 24);
    const auto from = static_cast<unsigned>(discs[i].y + r - 1 - band.top);
    bits |= std::uint64_t{from < static_cast<unsigned>(height + 2 * r - 1)} << i;
  }
  return bits;
}

// The bits first ... end - 1 of a mask word, the word's first pixel being base.
inline std::uint64_t Bits(int first, int end, int base) {
  const int lo = std::clamp(first - base, 0, kWordBits);
  const int hi = std::clamp(end - base, 0, kWordBits);
  return hi > lo ? ~std::uint64_t{0} >> (kWordBits - (hi - lo)) << lo : 0;
}

// Fills the pixels of `line` whose bits are set, one fill per run.
inline void FillRuns(std::uint32_t* line, std::uint64_t bits, std::uint32_t pixel) {
  while (bits != 0) {
    const int start = std::countr_zero(bits);
    const int stop = start + std::countr_one(bits >> start);
    Fill(line + start, static_cast<unsigned>(stop - start), pixel);
    bits &= stop == kWordBits ? 0 : ~std::uint64_t{0} << stop;
  }
}

inline void DiscBatch::PaintRow(std::uint32_t* pixels, int py, Span span, Span inner,
                                std::uint32_t outerPixel, std::uint32_t innerPixel, Band& band) {
  if (span.first >= span.end) return;
  const auto row = static_cast<std::size_t>(py);
  std::uint64_t* mask = final_.data() + row * words_;
  std::uint32_t* line = pixels + row * width_;
  const int lastWord = (span.end - 1) / kWordBits;
  for (int w = span.first / kWordBits; w <= lastWord; ++w) {
    const int base = w * kWordBits;
    const std::uint64_t old = mask[w];
    const std::uint64_t fresh = Bits(span.first, span.end, base) & ~old;
    if (fresh == 0) continue;
    mask[w] = old | fresh;
    const std::uint64_t in = Bits(inner.first, inner.end, base);
    FillRuns(line + base, fresh & in, innerPixel);
    FillRuns(line + base, fresh & ~in, outerPixel);
    if ((old | fresh) == (w + 1 == words_ ? lastWordFull_ : ~std::uint64_t{0})) {
      ++finalTile_[(row >> kTileShift) * tileStride_ + w];
      if (++FinalWords(py) == words_) ++band.finalRows;
    }
  }
}

void DiscBatch::DrawInto(std::uint32_t* pixels, Workers* workers) {
  if (count_ == 0) return;
  const Packed* const first = discs_.data();
  const Packed* const end = first + count_;
  const std::size_t count = count_;
  count_ = 0;
  // Few discs over a bitmap overlap little: drawing them forward writes hardly more pixels
  // than drawing each pixel once, and saves the mask.
  std::int64_t area = 0;
  for (const Packed* d = first; d != end; ++d) {
    const std::int64_t r = d->radiusAndColour >> 24;
    area += 4 * r * r;
  }
  const bool forward = area <= kForwardCover * std::int64_t{width_} * height_;
  const int tileRows = (height_ + kTileRows - 1) / kTileRows;
  const std::size_t threads = workers != nullptr ? workers->Threads() : 0;
  const std::size_t tasks =
      std::min({threads + 1, count / kDiscsPerTask, kMaxTasks, static_cast<std::size_t>(tileRows)});
  if (tasks <= 1) {
    Band all{0, height_};
    DrawBand(pixels, first, end, forward, all);
    return;
  }
  std::array<int, kMaxTasks + 1> tops{};
  SplitRows(first, end, static_cast<int>(tasks), tops.data());
  workers->Run(tasks, [&](std::size_t t) {
    Band band{tops[t], tops[t + 1]};
    DrawBand(pixels, first, end, forward, band);
  });
}

void DiscBatch::SplitRows(const Packed* first, const Packed* end, int bands, int* tops) {
  // The discs crossing each row of tiles: one tile test each, however many of them are
  // final. Counted as steps up and down, then summed.
  const int tileRows = (height_ + kTileRows - 1) / kTileRows;
  std::fill(tileWork_.begin(), tileWork_.end(), 0);
  for (const Packed* d = first; d != end; ++d) {
    const int r = static_cast<int>(d->radiusAndColour >> 24);
    ++tileWork_[std::max(d->y - r, 0) >> kTileShift];
    --tileWork_[((std::min(d->y + r, height_) - 1) >> kTileShift) + 1];
  }
  std::int64_t total = 0;
  std::int64_t crossing = 0;
  for (int t = 0; t < tileRows; ++t) {
    crossing += tileWork_[t];
    tileWork_[t] = total;  // the work before row of tiles t
    total += crossing;
  }
  // Band b starts at the first row of tiles with at least b / bands of the work before it;
  // bands past the last such row are empty.
  int t = 0;
  for (int b = 0; b < bands; ++b) {
    while (t < tileRows && tileWork_[t] * bands < total * b)
      ++t;
    tops[b] = std::min(t * kTileRows, height_);
  }
  tops[bands] = height_;
}

void DiscBatch::DrawBand(std::uint32_t* pixels, const Packed* first, const Packed* end,
                         bool forward, Band& band) {
  // The discs are taken a block of one mask word at a time, and of each block only those
  // that reach the band. A pair is two neighbours that both do.
  const auto count = static_cast<std::size_t>(end - first);
  if (forward) {
    for (std::size_t block = 0; block < count; block += kWordBits) {
      const Packed* const base = first + block;
      std::uint64_t reaching =
          Reaching(base, std::min<std::size_t>(kWordBits, count - block), band);
      while (reaching != 0) {
        const int i = std::countr_zero(reaching);
        reaching &= reaching - 1;
        const QueuedDisc earlier = base[i].Unpack();
        const std::uint64_t next = std::uint64_t{2} << i;  // 0 past the block
        const bool paired = (reaching & next) != 0 && Paired(earlier, base[i + 1].Unpack());
        if (paired) reaching &= ~next;
        DrawForward(pixels, earlier, paired ? base[i + 1].Unpack() : earlier, paired, band);
      }
    }
    return;
  }
  // Back to front: the first disc to reach a pixel is the last one drawn over it.
  const int rows = band.end - band.top;
  for (std::size_t blockEnd = count; blockEnd > 0 && band.finalRows < rows;) {
    const std::size_t n = std::min<std::size_t>(kWordBits, blockEnd);
    blockEnd -= n;
    const Packed* const base = first + blockEnd;
    std::uint64_t reaching = Reaching(base, n, band);
    while (reaching != 0 && band.finalRows < rows) {
      const int i = kWordBits - 1 - std::countl_zero(reaching);
      const std::uint64_t bit = std::uint64_t{1} << i;
      reaching &= ~bit;
      const QueuedDisc later = base[i].Unpack();
      const std::uint64_t previous = bit >> 1;  // 0 before the block
      const bool paired = (reaching & previous) != 0 && Paired(base[i - 1].Unpack(), later);
      if (paired) reaching &= ~previous;
      DrawPair(pixels, later, paired ? base[i - 1].Unpack() : later, paired, band);
    }
  }
  ClearMask(band.touched);
}

bool DiscBatch::Paired(const QueuedDisc& earlier, const QueuedDisc& later) {
  return earlier.radius == later.radius && std::abs(earlier.x - later.x) < later.radius &&
         std::abs(earlier.y - later.y) < later.radius;
}

void DiscBatch::DrawForward(std::uint32_t* pixels, const QueuedDisc& earlier,
                            const QueuedDisc& later, bool paired, const Band& band) {
  const int r = later.radius;
  const int y0 = std::max(std::min(later.y, earlier.y) - r, band.top);
  const int y1 = std::min(std::max(later.y, earlier.y) + r, band.end);
  for (int py = y0; py < y1; ++py) {
    std::uint32_t* line = pixels + static_cast<std::size_t>(py) * width_;
    // The earlier disc's row where the later one's leaves it, then the later one's.
    const Span top = RowOf(later, py);
    if (paired) {
      const Span under = RowOf(earlier, py);
      const int cut = std::min(under.end, top.first);
      if (under.first < cut)
        Fill(line + under.first, static_cast<unsigned>(cut - under.first), earlier.pixel);
      const int resume = std::max(under.first, top.end);
      if (resume < under.end)
        Fill(line + resume, static_cast<unsigned>(under.end - resume), earlier.pixel);
    }
    if (top.first < top.end)
      Fill(line + top.first, static_cast<unsigned>(top.end - top.first), later.pixel);
  }
}

void DiscBatch::DrawPair(std::uint32_t* pixels, const QueuedDisc& later, const QueuedDisc& earlier,
                         bool paired, Band& band) {
  // Queued discs overlap the bitmap, so they lie within kMaxRadius pixels of it and none
  // of this overflows.
  const int r = later.radius;
  const int y0 = std::max(std::min(later.y, earlier.y) - r, band.top);
  const int y1 = std::min(std::max(later.y, earlier.y) + r, band.end);
  if (y0 >= y1) return;
  band.touched.top = std::min(band.touched.top, y0);
  band.touched.bottom = std::max(band.touched.bottom, y1 - 1);
  for (int tileTop = y0; tileTop < y1;) {
    const int tileEnd = std::min((tileTop | (kTileRows - 1)) + 1, y1);
    // A disc's widest row in the tile is the one nearest its centre; the others lie
    // within it.
    const Span a = RowOf(later, std::clamp(later.y, tileTop, tileEnd - 1));
    const Span b = RowOf(earlier, std::clamp(earlier.y, tileTop, tileEnd - 1));
    const int from = std::min(a.first, b.first);
    const int end = std::max(a.end, b.end);
    if (from < end && !TilesFinal(tileTop >> kTileShift, from / kWordBits, (end - 1) / kWordBits))
      for (int py = tileTop; py < tileEnd; ++py) {
        if (FinalWords(py) == words_) continue;
        // The later disc's row, and the earlier one's where the later one leaves it.
        const Span top = RowOf(later, py);
        const Span under = paired ? RowOf(earlier, py) : Span{width_, 0};
        if (under.first <= top.end && top.first <= under.end) {  // one run between them
          PaintRow(pixels, py, {std::min(top.first, under.first), std::max(top.end, under.end)},
                   top, earlier.pixel, later.pixel, band);
        } else {
          PaintRow(pixels, py, top, top, later.pixel, later.pixel, band);
          PaintRow(pixels, py, under, Span{width_, 0}, earlier.pixel, earlier.pixel, band);
        }
      }
    tileTop = tileEnd;
  }
}

bool DiscBatch::TilesFinal(int tileRow, int firstWord, int lastWord) const {
  const int rows = std::min(kTileRows, height_ - tileRow * kTileRows);
  const std::uint8_t* tile = finalTile_.data() + static_cast<std::size_t>(tileRow) * tileStride_;
  for (int w = firstWord; w <= lastWord; ++w)
    if (tile[w] != rows) return false;
  return true;
}

void DiscBatch::ClearMask(Rows rows) {
  if (rows.top > rows.bottom) return;
  std::fill(final_.begin() + static_cast<std::ptrdiff_t>(rows.top) * words_,
            final_.begin() + static_cast<std::ptrdiff_t>(rows.bottom + 1) * words_, 0);
  for (int row = rows.top; row <= rows.bottom; ++row)
    FinalWords(row) = 0;
  std::fill(finalTile_.begin() + static_cast<std::ptrdiff_t>(rows.top >> kTileShift) * tileStride_,
            finalTile_.begin() +
                static_cast<std::ptrdiff_t>((rows.bottom >> kTileShift) + 1) * tileStride_,
            0);
}
