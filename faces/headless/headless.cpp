// The face without a screen: the controls on a console that reads the user's actions and
// writes what happens, a clock of its own for the timers, and the loop run either way.
#include "headless.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "application.h"
#include "button.h"
#include "face.h"
#include "form.h"
#include "image.h"
#include "timer.h"

namespace {

class ConsoleForm;
class ConsoleButton;
class ConsoleImage;
class ConsoleTimer;

// The platform: the one console on which every peer shows, and its clock.
struct Console {
  headless::Platform platform;
  std::vector<ConsoleForm*> forms;
  std::vector<ConsoleButton*> buttons;
  std::vector<ConsoleImage*> images;
  std::vector<ConsoleTimer*> timers;
  ConsoleButton* focus = nullptr;
  std::int64_t now = 0;  // milliseconds since the start

  void Write(const std::string& line) {
    (platform.output != nullptr ? *platform.output : std::cout) << line << '\n';
    if (platform.watch) platform.watch(line);
  }
};

// Never destroyed: peers may outlive every static object.
Console& TheConsole() {
  static Console& console = *new Console;
  return console;
}

template <class Peer>
void Remove(std::vector<Peer*>& peers, Peer* peer) {
  peers.erase(std::find(peers.begin(), peers.end(), peer));
}

std::string Quoted(const std::string& text) {
  return '"' + text + '"';
}

std::string Place(int left, int top, int width, int height) {
  return "at " + std::to_string(left) + "," + std::to_string(top) + ", " + std::to_string(width) +
         " x " + std::to_string(height);
}

class ConsoleForm : public FormPeer {
 public:
  explicit ConsoleForm(TForm& form) : form_(form) { TheConsole().forms.push_back(this); }
  ~ConsoleForm() override {
    Remove(TheConsole().forms, this);
    if (shown_) {
      TheConsole().Write("gone " + Quoted(form_.Caption()) +
                         (closing_ ? " within its own close handler" : ""));
    }
  }

  const TForm& Form() const { return form_; }

  void Changed() override {}
  void Placed() override {}

  void Show() override {
    shown_ = true;
    visible_ = true;
    TheConsole().Write("show " + Quoted(form_.Caption()));
  }

  void Close() override {
    if (!visible_) return;
    visible_ = false;
    TheConsole().Write("close " + Quoted(form_.Caption()));
    closing_ = true;
    if (form_.OnClosed) form_.OnClosed();
    closing_ = false;
  }

  bool Visible() const override { return visible_; }
  // No screen, so no frame: a form is where it was placed.
  std::optional<ScreenRect> Outer() const override { return std::nullopt; }
  double PixelsPerInch() const override { return TheConsole().platform.pixelsPerInch; }
  std::optional<ScreenRect> WorkArea(const ScreenRect& /*outer*/) const override {
    return TheConsole().platform.workArea;
  }
  ScreenSize FrameSize() const override { return {}; }

 private:
  TForm& form_;
  bool shown_ = false;
  bool visible_ = false;
  bool closing_ = false;
};

class ConsoleButton : public ButtonPeer {
 public:
  explicit ConsoleButton(TButton& button) : button_(button) {
    TheConsole().buttons.push_back(this);
  }
  ~ConsoleButton() override {
    Remove(TheConsole().buttons, this);
    if (TheConsole().focus == this) TheConsole().focus = nullptr;
  }

  TButton& Button() const { return button_; }

  void Changed() override {}

  void Focus() override {
    TheConsole().focus = this;
    TheConsole().Write("focus " + Quoted(button_.Caption()));
  }

 private:
  TButton& button_;
};

class ConsoleImage : public ImagePeer {
 public:
  explicit ConsoleImage(const TImage& image) : image_(image) {
    TheConsole().images.push_back(this);
  }
  ~ConsoleImage() override { Remove(TheConsole().images, this); }

  const TImage& Image() const { return image_; }

  void Changed() override {}

 protected:
  // Whoever looks sees the bitmap as it is now.
  void Repaint() override { Painted(); }

 private:
  const TImage& image_;
};

class ConsoleTimer : public TimerPeer {
 public:
  explicit ConsoleTimer(TTimer& timer) : timer_(timer) { TheConsole().timers.push_back(this); }
  ~ConsoleTimer() override { Remove(TheConsole().timers, this); }

  void Changed() override {
    period_ = timer_.Period();
    due_ = TheConsole().now + period_;
  }

  bool Running() const { return period_ > 0; }
  std::int64_t Due() const { return due_; }

  void Fire() {
    due_ += period_;
    if (timer_.OnTimer) timer_.OnTimer();
  }

 private:
  TTimer& timer_;
  std::int64_t period_ = 0;
  std::int64_t due_ = 0;
};

// FNV-1a over the bitmap's pixels: equal bitmaps, equal digests.
std::string Digest(const TCanvas& bitmap) {
  std::uint32_t hash = 2166136261u;
  const std::uint32_t* pixels = bitmap.Bits();
  const std::size_t count = static_cast<std::size_t>(bitmap.Width()) * bitmap.Height();
  for (std::size_t i = 0; i < count; ++i)
    hash = (hash ^ pixels[i]) * 16777619u;
  char text[11];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(hash));
  return text;
}

// The user's actions, one line each, and what the console shows in answer.
class User {
 public:
  explicit User(TApplication& application) : application_(application) {}

  // Carries out the next line of the input; false at its end.
  bool Act() {
    Console& console = TheConsole();
    std::string line;
    if (!std::getline(console.platform.input != nullptr ? *console.platform.input : std::cin,
                      line)) {
      return false;
    }
    std::istringstream words(line);
    std::string action;
    words >> action;
    long long ms = 0;
    if (action.empty()) return true;
    if (action == "click") {
      Click();
    } else if (action == "wait" && words >> ms && ms >= 0) {
      Wait(ms);
    } else if (action == "look") {
      Look();
    } else if (action == "close") {
      CloseMainForm();
    } else {
      console.Write("not understood: " + Quoted(line) + " (click, wait MS, look, close)");
    }
    return true;
  }

  void CloseMainForm() {
    if (application_.MainForm() != nullptr) application_.MainForm()->Close();
  }

 private:
  void Click() {
    Console& console = TheConsole();
    if (console.focus == nullptr) return console.Write("click: no control has the focus");
    TButton& button = console.focus->Button();
    console.Write("click " + Quoted(button.Caption()));
    button.Click();
  }

  // The timers fire in the order they fall due, each as often as its period allows.
  void Wait(long long ms) {
    Console& console = TheConsole();
    const std::int64_t end = console.now + ms;
    long events = 0;
    for (;;) {
      ConsoleTimer* next = nullptr;
      for (ConsoleTimer* timer : console.timers) {
        if (timer->Running() && timer->Due() <= end &&
            (next == nullptr || timer->Due() < next->Due()))
          next = timer;
      }
      if (next == nullptr) break;
      console.now = next->Due();
      ++events;
      next->Fire();
    }
    console.now = end;
    console.Write("wait " + std::to_string(ms) + " ms: " + std::to_string(events) +
                  " timer events");
  }

  void Look() {
    Console& console = TheConsole();
    for (const ConsoleForm* peer : console.forms) {
      const TForm& form = peer->Form();
      if (!form.Visible()) continue;
      console.Write("form " + Quoted(form.Caption()) + " " +
                    Place(form.Left(), form.Top(), form.Width(), form.Height()));
      for (const ConsoleButton* button : console.buttons) {
        const TButton& b = button->Button();
        if (b.Parent() != &form) continue;
        console.Write("  button " + Quoted(b.Caption()) + " " +
                      Place(b.Left(), b.Top(), b.Width(), b.Height()) +
                      (console.focus == button ? ", focused" : ""));
      }
      for (const ConsoleImage* image : console.images) {
        const TImage& i = image->Image();
        if (i.Parent() != &form || !i.Visible()) continue;
        console.Write("  image " + Place(i.Left(), i.Top(), i.Width(), i.Height()) + ", " +
                      (i.HasPicture() ? "bitmap " + Digest(i.Bitmap()) : "no picture"));
      }
    }
  }

  TApplication& application_;
};

class ConsoleApplication : public ApplicationPeer {
 public:
  explicit ConsoleApplication(TApplication& application) : application_(application) {}

  bool Initialize() override { return true; }

  void Loop() override {
    // The user's actions until the main form has closed; at the end of the input the user
    // closes it.
    User user(application_);
    while (!quit_) {
      if (!user.Act()) {
        user.CloseMainForm();
        break;
      }
    }
    // The main form's close has returned: the program ends here, and on a platform that owns
    // the loop the process with it.
    application_.End();
    if (TheConsole().platform.loop == headless::Loop::kPlatform) {
      const auto& endProcess = TheConsole().platform.exit;
      if (endProcess) endProcess(EXIT_SUCCESS);
      std::exit(EXIT_SUCCESS);
    }
  }

  void Quit() override { quit_ = true; }
  void Ending() override { TheConsole().Write("end"); }

 private:
  TApplication& application_;
  bool quit_ = false;
};

}  // namespace

namespace headless {

void Use(Platform platform) {
  TheConsole().platform = std::move(platform);
}

}  // namespace headless

std::unique_ptr<ApplicationPeer> MakePeer(TApplication& application) {
  return std::make_unique<ConsoleApplication>(application);
}
std::unique_ptr<FormPeer> MakePeer(TForm& form) {
  return std::make_unique<ConsoleForm>(form);
}
std::unique_ptr<ButtonPeer> MakePeer(TButton& button) {
  return std::make_unique<ConsoleButton>(button);
}
std::unique_ptr<ImagePeer> MakePeer(TImage& image) {
  return std::make_unique<ConsoleImage>(image);
}
std::unique_ptr<TimerPeer> MakePeer(TTimer& timer) {
  return std::make_unique<ConsoleTimer>(timer);
}
