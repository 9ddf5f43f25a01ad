#include "form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>
#include <cstdlib>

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

  // The outer size asked for; the client area is smaller by the frame.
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
  window_->resize(window_->outer);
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
  qfont.setPixelSize(std::abs(font.Height));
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
  return window_->frameGeometry().x();
}
int TForm::Top() const {
  return window_->frameGeometry().y();
}
int TForm::Width() const {
  return window_->frameGeometry().width();
}
int TForm::Height() const {
  return window_->frameGeometry().height();
}

// A top-level widget's position is that of its frame.
void TForm::SetLeft(int left) {
  window_->move(left, Top());
}
void TForm::SetTop(int top) {
  window_->move(Left(), top);
}

void TForm::SetWidth(int width) {
  window_->outer.setWidth(width);
  window_->FitOuterSize();
}

void TForm::SetHeight(int height) {
  window_->outer.setHeight(height);
  window_->FitOuterSize();
}

void TForm::AfterConstruction() {
  if (OnCreate) OnCreate(this);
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
