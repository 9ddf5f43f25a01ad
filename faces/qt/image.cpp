// The image control on Qt: a widget that paints the control's bitmap by copying it.
#include "image.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <cstdint>

#include "device_pixels.h"
#include "face.h"
#include "widgets.h"

namespace {

class ImageWidget : public QWidget, public ImagePeer {
 public:
  // No background of its own: where the control shows no bitmap, the parent's shows.
  explicit ImageWidget(const TImage& image) : image_(image) {}

  void Changed() override {
    QWidget* const parent = image_.Parent() != nullptr ? Widget(*image_.Parent()) : nullptr;
    if (parentWidget() != parent) setParent(parent);
    Place(image_.Left(), image_.Top(), image_.Width(), image_.Height());
    setAttribute(Qt::WA_OpaquePaintEvent, image_.HasPicture() && covers_);
    setEnabled(image_.Enabled());
    setVisible(image_.Visible() && parent != nullptr);
    update();
  }

  // The first drawing of a tick or a click since the last paint.
  void Repaint() override { update(); }

  long paintCount = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    Painted();
    ++paintCount;
    const TCanvas& canvas = image_.Bitmap();
    if (!image_.HasPicture() || canvas.Width() == 0) return;
    QImage bitmap(reinterpret_cast<const uchar*>(canvas.Bits()), canvas.Width(), canvas.Height(),
                  canvas.Width() * 4, QImage::Format_RGB32);
    QPainter painter(this);
    if (ratio_ == 1) {
      painter.drawImage(event->rect(), bitmap, event->rect());
    } else {
      // One bitmap pixel to one device pixel; the painter clips to what needs painting.
      bitmap.setDevicePixelRatio(ratio_);
      painter.drawImage(offset_, bitmap);
    }
  }

 private:
  // Covers the device rectangle with whole logical pixels; where a logical pixel is several
  // device pixels and the rectangle does not start on one, the bitmap is drawn that far in.
  void Place(int left, int top, int width, int height) {
    ratio_ = DeviceRatio(*this);
    // In 64 bits, since a far edge need not fit 32; lround converts without overflow.
    const auto below = [this](std::int64_t device) {
      return static_cast<int>(std::lround(std::floor(static_cast<double>(device) / ratio_)));
    };
    const auto above = [this](std::int64_t device) {
      return static_cast<int>(std::lround(std::ceil(static_cast<double>(device) / ratio_)));
    };
    const QRect logical(
        QPoint(below(left), below(top)),
        QPoint(above(std::int64_t{left} + width) - 1, above(std::int64_t{top} + height) - 1));
    offset_ = QPointF(left / ratio_ - logical.x(), top / ratio_ - logical.y());
    // Whether the bitmap fills the whole widget, so that nothing beneath need be painted.
    covers_ = offset_.isNull() && logical.width() * ratio_ == width &&
              logical.height() * ratio_ == height;
    setGeometry(logical);
  }

  const TImage& image_;
  double ratio_ = 1;
  QPointF offset_;
  bool covers_ = true;
};

}  // namespace

std::unique_ptr<ImagePeer> MakePeer(TImage& image) {
  return std::make_unique<ImageWidget>(image);
}

QWidget* Widget(const TImage& image) {
  return &FacePeer<ImageWidget>(image.Peer());
}

long PaintCount(const TImage& image) {
  return FacePeer<ImageWidget>(image.Peer()).paintCount;
}
