// The top-level window: its settings, their scaling to the screen, and its create handler.
#include "form.h"

#include "control.h"
#include "density.h"

TForm::TForm(TComponent* owner) : TWinControl(owner), peer_(MakePeer(*this)) {
  peer_->Resized();
  peer_->Changed();
}

TForm::~TForm() {
  DestroyComponents();
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  peer_->Changed();
}

void TForm::SetColor(TColor color) {
  color_ = color;
  peer_->Changed();
}

void TForm::SetFont(const TFont& font) {
  font_ = font;
  peer_->Changed();
}

int TForm::Left() const {
  return peer_->Outer().value_or(Placement()).left;
}
int TForm::Top() const {
  return peer_->Outer().value_or(Placement()).top;
}
int TForm::Width() const {
  return peer_->Outer().value_or(Placement()).width;
}
int TForm::Height() const {
  return peer_->Outer().value_or(Placement()).height;
}

void TForm::SetLeft(int left) {
  left_ = left;
  peer_->Moved();
}
void TForm::SetTop(int top) {
  top_ = top;
  peer_->Moved();
}

void TForm::SetWidth(int width) {
  width_ = width;
  peer_->Resized();
}

void TForm::SetHeight(int height) {
  height_ = height;
  peer_->Resized();
}

void TForm::AfterConstruction(double pixelsPerInch) {
  ChangeScale(pixelsPerInch);
  if (OnCreate) OnCreate(this);
}

void TForm::ChangeScale(double pixelsPerInch) {
  if (pixelsPerInch == kDesignPixelsPerInch) return;  // every pixel as set
  left_ = ScaleSetting(left_, pixelsPerInch);
  top_ = ScaleSetting(top_, pixelsPerInch);
  peer_->Moved();
  width_ = ScaleSetting(width_, pixelsPerInch);
  height_ = ScaleSetting(height_, pixelsPerInch);
  peer_->Resized();
  font_.Height = ScaleSetting(font_.Height, pixelsPerInch);
  peer_->Changed();
  for (TComponent* component : Components()) {
    if (auto* control = dynamic_cast<TControl*>(component)) control->ChangeScale(pixelsPerInch);
  }
}

void TForm::Show() {
  peer_->Show();
  FocusFirstControl();
}

void TForm::Close() {
  peer_->Close();
}

bool TForm::Visible() const {
  return peer_->Visible();
}
