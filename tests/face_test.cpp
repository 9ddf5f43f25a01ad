// What the core decides for every face: the tab order and the focus on showing, how a colour
// is read, and the checked way from a control to its face's peer.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "button.h"
#include "canvas.h"
#include "face.h"
#include "form.h"
#include "headless.h"

namespace {

TEST(TabOrder, ButtonsOnTheWindowByTabOrderThenByAgeAndTheFirstTakesTheFocusOnShow) {
  std::ostringstream shown;
  headless::Platform platform;
  platform.output = &shown;
  headless::Use(std::move(platform));
  {
    TForm window(nullptr);
    TForm other(nullptr);
    const auto make = [&](const char* caption, int order, TWinControl* parent) {
      auto* button = new TButton(&window);
      button->SetCaption(caption);
      button->SetTabOrder(order);
      button->SetParent(parent);
      return button;
    };
    TButton* c = make("c", 2, &window);
    TButton* a = make("a", 0, &window);
    TButton* b1 = make("b1", 1, &window);
    make("elsewhere", 0, &other);
    make("nowhere", 0, nullptr);
    TButton* b2 = make("b2", 1, &window);
    EXPECT_EQ(window.TabOrderList(), (std::vector<TButton*>{a, b1, b2, c}));

    c->SetTabOrder(-5);  // read as 0; made before a, so first
    b2->SetTabOrder(0);
    EXPECT_EQ(window.TabOrderList(), (std::vector<TButton*>{c, a, b2, b1}));

    window.Show();
    EXPECT_EQ(shown.str(), "show \"\"\nfocus \"c\"\n");
  }
  headless::Use({});
}

TEST(Colour, SystemColoursNameAPaletteEntryTheOthersArePlain) {
  const struct {
    TColor color;
    std::optional<int> entry;
    TColor plain;
  } cases[] = {
      {clBtnFace, 15, 0x00000F},
      {clWindowText, 8, 0x000008},
      {0xFF0000FF, 0xFF, 0x0000FF},
      {clRed, std::nullopt, clRed},
      {clWhite, std::nullopt, clWhite},
      {0x01FF0000, std::nullopt, clBlue},  // a top byte that is not 0xFF is left out
      {0xFE00000F, std::nullopt, 0x00000F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.color);
    EXPECT_EQ(SystemColourEntry(c.color), c.entry);
    EXPECT_EQ(PlainColour(c.color), c.plain);
  }
}

class OurButton : public ButtonPeer {
 public:
  void Changed() override {}
  void Focus() override {}
};
class TheirButton : public ButtonPeer {
 public:
  void Changed() override {}
  void Focus() override {}
};

TEST(FacePeerDeathTest, APeerOfAnotherClassEndsTheProgramWithAMessage) {
  OurButton ours;
  ButtonPeer& peer = ours;
  EXPECT_EQ(&FacePeer<OurButton>(peer), &ours);
#if GTEST_HAS_DEATH_TEST
  EXPECT_DEATH(FacePeer<TheirButton>(peer), "not of the face's class .*TheirButton");
#else
  // Where no test can watch a program stop (WebAssembly starts no child process), it shows as
  // skipped, not passed.
  GTEST_SKIP() << "no death tests on this platform";
#endif
}

}  // namespace
