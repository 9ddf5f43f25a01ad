// The top-level window: its settings, their scaling to the screen's density, its place on the
// screen and its create handler.
#include "form.h"

#include <algorithm>

#include "control.h"
#include "density.h"

TForm::TForm(TComponent* owner) : TWinControl(owner), peer_(MakePeer(*this)) {
  Place();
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
  madeFontHeight_.reset();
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
  Place();
}
void TForm::SetTop(int top) {
  top_ = top;
  Place();
}

void TForm::SetWidth(int width) {
  width_ = width;
  madeSize_.reset();
  Place();
}

void TForm::SetHeight(int height) {
  height_ = height;
  madeSize_.reset();
  Place();
}

void TForm::AfterConstruction(double pixelsPerInch) {
  // The settings as they stand are those as made, for 96 pixels per inch.
  madeSize_ = ScreenSize{width_, height_};
  madeFontHeight_ = font_.Height;
  for (TComponent* component : Components()) {
    if (auto* control = dynamic_cast<TControl*>(component)) control->KeepAsMade();
  }
  // Scaled to the screen the form opens on; the place only now, later ones are the platform's.
  left_ = ScaleSetting(left_, pixelsPerInch);
  top_ = ScaleSetting(top_, pixelsPerInch);
  ChangeScale(pixelsPerInch);
  if (OnCreate) OnCreate(this);
  made_ = true;
  Place();
}

void TForm::DensityChanged(double pixelsPerInch, const ScreenRect& suggested) {
  // A window that has had another size than the form gave it keeps that size, scaled by the
  // platform.
  const std::optional<ScreenRect> outer = peer_->Outer();
  if (outer && (outer->width != placement_.width || outer->height != placement_.height))
    madeSize_.reset();
  ChangeScale(pixelsPerInch);
  left_ = suggested.left;
  top_ = suggested.top;
  if (!madeSize_) {
    width_ = suggested.width;
    height_ = suggested.height;
  }
  Place();
}

void TForm::ChangeScale(double pixelsPerInch) {
  // From the settings as made each time, so that no rounding builds on another.
  if (madeSize_) {
    width_ = ScaleSetting(madeSize_->width, pixelsPerInch);
    height_ = ScaleSetting(madeSize_->height, pixelsPerInch);
  }
  if (madeFontHeight_) {
    font_.Height = ScaleSetting(*madeFontHeight_, pixelsPerInch);
    peer_->Changed();
  }
  for (TComponent* component : Components()) {
    if (auto* control = dynamic_cast<TControl*>(component)) control->ChangeScale(pixelsPerInch);
  }
}

void TForm::Place() {
  const ScreenRect set{left_, top_, width_, height_};
  placement_ = set;
  if (made_) {
    if (const std::optional<ScreenRect> workArea = peer_->WorkArea(set))
      placement_ = OnScreen(set, *workArea, Least());
  }
  peer_->Placed();
}

ScreenSize TForm::Least() const {
  ScreenSize least = peer_->FrameSize();
  int right = 0;
  int bottom = 0;
  for (TComponent* component : Components()) {
    const auto* control = dynamic_cast<const TControl*>(component);
    if (control == nullptr || control->Parent() != this || !control->KeepsPixels()) continue;
    right = std::max(right, control->Left() + control->Width());
    bottom = std::max(bottom, control->Top() + control->Height());
  }
  least.width += right;
  least.height += bottom;
  return least;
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
