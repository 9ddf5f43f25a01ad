#include "image.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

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

  long paintCount = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    updatePending_ = false;
    ++paintCount;
    const TCanvas& canvas = image_.canvas_;
    if (!image_.hasPicture_ || canvas.Width() == 0) return;
    const QImage bitmap(reinterpret_cast<const uchar*>(canvas.Bits()), canvas.Width(),
                        canvas.Height(), canvas.Width() * 4, QImage::Format_RGB32);
    QPainter painter(this);
    painter.drawImage(event->rect(), bitmap, event->rect());
  }

 private:
  const TImage& image_;
  bool updatePending_ = false;
};

TImage::TImage(TComponent* owner) : TComponent(owner), widget_(std::make_unique<Widget>(*this)) {
  widget_->setGeometry(left_, top_, width_, height_);
  canvas_.OnRepaint = [this] { widget_->MarkChanged(); };
}

TImage::~TImage() = default;

void TImage::SetParent(TWinControl* parent) {
  parent_ = parent;
  widget_->setParent(parent != nullptr ? parent->Widget() : nullptr);
  widget_->setGeometry(left_, top_, width_, height_);
  widget_->setVisible(visible_ && parent != nullptr);
}

void TImage::SetLeft(int left) {
  left_ = left;
  widget_->move(left_, top_);
}

void TImage::SetTop(int top) {
  top_ = top;
  widget_->move(left_, top_);
}

void TImage::SetWidth(int width) {
  width_ = width;
  widget_->resize(width_, height_);
}

void TImage::SetHeight(int height) {
  height_ = height;
  widget_->resize(width_, height_);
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
    widget_->setAttribute(Qt::WA_OpaquePaintEvent);
    widget_->update();
  }
  return &canvas_;
}

long TImage::PaintCount() const {
  return widget_->paintCount;
}
