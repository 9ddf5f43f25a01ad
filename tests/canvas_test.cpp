// The canvas: the pixel rule of its discs, pen and brush, what it reports, and reading pixels.
#include <gtest/gtest.h>

#include <cstdint>

#include "canvas.h"

namespace {

constexpr int kW = 40;
constexpr int kH = 30;

struct Rect {
  std::int64_t l, t, r, b;
};

bool InShape(const Rect& e, std::int64_t px, std::int64_t py) {
  return InEllipse(e.l, e.t, e.r, e.b, px, py);
}

// Every pixel of a fresh canvas after one Ellipse, against the rule applied pixel by pixel.
void ExpectRule(const Rect& e, TColor pen, TColor brush) {
  TCanvas canvas;
  canvas.SetSize(kW, kH);
  canvas.Pen.Color = pen;
  canvas.Brush.Color = brush;
  canvas.Ellipse(e.l, e.t, e.r, e.b);
  for (int py = 0; py < kH; ++py) {
    for (int px = 0; px < kW; ++px) {
      TColor want = clWhite;
      if (InShape(e, px, py)) {
        const bool boundary = !InShape(e, px - 1, py) || !InShape(e, px + 1, py) ||
                              !InShape(e, px, py - 1) || !InShape(e, px, py + 1);
        want = boundary ? pen : brush;
      }
      ASSERT_EQ(canvas.Pixels(px, py), want)
          << "pixel " << px << "," << py << " of " << e.l << "," << e.t << "," << e.r << "," << e.b;
    }
  }
}

const Rect kRects[] = {
    {10, 10, 30, 30},                                            // disc inside
    {11, 5, 20, 14},                                             // odd diameter
    {0, 0, 1, 1},                                                // one pixel
    {3, 3, 5, 5},                                                // two pixels across
    {-15, -10, 15, 20},                                          // cut off at the top left
    {25, 18, 61, 54},                                            // cut off at the bottom right
    {-5, 2, 45, 28},                                             // wider than the canvas
    {5, 2, 35, 10},                                              // flat ellipse
    {18, -4, 23, 40},                                            // tall ellipse
    {2, 3, 9, 29},                                               // odd by even
    {-100, -100, -60, -60},                                      // wholly off the canvas
    {-3000000000LL, -5, 3000000000LL, 20},                       // beyond 32 bits, flat
    {-4294967296LL, -4294967296LL, 4294967336LL, 4294967336LL},  // huge circle over everything
    {-4294967276LL, 10, 20, 4294967306LL},  // huge circle whose rim crosses the canvas
};

// The rule by hand: a pixel belongs when its centre lies inside or on the ellipse.
TEST(CanvasEllipse, PixelRuleHoldsPixelCentresInsideOrOn) {
  // The 4 x 4 disc: corner centres (0.5, 0.5) lie outside, (1.5, 0.5) inside.
  const char* disc[] = {".##.", "####", "####", ".##."};
  for (int py = 0; py < 4; ++py)
    for (int px = 0; px < 4; ++px)
      EXPECT_EQ(InEllipse(0, 0, 4, 4, px, py), disc[py][px] == '#') << px << "," << py;
  // A 3 x 1 ellipse holds its whole row, and nothing beyond.
  for (int px = 0; px < 3; ++px)
    EXPECT_TRUE(InEllipse(0, 0, 3, 1, px, 0));
  EXPECT_FALSE(InEllipse(0, 0, 3, 1, 3, 0));
  EXPECT_FALSE(InEllipse(0, 0, 0, 5, 0, 0));  // no area
}

TEST(CanvasEllipse, FollowsThePixelRuleWithOneColour) {
  for (const Rect& e : kRects)
    ExpectRule(e, clRed, clRed);
}

TEST(CanvasEllipse, OutlinesWithThePenAndFillsWithTheBrush) {
  for (const Rect& e : kRects)
    ExpectRule(e, clBlue, clGreen);
}

TEST(CanvasEllipse, RectangleWithoutAreaDrawsNothing) {
  const Rect empty[] = {
      {10, 10, 10, 20}, {10, 10, 20, 10}, {20, 10, 10, 20}, {10, 20, 20, 10}, {30, 30, 10, 10}};
  for (const Rect& e : empty)
    ExpectRule(e, clBlack, clBlack);
}

TEST(CanvasEllipse, DiscOfRadiusCoversColumnsAroundItsCentre) {
  for (int r = 1; r <= 12; ++r) {
    TCanvas canvas;
    canvas.SetSize(kW, kH);
    canvas.Pen.Color = canvas.Brush.Color = clBlack;
    const int x = 20, y = 15;
    canvas.Ellipse(x - r, y - r, x + r, y + r);
    EXPECT_EQ(canvas.Pixels(x - r, y), clBlack) << r;
    EXPECT_EQ(canvas.Pixels(x + r - 1, y), clBlack) << r;
    EXPECT_EQ(canvas.Pixels(x - r - 1, y), clWhite) << r;
    EXPECT_EQ(canvas.Pixels(x + r, y), clWhite) << r;
    for (int py = 0; py < kH; ++py)
      for (int dx = 0; dx < r; ++dx) {
        ASSERT_EQ(canvas.Pixels(x - 1 - dx, py), canvas.Pixels(x + dx, py)) << r;
        if (py >= 1 && 2 * y - 1 - py < kH) {
          ASSERT_EQ(canvas.Pixels(x + dx, py), canvas.Pixels(x + dx, 2 * y - 1 - py)) << r;
        }
      }
  }
}

TEST(CanvasEllipse, ReportsEveryDrawingButNotColourSettings) {
  TCanvas canvas;
  canvas.SetSize(kW, kH);
  int changes = 0;
  canvas.OnRepaint = [&] { ++changes; };
  canvas.Pen.Color = clRed;
  canvas.Brush.Color = clRed;
  EXPECT_EQ(changes, 0);
  canvas.Ellipse(1, 1, 5, 5);
  canvas.Ellipse(-50, -50, -40, -40);
  EXPECT_EQ(changes, 2);
}

// Every radius of the discs the canvas holds back and draws from a table of row widths,
// and a few beyond it: each row is one run of pixels whose ends the rule puts exactly
// there. Drawn once, and drawn over itself many times, which changes nothing.
TEST(CanvasEllipse, DiscsOfEveryRadiusFollowTheRule) {
  for (int r = 1; r <= DiscBatch::kMaxRadius + 3; ++r) {
    for (const int times : {1, 50}) {
      TCanvas canvas;
      const int side = 2 * r + 4, c = r + 2;
      canvas.SetSize(side, side);
      canvas.Pen.Color = canvas.Brush.Color = clBlue;
      for (int i = 0; i < times; ++i)
        canvas.Ellipse(c - r, c - r, c + r, c + r);
      const std::uint32_t* bits = canvas.Bits();
      for (int py = 0; py < side; ++py) {
        const std::uint32_t* row = bits + py * side;
        int first = 0;
        while (first < side && row[first] != ToPixel(clBlue))
          ++first;
        int end = first;
        while (end < side && row[end] == ToPixel(clBlue))
          ++end;
        for (int px = end; px < side; ++px)
          ASSERT_EQ(row[px], ToPixel(clWhite)) << r << " row " << py;
        if (first == side) {
          ASSERT_FALSE(InEllipse(c - r, c - r, c + r, c + r, c, py)) << r << " row " << py;
          continue;
        }
        ASSERT_TRUE(InEllipse(c - r, c - r, c + r, c + r, first, py)) << r << " row " << py;
        ASSERT_FALSE(InEllipse(c - r, c - r, c + r, c + r, first - 1, py)) << r << " row " << py;
        ASSERT_TRUE(InEllipse(c - r, c - r, c + r, c + r, end - 1, py)) << r << " row " << py;
        ASSERT_FALSE(InEllipse(c - r, c - r, c + r, c + r, end, py)) << r << " row " << py;
      }
    }
  }
}

TEST(CanvasPixels, ColoursRoundTripAndOffBitmapReadsInvalid) {
  TCanvas canvas;
  canvas.SetSize(4, 3);
  for (TColor c : {clRed, clBlue, clGreen, clBlack, TColor{0x123456}}) {
    canvas.Pen.Color = canvas.Brush.Color = c;
    canvas.Ellipse(0, 0, 4, 3);
    EXPECT_EQ(canvas.Pixels(1, 1), c);
  }
  EXPECT_EQ(ToPixel(clRed), 0xFFFF0000u);
  EXPECT_EQ(canvas.Pixels(-1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.Pixels(4, 0), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.Pixels(0, 3), 0xFFFFFFFFu);
}

}  // namespace
