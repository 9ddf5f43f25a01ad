// The main window on Qt: its settings, its create handler and its closing.
#include "form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "screen.h"

namespace {

// System colours carry 0xFF in their top byte and a palette entry in their low byte.
QColor ToQColor(TColor color) {
  if (color >> 24 == 0xFF) {
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
      case clBtnFace:
        return palette.color(QPalette::Button);
      case clWindowText:
        return palette.color(QPalette::WindowText);
      default:
        return palette.color(QPalette::Window);
    }
  }
  return QColor::fromRgb(ToPixel(color));
}

}  // namespace

class TForm::Window : public QWidget {
 public:
  Window() {
    setAttribute(Qt::WA_QuitOnClose, false);  // the application decides when to quit
    setAutoFillBackground(true);
  }

  // The outer size asked for, in logical pixels; the client area is smaller by the frame.
  QSize outer{640, 480};
  std::function<void()> closed;

  // Frame size: zero until a window manager has framed the window.
  QSize Frame() const { return frameGeometry().size() - size(); }

  void FitOuterSize() { resize(outer - Frame()); }

  // To assistive technology a form is a top-level window (a frame), as other programs' main
  // windows are; Qt would show a plain widget as a mere filler, not as a window.
  static QAccessibleInterface* Accessible(const QString& /*className*/, QObject* object) {
    auto* const window = dynamic_cast<Window*>(object);
    return window != nullptr ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
  }

 protected:
  bool event(QEvent* event) override {
    const bool handled = QWidget::event(event);
    // The frame is known only once the window manager has put one round the window, which
    // shows as a move of the client, or at once on platforms that know their frames: then
    // the client shrinks to keep the outer size.
    const QEvent::Type type = event->type();
    if (!framed_ && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) &&
        isVisible() && !Frame().isNull()) {
      framed_ = true;
      FitOuterSize();
    }
    return handled;
  }

  void closeEvent(QCloseEvent* event) override {
    QWidget::closeEvent(event);
    if (event->isAccepted() && closed) closed();
  }

 private:
  bool framed_ = false;
};

TForm::TForm(TComponent* owner)
    : TWinControl(owner, new Window), window_(static_cast<Window*>(Widget())) {
  QAccessible::installFactory(&Window::Accessible);  // Qt keeps one of each
  FitOuterSize();
  SetColor(color_);
  window_->closed = [this] {
    if (OnClosed) OnClosed();
  };
}

TForm::~TForm() = default;

std::string TForm::Caption() const {
  return window_->windowTitle().toStdString();
}
void TForm::SetCaption(const std::string& caption) {
  window_->setWindowTitle(QString::fromStdString(caption));
}

void TForm::SetColor(TColor color) {
  color_ = color;
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  window_->setPalette(palette);
}

void TForm::SetFont(const TFont& font) {
  font_ = font;
  QFont qfont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  if (QFontDatabase::hasFamily(QString::fromStdString(font.Name))) {
    qfont.setFamily(QString::fromStdString(font.Name));
  }
  qfont.setPixelSize(std::max(ToLogical(std::abs(font.Height), DeviceRatio(*window_)), 1));
  qfont.setBold(false);
  qfont.setItalic(false);
  qfont.setUnderline(false);
  qfont.setStrikeOut(false);
  window_->setFont(qfont);
  QPalette palette = window_->palette();
  palette.setColor(QPalette::WindowText, ToQColor(font.Color));
  window_->setPalette(palette);
}

int TForm::Left() const {
  return ToDevice(window_->frameGeometry().x(), DeviceRatio(*window_));
}
int TForm::Top() const {
  return ToDevice(window_->frameGeometry().y(), DeviceRatio(*window_));
}
int TForm::Width() const {
  return ToDevice(window_->frameGeometry().width(), DeviceRatio(*window_));
}
int TForm::Height() const {
  return ToDevice(window_->frameGeometry().height(), DeviceRatio(*window_));
}

// A top-level widget's position is that of its frame.
void TForm::SetLeft(int left) {
  left_ = left;
  window_->move(ToLogical(left_, DeviceRatio(*window_)), window_->frameGeometry().y());
}
void TForm::SetTop(int top) {
  top_ = top;
  window_->move(window_->frameGeometry().x(), ToLogical(top_, DeviceRatio(*window_)));
}

void TForm::SetWidth(int width) {
  width_ = width;
  FitOuterSize();
}

void TForm::SetHeight(int height) {
  height_ = height;
  FitOuterSize();
}

void TForm::FitOuterSize() {
  const double ratio = DeviceRatio(*window_);
  window_->outer = QSize(ToLogical(width_, ratio), ToLogical(height_, ratio));
  window_->FitOuterSize();
}

void TForm::AfterConstruction() {
  ChangeScale(Screen().PixelsPerInch());
  if (OnCreate) OnCreate(this);
}

void TForm::ChangeScale(double pixelsPerInch) {
  if (pixelsPerInch == kDesignPixelsPerInch) return;  // every pixel as set
  SetLeft(ScaleSetting(left_, pixelsPerInch));
  SetTop(ScaleSetting(top_, pixelsPerInch));
  width_ = ScaleSetting(width_, pixelsPerInch);
  height_ = ScaleSetting(height_, pixelsPerInch);
  FitOuterSize();
  TFont font = font_;
  font.Height = ScaleSetting(font.Height, pixelsPerInch);
  SetFont(font);
  for (TComponent* component : Components()) {
    if (auto* control = dynamic_cast<TWinControl*>(component)) control->ChangeScale(pixelsPerInch);
  }
}

void TForm::Show() {
  window_->show();
  // Without a window manager the window is never activated and nothing would have the
  // focus: give it to the first control in tab order now, and ask for activation.
  if (window_->focusWidget() == nullptr) {
    for (QWidget* w = window_->nextInFocusChain(); w != window_; w = w->nextInFocusChain()) {
      if (w->isVisibleTo(window_) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
        w->setFocus(Qt::ActiveWindowFocusReason);
        break;
      }
    }
  }
  window_->activateWindow();
}

void TForm::Close() {
  window_->close();
}

bool TForm::Visible() const {
  return window_->isVisible();
}
