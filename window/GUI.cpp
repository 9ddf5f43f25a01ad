#include "GUI.h"

#include <array>
#include <cstdint>

#include "desktop/image.h"
#include "desktop/random.h"
#include "desktop/timer.h"

TForm1* Form1 = nullptr;
tTisch* Tisch = nullptr;

namespace {

// Colour of a new ball by its drawn index.
constexpr std::array<TColor, 4> kFarben = {clRed, clBlue, clGreen, clBlack};

}  // namespace

// The window's settings. Positions and sizes are pixels, made for 96 pixels per inch and
// never scaled; the form's are its outer rectangle on the screen, the button's are in the
// form's client area.
TForm1::TForm1(TComponent* owner) : TForm(owner) {
  SetLeft(340);
  SetTop(141);
  SetWidth(877);
  SetHeight(675);
  SetCaption("Form1");
  SetColor(clBtnFace);
  SetFont({.Name = "Tahoma", .Height = -11, .Color = clWindowText});
  OnCreate = [this](TObject* sender) { FormCreate(sender); };

  Button2 = new TButton(this);
  Button2->SetParent(this);
  Button2->SetLeft(760);
  Button2->SetTop(16);
  Button2->SetWidth(89);
  Button2->SetHeight(25);
  Button2->SetCaption("Ball dazu");
  Button2->SetTabOrder(0);
  Button2->OnClick = [this](TObject* sender) { Button2Click(sender); };
}

TForm1::~TForm1() {
  // The table ends with the program, which is now: it goes, timer and balls with it, while
  // the surface that its balls draw on still exists.
  if (Tisch != nullptr && Tisch->bild->Owner() == this) {
    delete Tisch;
    Tisch = nullptr;
  }
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate(TObject* /*Sender*/) {
  Tisch = new tTisch(16, 16, 700, 500, Form1);
  Tisch->timer->SetEnabled(true);
}

void TForm1::Button2Click(TObject* /*Sender*/) {
  Randomize();
  const std::int32_t vx = Random(5) - 3;
  const std::int32_t vy = Random(5) - 3;
  const std::int32_t farbe = Random(4);
  const std::int32_t x = Random(500) + 30;
  const std::int32_t y = Random(300) + 30;
  const std::int32_t radius = Random(20) + 20;
  Tisch->NeuerKreis(x, y, radius, vx, vy, kFarben[static_cast<std::size_t>(farbe)]);
}
