// The ball: its fields, its drawing and its velocity.
#include <gtest/gtest.h>

#include "canvas.h"
#include "klassen.h"

namespace {

TCanvas WhiteCanvas() {
  TCanvas canvas;
  canvas.SetSize(60, 40);
  return canvas;
}

int CountPixels(const TCanvas& canvas, TColor colour) {
  int n = 0;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x)
      n += canvas.Pixels(x, y) == colour;
  return n;
}

// Every pixel of the canvas is `colour` inside the disc of radius r at (x, y), by the pixel
// rule, and white elsewhere.
void ExpectDisc(const TCanvas& canvas, int x, int y, int r, TColor colour) {
  for (int py = 0; py < canvas.Height(); ++py)
    for (int px = 0; px < canvas.Width(); ++px) {
      const bool inside = InEllipse(x - r, y - r, x + r, y + r, px, py);
      ASSERT_EQ(canvas.Pixels(px, py), inside ? colour : clWhite)
          << "pixel " << px << "," << py << " of the disc at " << x << "," << y << " r " << r;
    }
}

// A new ball draws nothing and rests, numbered 0, until the table gives it its number and its
// velocity; then it draws the disc of its arguments.
TEST(Kreis, NewBallDrawsNothingAndRestsUntilGivenAVelocity) {
  TCanvas canvas = WhiteCanvas();
  Tkreis k(12, 27, 5, clGreen, &canvas);
  EXPECT_EQ(CountPixels(canvas, clWhite), 60 * 40);
  EXPECT_EQ(k.nr, 0);
  EXPECT_EQ(k.vx, 0);
  EXPECT_EQ(k.vy, 0);
  k.SetzeGeschwindigkeit(-3, 1);
  EXPECT_EQ(k.vx, -3);
  EXPECT_EQ(k.vy, 1);
  k.Zeichnen();
  ExpectDisc(canvas, 12, 27, 5, clGreen);
}

TEST(Kreis, ZeichnenDrawsTheDiscAndLeavesPenAndBrushInItsColour) {
  TCanvas canvas = WhiteCanvas();
  Tkreis k(20, 15, 6, clBlue, &canvas);
  k.Zeichnen();
  EXPECT_EQ(canvas.Pen.Color, clBlue);
  EXPECT_EQ(canvas.Brush.Color, clBlue);
  EXPECT_EQ(canvas.Pixels(14, 15), clBlue);  // x - radius
  EXPECT_EQ(canvas.Pixels(25, 15), clBlue);  // x + radius - 1
  EXPECT_EQ(canvas.Pixels(26, 15), clWhite);
  ExpectDisc(canvas, 20, 15, 6, clBlue);
  k.Zeichnen();  // again in place: nothing changes
  ExpectDisc(canvas, 20, 15, 6, clBlue);
}

TEST(Kreis, DiscOverAnEdgeIsCutOff) {
  struct Case {
    int x, y, radius;
  };
  for (const Case c : {Case{2, 20, 10}, Case{58, 20, 10}, Case{30, 1, 10}, Case{30, 39, 10},
                       Case{0, 0, 10}, Case{-9, 20, 10}, Case{-10, 20, 10}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    TCanvas canvas = WhiteCanvas();
    Tkreis k(c.x, c.y, c.radius, clBlack, &canvas);
    k.Zeichnen();
    ExpectDisc(canvas, c.x, c.y, c.radius, clBlack);
  }
}

}  // namespace
