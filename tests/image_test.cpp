// The image control: its bitmap made on first use, white, and what a paint shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include "bare_window.h"
#include "image.h"
#include "widgets.h"

namespace {

class Image : public testing::Test {
 protected:
  Image() {
    Widget(window)->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
    Widget(window)->setPalette(palette);
    image->SetParent(&window);
    image->SetLeft(10);
    image->SetTop(20);
    image->SetWidth(50);
    image->SetHeight(40);
    Widget(window)->show();
  }
  // What the window shows at (x, y) of its client area.
  QRgb Shown(int x, int y) { return Widget(window)->grab().toImage().pixel(x, y); }

  BareWindow window;
  TImage* image = new TImage(&window);  // owned by the window
};

TEST_F(Image, ShowsTheParentsBackgroundUntilTheCanvasIsFirstAskedFor) {
  EXPECT_FALSE(image->HasPicture());
  EXPECT_EQ(Shown(30, 40), qRgb(0x12, 0x34, 0x56));
  TCanvas* canvas = image->Canvas();
  EXPECT_TRUE(image->HasPicture());
  EXPECT_EQ(canvas->Width(), 50);
  EXPECT_EQ(canvas->Height(), 40);
  EXPECT_EQ(image->Canvas(), canvas);
  EXPECT_EQ(Shown(10, 20), qRgb(255, 255, 255));
  EXPECT_EQ(Shown(59, 59), qRgb(255, 255, 255));
  EXPECT_EQ(Shown(60, 59), qRgb(0x12, 0x34, 0x56));
  EXPECT_EQ(Shown(9, 20), qRgb(0x12, 0x34, 0x56));
}

TEST_F(Image, ShowsWhatIsDrawnAtItsPlaceOnTheParent) {
  TCanvas* canvas = image->Canvas();
  canvas->Pen.Color = canvas->Brush.Color = clRed;
  canvas->Ellipse(0, 0, 10, 10);
  EXPECT_EQ(Shown(15, 25), qRgb(255, 0, 0));
  EXPECT_EQ(Shown(35, 45), qRgb(255, 255, 255));
}

TEST_F(Image, DrawingMarksTheControlForOneRepaintButColoursDoNot) {
  TCanvas* canvas = image->Canvas();
  QApplication::processEvents();
  const long before = PaintCount(*image);
  canvas->Pen.Color = canvas->Brush.Color = clBlue;
  QApplication::processEvents();
  EXPECT_EQ(PaintCount(*image), before);
  for (int i = 0; i < 100; ++i)
    canvas->Ellipse(i % 40, 0, i % 40 + 8, 8);
  QApplication::processEvents();
  EXPECT_EQ(PaintCount(*image), before + 1);
}

TEST_F(Image, EmptiedPictureKeepsItsCanvasUsable) {
  TCanvas* canvas = image->Canvas();
  image->ClearPicture();
  EXPECT_FALSE(image->HasPicture());
  canvas->Ellipse(0, 0, 10, 10);  // draws into nothing
  EXPECT_EQ(Shown(15, 25), qRgb(0x12, 0x34, 0x56));
  EXPECT_EQ(image->Canvas(), canvas);
  EXPECT_EQ(Shown(15, 25), qRgb(255, 255, 255));
}

}  // namespace
