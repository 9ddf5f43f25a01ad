// The form on Qt: a top-level widget with the form's settings, its frame and its closing.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "device_pixels.h"
#include "face.h"
#include "form.h"
#include "screen_density.h"
#include "widgets.h"

namespace {

QRect DeviceRect(const QRect& logical, double ratio) {
  return QRect(ToDevice(logical.x(), ratio), ToDevice(logical.y(), ratio),
               ToDevice(logical.width(), ratio), ToDevice(logical.height(), ratio));
}

// A system colour from the application's palette, the others as they stand.
QColor ToQColor(TColor color) {
  if (!SystemColourEntry(color)) return QColor::fromRgb(ToPixel(color));
  const QPalette palette = QGuiApplication::palette();
  if (color == clBtnFace) return palette.color(QPalette::Button);
  if (color == clWindowText) return palette.color(QPalette::WindowText);
  return palette.color(QPalette::Window);
}

class Window : public QWidget {
 public:
  explicit Window(TForm& form) : form_(form) {
    setAttribute(Qt::WA_QuitOnClose, false);  // the application decides when to quit
    setAutoFillBackground(true);
  }

  // The outer size asked for, in logical pixels; the client area is smaller by the frame.
  QSize outer{640, 480};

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
    if (event->isAccepted() && form_.OnClosed) form_.OnClosed();
  }

 private:
  TForm& form_;
  bool framed_ = false;
};

class FormWidget : public FormPeer {
 public:
  explicit FormWidget(TForm& form) : form_(form), window_(new Window(form)) {
    QAccessible::installFactory(&Window::Accessible);  // Qt keeps one of each
  }
  ~FormWidget() override { delete window_; }

  QWidget* Widget() const { return window_; }

  void Changed() override {
    window_->setWindowTitle(QString::fromStdString(form_.Caption()));
    const TFont& font = form_.Font();
    QFont qfont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (!font.Name.empty() && QFontDatabase::hasFamily(QString::fromStdString(font.Name))) {
      qfont.setFamily(QString::fromStdString(font.Name));
    }
    qfont.setPixelSize(std::max(ToLogical(std::abs(font.Height), DeviceRatio(*window_)), 1));
    qfont.setBold(false);
    qfont.setItalic(false);
    qfont.setUnderline(false);
    qfont.setStrikeOut(false);
    window_->setFont(qfont);
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, ToQColor(form_.Color()));
    palette.setColor(QPalette::WindowText, ToQColor(font.Color));
    window_->setPalette(palette);
  }

  // A top-level widget's position is that of its frame.
  void Placed() override {
    const double ratio = DeviceRatio(*window_);
    const ScreenRect set = form_.Placement();
    window_->move(ToLogical(set.left, ratio), ToLogical(set.top, ratio));
    window_->outer = QSize(ToLogical(set.width, ratio), ToLogical(set.height, ratio));
    window_->FitOuterSize();
  }

  // Without a window manager the window is never activated unless it asks to be; the control
  // that TForm::Show then focuses has the focus at once, or when the window is activated.
  void Show() override {
    window_->show();
    window_->activateWindow();
  }

  void Close() override { window_->close(); }

  bool Visible() const override { return window_->isVisible(); }

  std::optional<ScreenRect> Outer() const override {
    const double ratio = DeviceRatio(*window_);
    const QRect frame = window_->frameGeometry();
    return ScreenRect{ToDevice(frame.x(), ratio), ToDevice(frame.y(), ratio),
                      ToDevice(frame.width(), ratio), ToDevice(frame.height(), ratio)};
  }

  double PixelsPerInch() const override { return StartPixelsPerInch(); }

  // The available geometry of the screen that holds the most of the rectangle, else of the
  // primary screen, in the screen's device pixels.
  std::optional<ScreenRect> WorkArea(const ScreenRect& outer) const override {
    const QScreen* chosen = QGuiApplication::primaryScreen();
    std::int64_t most = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
      const QRect shared =
          DeviceRect(screen->geometry(), screen->devicePixelRatio())
              .intersected(QRect(outer.left, outer.top, outer.width, outer.height));
      const std::int64_t area = std::int64_t{shared.width()} * shared.height();
      if (!shared.isEmpty() && area > most) {
        most = area;
        chosen = screen;
      }
    }
    if (chosen == nullptr) return std::nullopt;
    const QRect work = DeviceRect(chosen->availableGeometry(), chosen->devicePixelRatio());
    return ScreenRect{work.x(), work.y(), work.width(), work.height()};
  }

  ScreenSize FrameSize() const override {
    const double ratio = DeviceRatio(*window_);
    const QSize frame = window_->Frame();
    return {ToDevice(frame.width(), ratio), ToDevice(frame.height(), ratio)};
  }

 private:
  TForm& form_;
  Window* window_ = nullptr;
};

}  // namespace

std::unique_ptr<FormPeer> MakePeer(TForm& form) {
  return std::make_unique<FormWidget>(form);
}

// Every window this face makes is a form's.
QWidget* Widget(const TWinControl& control) {
  return FacePeer<const FormWidget>(control.Peer()).Widget();
}
