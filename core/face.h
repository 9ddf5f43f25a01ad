#pragma once

#include <memory>
#include <optional>
#include <typeinfo>

#include "screen.h"

class TApplication;
class TButton;
class TForm;
class TImage;
class TTimer;

// What a face of the class library supplies: the platform's half of each control, its peer,
// made by the MakePeer functions at the end of this file. The control keeps every setting; its
// peer reads them from the control when told that they changed, and keeps only the platform's
// objects. Whatever is one rule on every platform is decided in the core; a face maps it to
// its platform and nothing more. A face's duties:
//
// - Density: FormPeer::PixelsPerInch reports the density of the screen the window is on. The
//   forms scale their settings to it themselves (ScaleSetting, density.h), so the face lets its
//   platform scale nothing: a control's pixels are the screen's. Where the platform tells a
//   window that its density changed (moved to another monitor, or the scale changed), the face
//   calls TForm::DensityChanged with the new density and the rectangle the platform suggests.
// - Screen: FormPeer::WorkArea reports the work area of the monitor a rectangle is on, and
//   FormPeer::FrameSize what the frame adds to the client area; with them the form keeps
//   itself on the screen (OnScreen, screen.h), and the face puts the window at Placement().
// - Keys: a button clicks (TButton::Click) on a mouse click, and while it has the keyboard
//   focus on Space, once on release, and on Enter, once per press and once per auto-repeat.
// - Focus: TForm::Show gives the first control in tab order the keyboard focus
//   (TWinControl::FocusFirstControl, through ButtonPeer::Focus); where the platform gives the
//   focus to the window itself, the face calls FocusFirstControl again.
// - Tab order: the platform's focus order on a window is TWinControl::TabOrderList, set again
//   at every ButtonPeer::Changed.
// - Colours: a system colour names an entry of the desktop's palette, which the face looks up
//   on its platform; any other is a plain 0x00BBGGRR colour (SystemColourEntry, PlainColour).
// - Native objects: a face reaches the platform's object behind a control through FacePeer,
//   which checks the peer's class: a peer of another kind ends the program with a message.
// - Timers: a timer fires every TTimer::Period() milliseconds, not at its Interval.
// - Loop: ApplicationPeer::Loop runs the events; once the main form has closed and the loop is
//   done, the face ends the program with TApplication::End (see Loop).

// The platform's window of a windowed control, on which the peers of its controls are put.
class WindowPeer {
 public:
  virtual ~WindowPeer() = default;
};

class FormPeer : public WindowPeer {
 public:
  // The caption, the colour or the font changed.
  virtual void Changed() = 0;
  // The placement changed: the window goes to TForm::Placement(), its frame's position and
  // outer size.
  virtual void Placed() = 0;
  // Shows the window and activates it; TForm::Show then gives the focus to a control.
  virtual void Show() = 0;
  // Closes the window as the user would; the form's OnClosed follows.
  virtual void Close() = 0;
  virtual bool Visible() const = 0;
  // Where the window is, the frame included; none where no window exists.
  virtual std::optional<ScreenRect> Outer() const = 0;
  // Pixels per inch of the screen the window is on.
  virtual double PixelsPerInch() const = 0;
  // The work area of the monitor that holds the most of the rectangle (where none does, of the
  // nearest or the primary one); none where the platform tells none.
  virtual std::optional<ScreenRect> WorkArea(const ScreenRect& outer) const = 0;
  // How much larger the outer size is than the client area: the frame at the window's
  // density; none until the platform has framed the window, or where no one frames it.
  virtual ScreenSize FrameSize() const = 0;
};

class ButtonPeer {
 public:
  virtual ~ButtonPeer() = default;
  // The parent, place, size, caption or tab order changed.
  virtual void Changed() = 0;
  // Gives the control the keyboard focus.
  virtual void Focus() = 0;
};

class ImagePeer {
 public:
  virtual ~ImagePeer() = default;
  // The parent, place, size, picture, enabled state or visibility changed.
  virtual void Changed() = 0;
  // The bitmap was drawn into. Called for every drawing, so only the first since the last
  // paint reaches the face, and without a virtual call for the others.
  void Drawn() {
    if (repaintPending_) return;
    repaintPending_ = true;
    Repaint();
  }

 protected:
  // The bitmap needs painting; the face calls Painted() once it has painted it.
  virtual void Repaint() = 0;
  void Painted() { repaintPending_ = false; }

 private:
  bool repaintPending_ = false;
};

class TimerPeer {
 public:
  virtual ~TimerPeer() = default;
  // The period changed: OnTimer every TTimer::Period() milliseconds from now on; 0 stops it.
  virtual void Changed() = 0;
};

class ApplicationPeer {
 public:
  virtual ~ApplicationPeer() = default;
  // Connects to the platform; see TApplication::Initialize.
  virtual bool Initialize() = 0;
  // Runs the platform's event loop, or hands the program to it where the platform owns the
  // loop. Once Quit has been called and the loop is done, the face calls TApplication::End,
  // outside any window's handler; then Loop returns, or, where the platform owns the loop
  // and Loop never returns, the face ends the process with exit code 0, as main would.
  virtual void Loop() = 0;
  // The main form has closed: the loop is to end. Called within the form's closing, so that
  // nothing may be destroyed here.
  virtual void Quit() = 0;
  // The program is ending, from TApplication::End: the drawing threads have stopped, the
  // forms go next.
  virtual void Ending() = 0;
};

// The peer as the face's own class: a face reaches its objects behind a control only so. A
// peer of another class, another kind of control's or another face's, ends the program with
// a message on stderr rather than being misread.
[[noreturn]] void WrongPeer(const char* peerClass);
template <class Peer, class Base>
Peer& FacePeer(Base& peer) {
  auto* const ours = dynamic_cast<Peer*>(&peer);
  if (ours == nullptr) WrongPeer(typeid(Peer).name());
  return *ours;
}

std::unique_ptr<ApplicationPeer> MakePeer(TApplication& application);
std::unique_ptr<FormPeer> MakePeer(TForm& form);
std::unique_ptr<ButtonPeer> MakePeer(TButton& button);
std::unique_ptr<ImagePeer> MakePeer(TImage& image);
std::unique_ptr<TimerPeer> MakePeer(TTimer& timer);
