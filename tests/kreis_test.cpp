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

TEST(Kreis, CreateStoresItsArgumentsAndDrawsNothing) {
  TCanvas canvas = WhiteCanvas();
  const Tkreis k(12, 34, 5, clGreen, &canvas);
  EXPECT_EQ(k.x, 12);
  EXPECT_EQ(k.y, 34);
  EXPECT_EQ(k.radius, 5);
  EXPECT_EQ(k.farbe, clGreen);
  EXPECT_EQ(k.canvas, &canvas);
  EXPECT_EQ(k.nr, 0);
  EXPECT_EQ(k.vx, 0);
  EXPECT_EQ(k.vy, 0);
  EXPECT_EQ(CountPixels(canvas, clWhite), 60 * 40);
}

TEST(Kreis, SetzeGeschwindigkeitStoresBothComponentsInOrder) {
  TCanvas canvas = WhiteCanvas();
  Tkreis k(1, 2, 3, clRed, &canvas);
  k.SetzeGeschwindigkeit(-3, 1);
  EXPECT_EQ(k.vx, -3);
  EXPECT_EQ(k.vy, 1);
  EXPECT_EQ(k.x, 1);
  EXPECT_EQ(k.y, 2);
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
  EXPECT_EQ(canvas.Pixels(20, 9), clBlue);
  EXPECT_EQ(canvas.Pixels(20, 8), clWhite);
  const int covered = CountPixels(canvas, clBlue);
  EXPECT_GT(covered, 100);
  k.Zeichnen();  // again in place: nothing changes
  EXPECT_EQ(CountPixels(canvas, clBlue), covered);
}

TEST(Kreis, DiscOverAnEdgeIsCutOff) {
  struct Case {
    int x, y, radius;
  };
  for (const Case c : {Case{2, 20, 10}, Case{58, 20, 10}, Case{30, 1, 10}, Case{30, 39, 10},
                       Case{0, 0, 10}, Case{-9, 20, 10}, Case{-10, 20, 10}}) {
    TCanvas canvas = WhiteCanvas();
    Tkreis k(c.x, c.y, c.radius, clBlack, &canvas);
    k.Zeichnen();
    int want = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x)
        want += InEllipse(c.x - c.radius, c.y - c.radius, c.x + c.radius, c.y + c.radius, x, y);
    EXPECT_EQ(CountPixels(canvas, clBlack), want) << c.x << "," << c.y;
  }
}

}  // namespace
