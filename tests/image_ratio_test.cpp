// The image control on a screen of another pixel ratio: each bitmap pixel one device pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include "bare_window.h"
#include "device_pixels.h"
#include "image.h"
#include "widgets.h"

// Run with QT_SCALE_FACTOR set, so that every logical pixel is several device pixels, or a
// fraction more than one, as on a Wayland desktop at 200 % or 150 %.
namespace {

constexpr QRgb kBackground = qRgb(0x12, 0x34, 0x56);

TEST(ImageOnADenserScreen, EachBitmapPixelIsOneDevicePixelAtTheDevicePlace) {
  BareWindow window;
  Widget(window)->setAutoFillBackground(true);
  QPalette palette;
  palette.setColor(QPalette::Window, kBackground);
  Widget(window)->setPalette(palette);
  TImage* image = new TImage(&window);  // owned by the window
  image->SetParent(&window);
  // A place inside a logical pixel: left at a ratio of 2, top at 1.5.
  image->SetLeft(17);
  image->SetTop(10);
  image->SetWidth(71);
  image->SetHeight(45);
  TCanvas* canvas = image->Canvas();
  canvas->Pen.Color = canvas->Brush.Color = clRed;
  canvas->Ellipse(3, 4, 40, 37);
  canvas->Pen.Color = canvas->Brush.Color = clBlue;
  canvas->Ellipse(50, 20, 60, 30);
  Widget(window)->show();
  QApplication::processEvents();

  // The ratio the run asks for, or this would test no more than the image test does.
  const double ratio = DeviceRatio(*Widget(window));
  const double asked = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
  ASSERT_GT(asked, 1) << "QT_SCALE_FACTOR is not set above 1";
  ASSERT_DOUBLE_EQ(ratio, asked);
  const QImage shown = Widget(window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.width(), ToDevice(Widget(window)->width(), ratio));
  long wrong = 0;
  for (int y = 8; y < 10 + 45 + 2; ++y) {
    for (int x = 15; x < 17 + 71 + 2; ++x) {
      const bool inside = x >= 17 && x < 17 + 71 && y >= 10 && y < 10 + 45;
      const QRgb want =
          inside ? QColor::fromRgb(ToPixel(canvas->Pixels(x - 17, y - 10))).rgb() : kBackground;
      wrong += (shown.pixel(x, y) & 0xFFFFFFu) != (want & 0xFFFFFFu);
    }
  }
  EXPECT_EQ(wrong, 0) << "at ratio " << ratio;
}

}  // namespace
