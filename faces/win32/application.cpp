// The application object on Win32: the window classes and the message loop, through the dialog
// manager so that Tab, Enter and Space reach the button.
#include "application.h"

#include "face.h"
#include "native.h"

namespace {

class Win32Application : public ApplicationPeer {
 public:
  explicit Win32Application(TApplication& application) : application_(application) {}

  bool Initialize() override {
    if (!RegisterFormClass() || !RegisterImageClass() || !RegisterTimerClass()) {
      FailToStart(application_.Name() + ": cannot register its window classes");
    }
    return true;
  }

  void Loop() override {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      // The main form's window acts as a dialog for the keys of its controls.
      const HWND form =
          application_.MainForm() != nullptr ? Handle(*application_.MainForm()) : nullptr;
      if (form != nullptr && IsDialogMessageW(form, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // The main form's WM_CLOSE has returned: its window may go now.
    application_.End();
  }

  void Quit() override { PostQuitMessage(0); }

  void Ending() override {}

 private:
  TApplication& application_;  // ended once the loop is done
};

}  // namespace

std::unique_ptr<ApplicationPeer> MakePeer(TApplication& application) {
  return std::make_unique<Win32Application>(application);
}
