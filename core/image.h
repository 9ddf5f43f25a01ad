#pragma once

#include <memory>

#include "canvas.h"
#include "component.h"

class TWinControl;

// A control that shows a bitmap. Its picture stays empty, and the control paints
// nothing (the parent's background shows through), until Canvas() is first asked for.
// Its place and size are device pixels and are never scaled: each pixel of the bitmap is
// one pixel of the screen, whatever the screen's density.
class TImage : public TComponent {
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);

  // Position and size in the parent's client area, in device pixels.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

  // Whether the picture holds a bitmap.
  bool HasPicture() const { return hasPicture_; }
  // Empties the picture. Canvases handed out stay valid and draw into nothing.
  void ClearPicture();

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // The picture's canvas. The first call makes a white bitmap of Width() x Height();
  // every call hands out the same canvas.
  TCanvas* Canvas();

  // How often the control has been painted on the screen.
  long PaintCount() const;

 private:
  class Widget;

  // Puts the widget where the device pixels say.
  void Place();

  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 105;
  int height_ = 105;
  bool hasPicture_ = false;
  bool transparent_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  TCanvas canvas_;
  std::unique_ptr<Widget> widget_;
};
