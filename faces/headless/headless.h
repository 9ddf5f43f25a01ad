#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string_view>

#include "screen.h"

// The face without a screen: a console. Its platform reads the user's actions from a stream,
// one a line:
//   click     clicks the button that has the keyboard focus, as Space or the mouse would
//   wait MS   lets MS milliseconds pass: each running timer fires once per period gone by
//   look      tells what the shown forms show: places, sizes, captions, the focus, and a
//             digest of each bitmap
//   close     closes the main form as the user would
// and at the end of the input the user closes the main form. It writes one line for each
// thing that happens to another stream: a form shown, the focus given, a click, a wait with
// the number of timer events in it, look's lines, a close, the program's end ("end") and a
// shown form destroyed ("gone").
namespace headless {

// How the face's loop runs.
enum class Loop {
  // TApplication::Run returns once the program has ended.
  kBlocking,
  // As on a platform that owns the event loop: Run never returns, and once the program has
  // ended the face ends the process.
  kPlatform,
};

struct Platform {
  Loop loop = Loop::kBlocking;
  std::istream* input = nullptr;   // the user's actions; std::cin where null
  std::ostream* output = nullptr;  // what happens; std::cout where null
  double pixelsPerInch = 96;       // of the screen the forms open on
  // The work area of that screen, which the forms keep their windows on; none: a form is where
  // it is set.
  std::optional<ScreenRect> workArea;
  // Called with each line as it is written, so that a test can look at the program then.
  std::function<void(std::string_view line)> watch;
  // Ends the process with the exit code, where the platform owns the loop; must not return.
  // std::exit where empty.
  std::function<void(int exitCode)> exit;
};

// The platform that the application objects made from now on run on.
void Use(Platform platform);

}  // namespace headless
