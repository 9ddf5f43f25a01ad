// The push button on Qt: its place, size, caption and clicks by mouse and keyboard.
#include "button.h"

#include <QPushButton>
#include <cstdint>
#include <vector>

#include "device_pixels.h"
#include "face.h"
#include "widgets.h"
#include "wincontrol.h"

namespace {

class ButtonWidget : public ButtonPeer {
 public:
  explicit ButtonWidget(TButton& button) : button_(button) {
    // Outside a dialog a push button ignores Enter unless it is an auto-default one; as
    // such it clicks on every Enter press, auto-repeats included.
    widget_->setAutoDefault(true);
    widget_->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(widget_.get(), &QPushButton::clicked, widget_.get(),
                     [this] { button_.Click(); });
  }

  QPushButton* Widget() const { return widget_.get(); }

  void Changed() override {
    QWidget* const parent = button_.Parent() != nullptr ? ::Widget(*button_.Parent()) : nullptr;
    if (widget_->parentWidget() != parent) widget_->setParent(parent);
    Place();  // the parent's window may have another ratio
    widget_->setVisible(parent != nullptr);
    widget_->setText(QString::fromStdString(button_.Caption()));
    if (button_.Parent() != nullptr) SetTabOrder(*button_.Parent());
  }

  void Focus() override { widget_->setFocus(Qt::ActiveWindowFocusReason); }

 private:
  // Puts the widget where the device pixels say.
  void Place() {
    const double ratio = DeviceRatio(*widget_);
    const int left = ToLogical(button_.Left(), ratio);
    const int top = ToLogical(button_.Top(), ratio);
    // The far edges rounded, so that neighbouring controls meet as their device pixels do.
    widget_->setGeometry(left, top,
                         ToLogical(std::int64_t{button_.Left()} + button_.Width(), ratio) - left,
                         ToLogical(std::int64_t{button_.Top()} + button_.Height(), ratio) - top);
  }

  // The window's focus chain is its tab order, a ring to Qt; which control comes first is
  // the core's to say (TWinControl::FocusFirstControl).
  static void SetTabOrder(const TWinControl& window) {
    const std::vector<TButton*> controls = window.TabOrderList();
    for (std::size_t i = 1; i < controls.size(); ++i)
      QWidget::setTabOrder(::Widget(*controls[i - 1]), ::Widget(*controls[i]));
  }

  TButton& button_;
  std::unique_ptr<QPushButton> widget_ = std::make_unique<QPushButton>();
};

}  // namespace

std::unique_ptr<ButtonPeer> MakePeer(TButton& button) {
  return std::make_unique<ButtonWidget>(button);
}

QWidget* Widget(const TButton& button) {
  return FacePeer<const ButtonWidget>(button.Peer()).Widget();
}
