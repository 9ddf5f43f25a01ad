#pragma once

#include <memory>

#include "canvas.h"
#include "control.h"

class ImagePeer;

// A control that shows a bitmap. Its picture stays empty, and the control paints
// nothing (the parent's background shows through), until Canvas() is first asked for.
// Its place and size are device pixels: each pixel of the bitmap is one pixel of the screen,
// whatever the screen's density. The bitmap is shown opaque.
class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  // Whether the picture holds a bitmap.
  bool HasPicture() const { return hasPicture_; }
  // Empties the picture. Canvases handed out stay valid and draw into nothing.
  void ClearPicture();

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // The picture's canvas. The first call makes a white bitmap of Width() x Height();
  // every call hands out the same canvas.
  TCanvas* Canvas();
  // The bitmap as the face shows it: 0 x 0 while the picture is empty.
  const TCanvas& Bitmap() const { return canvas_; }

  ImagePeer& Peer() const { return *peer_; }

 private:
  void Placed() override;

  bool hasPicture_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  TCanvas canvas_;
  std::unique_ptr<ImagePeer> peer_;  // made last, once the settings exist
};
