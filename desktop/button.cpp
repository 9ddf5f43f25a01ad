#include "button.h"

#include <QPushButton>
#include <algorithm>
#include <vector>

TButton::TButton(TComponent* owner) : TWinControl(owner, new QPushButton) {
  // Outside a dialog a push button ignores Enter unless it is an auto-default one; as
  // such it clicks on every Enter press, auto-repeats included.
  Button()->setAutoDefault(true);
  Button()->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(Button(), &QPushButton::clicked, Button(), [this] {
    if (OnClick) OnClick(this);
  });
}

void TButton::SetParent(TWinControl* parent) {
  parent_ = parent;
  Button()->setParent(parent != nullptr ? parent->Widget() : nullptr);
  Button()->setVisible(parent != nullptr);
  SetTabOrder(tabOrder_);
}

int TButton::Left() const {
  return Button()->x();
}
int TButton::Top() const {
  return Button()->y();
}
int TButton::Width() const {
  return Button()->width();
}
int TButton::Height() const {
  return Button()->height();
}
void TButton::SetLeft(int left) {
  Button()->move(left, Top());
}
void TButton::SetTop(int top) {
  Button()->move(Left(), top);
}
void TButton::SetWidth(int width) {
  Button()->resize(width, Height());
}
void TButton::SetHeight(int height) {
  Button()->resize(Width(), height);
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
