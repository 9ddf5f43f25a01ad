#pragma once

#include <functional>
#include <memory>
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
// maximised; its controls keep their places and sizes. Settings made before OnCreate are
// taken as made for 96 pixels per inch and scaled to the screen's density then; what is made
// from OnCreate on keeps its pixels.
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
  // density of the screen it opens on, then runs OnCreate.
  void AfterConstruction(double pixelsPerInch);

  // Scales settings made for 96 pixels per inch to a screen of the given density: places,
  // sizes and fonts, the form's and its controls'.
  void ChangeScale(double pixelsPerInch);

  // Shows the window and gives the keyboard focus to the first control in tab order.
  void Show();
  void Close();
  bool Visible() const;

  // The position and outer size as set, in device pixels.
  ScreenRect Placement() const { return {left_, top_, width_, height_}; }

  FormPeer& Peer() const override { return *peer_; }

 private:
  std::string caption_;
  TColor color_ = clBtnFace;
  TFont font_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 640;
  int height_ = 480;
  std::unique_ptr<FormPeer> peer_;  // made last, once the settings exist
};
