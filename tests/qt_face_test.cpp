// What the Qt face makes of the core's rules: the focus chain in tab order, the focus on
// showing, and a form's colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <vector>

#include "bare_window.h"
#include "button.h"
#include "widgets.h"

namespace {

// The window's buttons in the order Tab visits them from `first` on; Qt's chain is a ring.
std::vector<QWidget*> TabFrom(QWidget* first) {
  std::vector<QWidget*> visited{first};
  for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
    if (w->parentWidget() == first->parentWidget() && (w->focusPolicy() & Qt::TabFocus))
      visited.push_back(w);
  }
  return visited;
}

TEST(QtFace, TheFocusChainIsTheTabOrderAndTheFirstHasTheFocusOnShow) {
  BareWindow window;
  const auto make = [&](int order) {
    auto* button = new TButton(&window);
    button->SetTabOrder(order);
    button->SetParent(&window);
    return button;
  };
  TButton* c = make(2);
  TButton* a = make(0);
  TButton* b = make(1);
  EXPECT_EQ(TabFrom(Widget(*a)), (std::vector<QWidget*>{Widget(*a), Widget(*b), Widget(*c)}));
  c->SetTabOrder(0);  // made before a
  a->SetTabOrder(2);
  EXPECT_EQ(TabFrom(Widget(*c)), (std::vector<QWidget*>{Widget(*c), Widget(*b), Widget(*a)}));
  window.Show();
  EXPECT_EQ(Widget(window)->focusWidget(), Widget(*c));
}

TEST(QtFace, SystemColoursComeFromThePaletteOthersAreTheirRedGreenAndBlue) {
  const QPalette desktop = QApplication::palette();
  const struct {
    TColor color;
    QColor shown;
  } cases[] = {
      {clBtnFace, desktop.color(QPalette::Button)},
      {clWindowText, desktop.color(QPalette::WindowText)},
      {0x563412, QColor(0x12, 0x34, 0x56)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.color);
    BareWindow window;
    window.SetColor(c.color);
    window.SetFont({.Name = "", .Height = -11, .Color = c.color});
    EXPECT_EQ(Widget(window)->palette().color(QPalette::Window), c.shown);
    EXPECT_EQ(Widget(window)->palette().color(QPalette::WindowText), c.shown);
  }
}

}  // namespace
