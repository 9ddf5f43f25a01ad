// The application object in a web page: the page's density, and a loop the browser owns.
#include "application.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "density.h"
#include "face.h"
#include "page.h"

namespace {

double pagePixelsPerInch = kDesignPixelsPerInch;

class PageApplication : public ApplicationPeer {
 public:
  explicit PageApplication(TApplication& application) : application_(application) {}

  // The page is there once the program runs.
  bool Initialize() override {
    pagePixelsPerInch = kDesignPixelsPerInch * balls_page_ratio();
    return true;
  }

  // The browser runs the events: main's frame stays where it is, with the application object
  // in it, and the program lives on in the page's calls.
  void Loop() override { emscripten_exit_with_live_runtime(); }

  // The form's close handler is running: the end comes once it has returned.
  void Quit() override { balls_page_later(&application_); }

  void Ending() override {}

 private:
  TApplication& application_;
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void balls_end(void* application) {
  static_cast<TApplication*>(application)->End();
  // As main would have: the threads and the runtime end with the program.
  emscripten_force_exit(EXIT_SUCCESS);
}

double PagePixelsPerInch() {
  return pagePixelsPerInch;
}

std::unique_ptr<ApplicationPeer> MakePeer(TApplication& application) {
  return std::make_unique<PageApplication>(application);
}
