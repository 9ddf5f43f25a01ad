#pragma once

#include <memory>
#include <string>

#include "component.h"
#include "form.h"
#include "os.h"
#include "workers.h"

class ApplicationPeer;

// The application object: it connects to the desktop, owns the program's forms and the
// threads that draw on them, and hands the program to its face's event loop.
class TApplication : public TComponent {
 public:
  // name: the program's name, for the desktop and for messages. desktopId: the name the
  // desktop knows the program by, its desktop entry's without ".desktop", if it has one.
  explicit TApplication(std::string name, std::string desktopId = "");
  // Ends the program (End) if that has not happened yet.
  ~TApplication() override;

  // Connects to the desktop. Where that cannot be done it says why in one line on stderr and
  // returns false, or, where the platform gives up on its own, ends the process with exit
  // code 1; after false nothing else may be called. Without Initialize the forms use the
  // desktop's application object if one exists.
  bool Initialize();

  // Makes a form of class T, owned by the application, sets reference to it and then runs
  // its OnCreate, so that OnCreate sees the reference set. The first form is the main form.
  // Its settings are scaled to the density of its window's screen first.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    if (mainForm_ == nullptr) mainForm_ = form;
    form->AfterConstruction(form->Peer().PixelsPerInch());
  }

  // The main form; none before the first CreateForm and after End.
  TForm* MainForm() const { return mainForm_; }
  const std::string& Name() const { return name_; }
  const std::string& DesktopId() const { return desktopId_; }

  // Shows the main form and hands the program to the face's event loop; closing the main
  // form ends the loop, and once the loop is done the face calls End. Where the face's loop
  // blocks, that is before Run returns; where the platform owns the loop, Run need never
  // return: the program lives on in the platform's calls, and the face ends the process
  // after End. Without a main form the program ends at once.
  void Run();

  // Ends the program, once; later calls do nothing. The drawing threads end, so that none
  // outlives the event loop; the face lets go of the platform (ApplicationPeer::Ending); then
  // the forms go, while the platform's application object still exists.
  void End();

  // One thread for each core the process may use, the caller's aside.
  Workers* Pool() override { return &pool_; }

  ApplicationPeer& Peer() const { return *peer_; }

 private:
  TForm* mainForm_ = nullptr;
  std::string name_;
  std::string desktopId_;
  bool ended_ = false;
  Workers pool_{os::AvailableCores() - 1};
  std::unique_ptr<ApplicationPeer> peer_;  // made last, once the settings exist
};
