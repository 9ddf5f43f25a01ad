#pragma once

#include <memory>
#include <string>

#include "component.h"
#include "density.h"
#include "form.h"
#include "os.h"
#include "workers.h"

class ApplicationPeer;

// The application object: it connects to the desktop, owns the program's forms, the threads
// that draw on them, and runs the message loop.
class TApplication : public TComponent {
 public:
  // name: the program's name, for the desktop and for messages. desktopId: the name of the
  // program's desktop entry without ".desktop" (Wayland's app id), if it has one.
  explicit TApplication(std::string name, std::string desktopId = "");
  ~TApplication() override;

  // Connects to the desktop and reads the screen's density. Where that cannot
  // be done it says why in one line on stderr and returns false, or, where the platform gives
  // up on its own, ends the process with exit code 1; after false nothing else may be called.
  // Without Initialize the forms use the desktop's application object if one exists.
  bool Initialize();

  // Makes a form of class T, owned by the application, sets reference to it and then runs
  // its OnCreate, so that OnCreate sees the reference set. The first form is the main form.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    if (mainForm_ == nullptr) mainForm_ = form;
    form->AfterConstruction(pixelsPerInch_);
  }

  TForm* MainForm() const { return mainForm_; }
  const std::string& Name() const { return name_; }
  const std::string& DesktopId() const { return desktopId_; }

  // Shows the main form and delivers events until it is closed; then the drawing threads
  // end, so that none outlives the message loop.
  void Run();

  // The density of the screen the forms open on, by which the forms made here scale their
  // settings: 96 until Initialize has asked the desktop.
  double PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(double pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }

  // One thread for each core the process may use, the caller's aside.
  Workers* Pool() override { return &pool_; }

  ApplicationPeer& Peer() const { return *peer_; }

 private:
  TForm* mainForm_ = nullptr;
  std::string name_;
  std::string desktopId_;
  double pixelsPerInch_ = kDesignPixelsPerInch;
  Workers pool_{os::AvailableCores() - 1};
  std::unique_ptr<ApplicationPeer> peer_;  // made last, once the settings exist
};
