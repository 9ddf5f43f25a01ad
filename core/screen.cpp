// The rule that keeps a window on the screen.
#include "screen.h"

#include <algorithm>
#include <cstdint>

namespace {

struct Span {
  std::int64_t start;
  std::int64_t length;
};

// One axis: the window's span fitted into the area's, no shorter than least where it must
// shrink.
Span Fit(Span window, Span area, std::int64_t least) {
  if (window.length > area.length)
    window.length = std::max(area.length, std::min(window.length, least));
  // The far edge first, so that where the window is longer than the area its near edge wins.
  window.start = std::min(window.start, area.start + area.length - window.length);
  window.start = std::max(window.start, area.start);
  return window;
}

}  // namespace

ScreenRect OnScreen(const ScreenRect& window, const ScreenRect& workArea, ScreenSize least) {
  if (workArea.width <= 0 || workArea.height <= 0) return window;
  const Span x = Fit({window.left, window.width}, {workArea.left, workArea.width}, least.width);
  const Span y = Fit({window.top, window.height}, {workArea.top, workArea.height}, least.height);
  return {static_cast<int>(x.start), static_cast<int>(y.start), static_cast<int>(x.length),
          static_cast<int>(y.length)};
}
