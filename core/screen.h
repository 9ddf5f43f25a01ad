#pragma once

// Rectangles on the screen in device pixels, and the rule that keeps a window on it.

struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// Where a window goes so that it is on the screen, given its outer rectangle, the work area of
// its monitor (the screen less the taskbar and docked panels) and the least outer size that
// keeps whole what its client area must show. Each axis on its own:
// - a window within the work area stays as it is;
// - one that sticks out is moved in, as little as it must;
// - one larger than the work area is made as large as the work area and put at its edge, but
//   never smaller than least: then it sticks out only to the right or below, so that its
//   caption and its client's top left stay on the screen.
// The size never grows. An empty work area (none known) leaves the window as it is.
ScreenRect OnScreen(const ScreenRect& window, const ScreenRect& workArea, ScreenSize least);
