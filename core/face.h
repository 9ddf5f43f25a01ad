#pragma once

#include <memory>
#include <optional>

class TApplication;
class TButton;
class TForm;
class TImage;
class TTimer;

// What a face of the class library supplies: the platform's half of each control, its peer.
// The control keeps every setting; its peer reads them from the control when told that they
// changed, and keeps only the platform's objects. The face that a program links (a folder of
// faces/) defines the MakePeer functions; the headless face's peers are these classes as they
// stand: nothing is shown, no timer fires and there is no message loop, while tables, their
// canvases and their timers exist.

// The platform's window of a windowed control, on which the peers of its controls are put.
class WindowPeer {
 public:
  virtual ~WindowPeer() = default;
};

// An outer rectangle on the screen in device pixels.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class FormPeer : public WindowPeer {
 public:
  // The caption, the colour or the font changed.
  virtual void Changed() {}
  // The position as set changed.
  virtual void Moved() {}
  // The outer size as set changed.
  virtual void Resized() {}
  virtual void Show() {}
  // Closes the window as the user would; the form's OnClosed follows.
  virtual void Close() {}
  virtual bool Visible() const { return false; }
  // Where the window is, the frame included; none where no window exists.
  virtual std::optional<ScreenRect> Outer() const { return std::nullopt; }
};

class ButtonPeer {
 public:
  virtual ~ButtonPeer() = default;
  // The parent, place, size, caption or tab order changed. A click calls TButton::Click.
  virtual void Changed() {}
};

class ImagePeer {
 public:
  virtual ~ImagePeer() = default;
  // The parent, place, size, picture, enabled state or visibility changed.
  virtual void Changed() {}
  // The bitmap was drawn into. Called for every drawing, so only the first since the last
  // paint reaches the face, and without a virtual call for the others.
  void Drawn() {
    if (repaintPending_) return;
    repaintPending_ = true;
    Repaint();
  }

 protected:
  // The bitmap needs painting; the face calls Painted() once it has painted it.
  virtual void Repaint() {}
  void Painted() { repaintPending_ = false; }

 private:
  bool repaintPending_ = false;
};

class TimerPeer {
 public:
  virtual ~TimerPeer() = default;
  // The period changed: TTimer::Period(), 0 to stop.
  virtual void Changed() {}
};

class ApplicationPeer {
 public:
  virtual ~ApplicationPeer() = default;
  // See TApplication::Initialize.
  virtual bool Initialize() { return true; }
  // Delivers the platform's events until Quit.
  virtual void Loop() {}
  virtual void Quit() {}
  // The program is ending: called before the forms go.
  virtual void Ending() {}
};

std::unique_ptr<ApplicationPeer> MakePeer(TApplication& application);
std::unique_ptr<FormPeer> MakePeer(TForm& form);
std::unique_ptr<ButtonPeer> MakePeer(TButton& button);
std::unique_ptr<ImagePeer> MakePeer(TImage& image);
std::unique_ptr<TimerPeer> MakePeer(TTimer& timer);
