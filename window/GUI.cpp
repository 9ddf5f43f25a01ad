// The main window's settings and its two handlers: the table made on creation, a random ball per
// click.
#include "GUI.h"

#include <cstdint>

#include "button_ball.h"
#include "image.h"
#include "timer.h"

TForm1* Form1 = nullptr;
tTisch* Tisch = nullptr;

// The window's settings. Positions and sizes are pixels, made for 96 pixels per inch: on a
// denser screen the form scales them, and the font, before FormCreate runs. The form's are
// its outer rectangle on the screen, the button's are in the form's client area. The table,
// made in FormCreate, keeps its pixels.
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
  random.Randomize();
  const ButtonBall b = DrawButtonBall([this](std::int32_t n) { return random.Random(n); });
  Tisch->NeuerKreis(b.x, b.y, b.radius, b.vx, b.vy, b.farbe);
}
