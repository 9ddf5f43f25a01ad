// The one screen object.
#include "screen.h"

TScreen& Screen() {
  static TScreen screen;
  return screen;
}
