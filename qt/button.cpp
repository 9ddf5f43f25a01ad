// The push button on Qt: its place, size, caption and clicks by mouse and keyboard.
#include "button.h"

#include <QPushButton>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "screen.h"

TButton::TButton(TComponent* owner) : TWinControl(owner, new QPushButton) {
  // Outside a dialog a push button ignores Enter unless it is an auto-default one; as
  // such it clicks on every Enter press, auto-repeats included.
  Button()->setAutoDefault(true);
  Button()->setFocusPolicy(Qt::StrongFocus);
  Place();
  QObject::connect(Button(), &QPushButton::clicked, Button(), [this] {
    if (OnClick) OnClick(this);
  });
}

void TButton::SetParent(TWinControl* parent) {
  parent_ = parent;
  Button()->setParent(parent != nullptr ? parent->Widget() : nullptr);
  Place();  // the parent's window may have another ratio
  Button()->setVisible(parent != nullptr);
  SetTabOrder(tabOrder_);
}

void TButton::SetLeft(int left) {
  left_ = left;
  Place();
}
void TButton::SetTop(int top) {
  top_ = top;
  Place();
}
void TButton::SetWidth(int width) {
  width_ = width;
  Place();
}
void TButton::SetHeight(int height) {
  height_ = height;
  Place();
}

void TButton::ChangeScale(double pixelsPerInch) {
  left_ = ScaleSetting(left_, pixelsPerInch);
  top_ = ScaleSetting(top_, pixelsPerInch);
  width_ = ScaleSetting(width_, pixelsPerInch);
  height_ = ScaleSetting(height_, pixelsPerInch);
  Place();
}

void TButton::Place() {
  const double ratio = DeviceRatio(*Button());
  const int left = ToLogical(left_, ratio);
  const int top = ToLogical(top_, ratio);
  // The far edges rounded, so that neighbouring controls meet as their device pixels do.
  Button()->setGeometry(left, top, ToLogical(std::int64_t{left_} + width_, ratio) - left,
                        ToLogical(std::int64_t{top_} + height_, ratio) - top);
}

std::string TButton::Caption() const {
  return Button()->text().toStdString();
}
void TButton::SetCaption(const std::string& caption) {
  Button()->setText(QString::fromStdString(caption));
}

void TButton::SetTabOrder(int order) {
  tabOrder_ = std::max(order, 0);
  if (parent_ == nullptr) return;
  // The parent's focus chain is its tab order: take this button out and put it back at
  // its place among the parent's other focusable children.
  QWidget* const self = Button();
  QWidget* const window = parent_->Widget();
  std::vector<QWidget*> chain;
  for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
    if (w != self && w->parentWidget() == window && (w->focusPolicy() & Qt::TabFocus)) {
      chain.push_back(w);
    }
  }
  const auto place = static_cast<std::size_t>(tabOrder_);
  chain.insert(chain.begin() + static_cast<std::ptrdiff_t>(std::min(place, chain.size())), self);
  for (std::size_t i = 1; i < chain.size(); ++i)
    QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TButton::Click() {
  Button()->click();
}

QPushButton* TButton::Button() const {
  return static_cast<QPushButton*>(Widget());
}
