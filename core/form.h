#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "canvas.h"
#include "face.h"
#include "wincontrol.h"

// The font of a window; the controls on it take it over.
struct TFont {
  std::string Name;  // family; where the desktop lacks it, its sans font stands in
  int Height = -11;  // minus the character height in pixels
  TColor Color = clWindowText;
};

// A top-level window. Left, Top, Width and Height are its outer rectangle on the screen in
// device pixels, the frame included where a window manager draws one; controls sit in its
// client area, origin at the client area's top left. The window can be resized, minimised and
// maximised; its controls keep their places and sizes.
//
// Density: the settings made before the form is made (AfterConstruction, before OnCreate)
// are taken as made for 96 pixels per inch and kept so. At the making the form's place, size
// and font and its controls' places and sizes are scaled from those to the screen's density,
// and so are all but the place at every change of density after it (DensityChanged). What is
// made from OnCreate on, or set by the program, keeps its pixels.
//
// Screen: from its making on, the form keeps its window on the screen: where its place and
// size as set would not fit the work area of its monitor, the window is moved, then if need be
// made smaller, to fit, but never so small that its client area cuts a control that keeps its
// pixels (OnScreen, screen.h). Placement() is where the window goes.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  // The controls go first, while the window they are on still exists.
  ~TForm() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // The background; a system colour follows the desktop's palette.
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

  // Where the window is; as set while it has no window on the screen.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

  // Called with the form as sender once its settings are in place, before it is shown.
  std::function<void(TObject*)> OnCreate;
  // Called once the window has been closed, by the user or by Close().
  std::function<void()> OnClosed;

  // The last step of making a form: scales its settings and those of its controls to the
  // density of the screen it opens on, runs OnCreate, then puts the window on the screen.
  void AfterConstruction(double pixelsPerInch);

  // The window is now on a screen of another density (moved to another monitor, or the scale
  // changed), and the platform suggests a rectangle for it there. The settings as made are
  // scaled to the new density, and the window goes to the suggested place, at its settings'
  // size scaled; once it has had another size than the form gave it (the user's, say), at the
  // suggested size. Then it is kept on the screen.
  void DensityChanged(double pixelsPerInch, const ScreenRect& suggested);

  // Shows the window and gives the keyboard focus to the first control in tab order.
  void Show();
  void Close();
  bool Visible() const;

  // Where the window goes, its frame's position and outer size in device pixels: as set, and
  // from the form's making on kept on the screen.
  ScreenRect Placement() const { return placement_; }

  FormPeer& Peer() const override { return *peer_; }

 private:
  // The settings as made, scaled to the density: the size, the font and the controls.
  void ChangeScale(double pixelsPerInch);
  // Computes the placement from the place and size as set, and hands it to the window.
  void Place();
  // The least outer size whose client area keeps whole the controls that keep their pixels.
  ScreenSize Least() const;

  std::string caption_;
  TColor color_ = clBtnFace;
  TFont font_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 640;
  int height_ = 480;
  bool made_ = false;  // AfterConstruction has run
  // As made, for 96 pixels per inch: none before the making, nor once set otherwise.
  std::optional<ScreenSize> madeSize_;
  std::optional<int> madeFontHeight_;
  ScreenRect placement_;
  std::unique_ptr<FormPeer> peer_;  // made last, once the settings exist
};
