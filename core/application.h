#pragma once

#include <memory>
#include <string>

#include "component.h"
#include "form.h"

class QApplication;

// The application object: it connects to the desktop, owns the program's forms and runs
// the message loop.
class TApplication : public TComponent {
 public:
  // name: the program's name, for the desktop and for messages. desktopId: the name of the
  // program's desktop entry without ".desktop" (Wayland's app id), if it has one.
  explicit TApplication(std::string name, std::string desktopId = "");
  // On Wayland the process ends here, once the forms are gone, with exit code 0: see the
  // source for why.
  ~TApplication() override;

  // Connects to an X11 or Wayland display and makes the desktop's application object. Where
  // no display can be opened it prints one line that says so, and why, on stderr and returns
  // false; then nothing else may be called. Where Qt gives up, or starts on a platform with no
  // screen, it prints that line and ends the process with exit code 1. Every window gets the
  // program's icon: the images compiled into the program under the Qt resource folder
  // ":/icon". Without Initialize the forms use an application object that already exists.
  bool Initialize();

  // Makes a form of class T, owned by the application, sets reference to it and then runs
  // its OnCreate, so that OnCreate sees the reference set. The first form is the main form.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    if (mainForm_ == nullptr) mainForm_ = form;
    form->AfterConstruction();
  }

  TForm* MainForm() const { return mainForm_; }

  // Shows the main form and delivers events until it is closed.
  void Run();

 private:
  TForm* mainForm_ = nullptr;
  std::string name_;
  std::string desktopId_;
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> qt_;
};
