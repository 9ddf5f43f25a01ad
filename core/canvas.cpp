// The canvas of a bitmap: pen and brush, and ellipses drawn by the pixel rule, queued and drawn
// when the bitmap is next read.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "integer.h"

namespace {

struct UInt256 {
  UInt128 hi = 0;
  UInt128 lo = 0;
};

UInt256 Multiply(UInt128 a, UInt128 b) {
  constexpr UInt128 kLow = std::numeric_limits<std::uint64_t>::max();
  const UInt128 a0 = a & kLow, a1 = a >> 64, b0 = b & kLow, b1 = b >> 64;
  const UInt128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const UInt128 mid = (p00 >> 64) + (p01 & kLow) + (p10 & kLow);
  return {p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64), (p00 & kLow) | (mid << 64)};
}

bool LessEqual(const UInt256& a, const UInt256& b) {
  return a.hi < b.hi || (a.hi == b.hi && a.lo <= b.lo);
}

// Pixels first..last of one row; empty when first > last.
struct Span {
  Int128 first = 1;
  Int128 last = 0;
};

// The ellipse in doubled coordinates: a pixel centre (px + 1/2, py + 1/2) is
// X = 2px + 1 - (left + right), Y = 2py + 1 - (top + bottom) from the centre, and lies in
// the ellipse when X^2 B^2 + Y^2 A^2 <= A^2 B^2, with A = right - left, B = bottom - top.
class EllipseRows {
 public:
  EllipseRows(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
      : sumX_(Int128{left} + right),
        sumY_(Int128{top} + bottom),
        a_(static_cast<UInt128>(Int128{right} - left)),
        b_(static_cast<UInt128>(Int128{bottom} - top)) {}

  Span Row(Int128 py) const {
    const Int128 y = 2 * py + 1 - sumY_;
    const UInt128 absY = static_cast<UInt128>(y < 0 ? -y : y);
    if (absY > b_) return {};
    const UInt128 q = b_ * b_ - absY * absY;
    const Int128 h = static_cast<Int128>(a_ == b_ ? Isqrt(q) : HalfWidth(q));
    // 2px + 1 - sumX in [-h, h]
    return {(sumX_ - 1 - h + 1) >> 1, (sumX_ - 1 + h) >> 1};
  }

 private:
  // The largest X >= 0 with X^2 B^2 <= A^2 q.
  UInt128 HalfWidth(UInt128 q) const {
    const UInt256 bound = Multiply(a_ * a_, q);
    const auto fits = [&](UInt128 x) { return LessEqual(Multiply(x * x, b_ * b_), bound); };
    const long double estimate = static_cast<long double>(a_) *
                                 std::sqrt(static_cast<long double>(q)) /
                                 static_cast<long double>(b_);
    UInt128 x = static_cast<UInt128>(std::min(estimate, static_cast<long double>(a_)));
    while (x > 0 && !fits(x))
      --x;
    while (x < a_ && fits(x + 1))
      ++x;
    return x;
  }

  Int128 sumX_;
  Int128 sumY_;
  UInt128 a_;
  UInt128 b_;
};

Span Intersect(Span a, Span b) {
  return {std::max(a.first, b.first), std::min(a.last, b.last)};
}

}  // namespace

bool InEllipse(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
               std::int64_t px, std::int64_t py) {
  if (right <= left || bottom <= top) return false;
  const UInt128 a = static_cast<UInt128>(Int128{right} - left);
  const UInt128 b = static_cast<UInt128>(Int128{bottom} - top);
  const Int128 x = 2 * Int128{px} + 1 - (Int128{left} + right);
  const Int128 y = 2 * Int128{py} + 1 - (Int128{top} + bottom);
  const UInt128 absX = static_cast<UInt128>(x < 0 ? -x : x);
  const UInt128 absY = static_cast<UInt128>(y < 0 ? -y : y);
  if (absX > a || absY > b) return false;
  // X^2 B^2 + Y^2 A^2 <= A^2 B^2, without a sum that might need 257 bits.
  return LessEqual(Multiply(absX * absX, b * b), Multiply(a * a, b * b - absY * absY));
}

void TCanvas::Ellipse(std::int64_t left, std::int64_t top, std::int64_t right,
                      std::int64_t bottom) {
  if (right > left && bottom > top && width_ > 0) {
    // Exact differences: both lie in 1 ... 2^64 - 1.
    const std::uint64_t side = static_cast<std::uint64_t>(right) - static_cast<std::uint64_t>(left);
    const std::uint64_t height =
        static_cast<std::uint64_t>(bottom) - static_cast<std::uint64_t>(top);
    const std::uint32_t pixel = ToPixel(Brush.Color);
    const bool disc = ToPixel(Pen.Color) == pixel && side == height && side % 2 == 0 &&
                      side <= 2 * DiscBatch::kMaxRadius;
    if (!disc) {
      Flush();
      DrawNow(left, top, right, bottom);
    } else if (right > 0 && left < width_ && bottom > 0 && top < height_) {
      // Within reach of the bitmap, so the centre fits 32 bits.
      const auto radius = static_cast<std::int32_t>(side / 2);
      if (!queue_.HasRoom()) Flush();
      if (queue_.HasRoom()) {
        queue_.Push({static_cast<std::int32_t>(left + radius),
                     static_cast<std::int32_t>(top + radius), radius, pixel});
      } else {
        DrawNow(left, top, right, bottom);
      }
    }
  }
  if (OnRepaint) OnRepaint();
}

void TCanvas::DrawNow(std::int64_t left, std::int64_t top, std::int64_t right,
                      std::int64_t bottom) {
  const EllipseRows ellipse(left, top, right, bottom);
  const std::uint32_t pen = ToPixel(Pen.Color);
  const std::uint32_t brush = ToPixel(Brush.Color);
  const Span visible{0, width_ - 1};
  const auto fill = [&](std::uint32_t* row, Span span, std::uint32_t pixel) {
    span = Intersect(span, visible);
    if (span.first <= span.last) std::fill(row + span.first, row + span.last + 1, pixel);
  };
  const Int128 firstRow = std::max<Int128>(top, 0);
  const Int128 lastRow = std::min<Int128>(bottom, height_) - 1;
  for (Int128 py = firstRow; py <= lastRow; ++py) {
    std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(py) * width_;
    const Span span = ellipse.Row(py);
    fill(row, span, pen);
    if (pen != brush) {
      const Span inner{span.first + 1, span.last - 1};
      fill(row, Intersect(Intersect(inner, ellipse.Row(py - 1)), ellipse.Row(py + 1)), brush);
    }
  }
}

void TCanvas::Flush() const {
  queue_.DrawInto(pixels_.data(), workers_);
}

const std::uint32_t* TCanvas::Bits() const {
  Flush();
  return pixels_.data();
}

TColor TCanvas::Pixels(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFFFFFFFF;
  Flush();
  const std::uint32_t p = pixels_[static_cast<std::size_t>(y) * width_ + x];
  return (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
}

void TCanvas::SetSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  pixels_.assign(static_cast<std::size_t>(width_) * height_, ToPixel(clWhite));
  queue_.SetSize(width_, height_);
}
