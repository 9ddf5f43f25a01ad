#pragma once

#include "button.h"
#include "form.h"
#include "klassen.h"
#include "random.h"

// The main window: the table on the left, one button at the top right that adds a ball.
class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* owner);
  ~TForm1() override;

  TButton* Button2 = nullptr;  // "Ball dazu"
  // The button's balls, reseeded from its clock on every click.
  RandomSource random;

  // Makes the table on this window and starts its timer.
  void FormCreate(TObject* Sender);
  // Adds one ball of random position, radius, colour and velocity.
  void Button2Click(TObject* Sender);
};

extern TForm1* Form1;  // the main window
extern tTisch* Tisch;  // the table, from FormCreate on
