// The image control: its bitmap made on first use, and painted by copying it.
#include "image.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <cstdint>

#include "screen.h"
#include "wincontrol.h"

class TImage::Widget : public QWidget {
 public:
  // No background of its own: where the control shows no bitmap, the parent's shows.
  explicit Widget(const TImage& image) : image_(image) {}

  // Coalesces the many drawing calls of one tick or click into one repaint.
  void MarkChanged() {
    if (!updatePending_) {
      updatePending_ = true;
      update();
    }
  }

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
    covers_ = offset_.isNull() && logical.width() * ratio_ == width &&
              logical.height() * ratio_ == height;
    setGeometry(logical);
  }

  // Whether the bitmap fills the whole widget, so that nothing beneath need be painted.
  bool Covers() const { return covers_; }

  long paintCount = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    updatePending_ = false;
    ++paintCount;
    const TCanvas& canvas = image_.canvas_;
    if (!image_.hasPicture_ || canvas.Width() == 0) return;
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
  const TImage& image_;
  bool updatePending_ = false;
  double ratio_ = 1;
  QPointF offset_;
  bool covers_ = true;
};

TImage::TImage(TComponent* owner) : TComponent(owner), widget_(std::make_unique<Widget>(*this)) {
  Place();
  canvas_.OnRepaint = [this] { widget_->MarkChanged(); };
}

TImage::~TImage() = default;

void TImage::SetParent(TWinControl* parent) {
  parent_ = parent;
  widget_->setParent(parent != nullptr ? parent->Widget() : nullptr);
  Place();
  widget_->setVisible(visible_ && parent != nullptr);
}

void TImage::SetLeft(int left) {
  left_ = left;
  Place();
}

void TImage::SetTop(int top) {
  top_ = top;
  Place();
}

void TImage::SetWidth(int width) {
  width_ = width;
  Place();
}

void TImage::SetHeight(int height) {
  height_ = height;
  Place();
}

void TImage::ClearPicture() {
  hasPicture_ = false;
  canvas_.SetSize(0, 0);
  widget_->setAttribute(Qt::WA_OpaquePaintEvent, false);
  widget_->update();
}

void TImage::SetEnabled(bool enabled) {
  enabled_ = enabled;
  widget_->setEnabled(enabled);
}

void TImage::SetVisible(bool visible) {
  visible_ = visible;
  widget_->setVisible(visible_ && parent_ != nullptr);
}

TCanvas* TImage::Canvas() {
  if (!hasPicture_) {
    hasPicture_ = true;
    canvas_.SetSize(width_, height_);
    widget_->setAttribute(Qt::WA_OpaquePaintEvent, widget_->Covers());
    widget_->update();
  }
  return &canvas_;
}

void TImage::Place() {
  widget_->Place(left_, top_, width_, height_);
  if (hasPicture_) widget_->setAttribute(Qt::WA_OpaquePaintEvent, widget_->Covers());
}

long TImage::PaintCount() const {
  return widget_->paintCount;
}
