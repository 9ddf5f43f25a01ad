// Looks at the X screen for the end-to-end tests, as a user's eyes would, and closes windows
// as a window manager's close button does.
//
//   probe grab FILE [X Y W H]       the screen, or a rectangle of it, into a PNG file
//   probe colours FILE X Y W H      every colour in the rectangle: "rrggbb count" lines,
//                                   most frequent first
//   probe discs FILE X Y W H        number of connected (4-neighbour) regions of non-white
//                                   pixels in the rectangle, and their pixel count
//   probe diff FILE FILE X Y W H    number of pixels that differ in the rectangle
//   probe bounds FILE X Y W H RRGGBB  "x y w h": the smallest rectangle that holds every pixel
//                                   of the rectangle not of colour RRGGBB ("0 0 0 0": none)
//   probe rule FILE X Y W H         for each connected region of non-white pixels in the
//                                   rectangle, "disc X Y R RRGGBB" where it is, pixel for
//                                   pixel, one colour's disc of the canvas's rule with centre
//                                   (X, Y) in the rectangle and radius R, clipped to the
//                                   rectangle; else "other X Y W H", its bounds
//   probe close WINDOW              asks the window to close (WM_DELETE_WINDOW)
//
// Rectangles are in screen pixels; the screen is the one DISPLAY names.

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "utf8_locale.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: probe grab FILE [X Y W H] | colours FILE X Y W H | discs FILE X Y W H |"
               " diff FILE FILE X Y W H | bounds FILE X Y W H RRGGBB | rule FILE X Y W H |"
               " close WINDOW\n");
  return 2;
}

QRect RectangleAt(char** argv) {
  return {std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3])};
}

QImage Load(const char* file) {
  QImage image(QString::fromLocal8Bit(file));
  if (image.isNull()) {
    std::fprintf(stderr, "probe: cannot read %s\n", file);
    std::exit(2);
  }
  return image.convertToFormat(QImage::Format_RGB32);
}

QRgb At(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xFFFFFFu;
}

int Grab(int argc, char** argv) {
  // Grabbing needs the X11 platform whatever the tests were told to use.
  qputenv("QT_QPA_PLATFORM", "xcb");
  TakeUtf8CharacterType();
  int qtArgc = 1;
  char name[] = "probe";
  char* qtArgv[] = {name, nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  if (argc == 7) shot = shot.copy(RectangleAt(argv + 3));
  return shot.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}

int Colours(const QImage& image, QRect r) {
  std::map<QRgb, long> count;
  r &= image.rect();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x)
      ++count[At(image, x, y)];
  }
  std::vector<std::pair<long, QRgb>> sorted;
  for (const auto& [colour, n] : count)
    sorted.emplace_back(n, colour);
  std::sort(sorted.rbegin(), sorted.rend());
  for (const auto& [n, colour] : sorted)
    std::printf("%06x %ld\n", colour, n);
  return 0;
}

int Discs(const QImage& image, QRect r) {
  r &= image.rect();
  std::vector<char> seen(static_cast<std::size_t>(r.width()) * r.height(), 0);
  const auto index = [&](int x, int y) {
    return static_cast<std::size_t>(y - r.top()) * r.width() + (x - r.left());
  };
  const auto inked = [&](int x, int y) {
    return r.contains(x, y) && !seen[index(x, y)] && At(image, x, y) != 0xFFFFFFu;
  };
  long regions = 0;
  long pixels = 0;
  std::vector<QPoint> stack;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      if (!inked(x, y)) continue;
      ++regions;
      seen[index(x, y)] = 1;
      stack.push_back({x, y});
      while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        ++pixels;
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
          const QPoint q = p + d;
          if (inked(q.x(), q.y())) {
            seen[index(q.x(), q.y())] = 1;
            stack.push_back(q);
          }
        }
      }
    }
  }
  std::printf("%ld %ld\n", regions, pixels);
  return 0;
}

// Labels the connected (4-neighbour) regions of non-white pixels in r: 0 for white, 1, 2, ...
// in the order of their first pixels, row by row; returns the labels, row after row.
std::vector<int> Regions(const QImage& image, QRect r, int& count) {
  std::vector<int> label(static_cast<std::size_t>(r.width()) * r.height(), 0);
  const auto index = [&](QPoint p) {
    return static_cast<std::size_t>(p.y() - r.top()) * r.width() + (p.x() - r.left());
  };
  count = 0;
  std::vector<QPoint> stack;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      if (label[index({x, y})] != 0 || At(image, x, y) == 0xFFFFFFu) continue;
      label[index({x, y})] = ++count;
      stack.push_back({x, y});
      while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
          const QPoint q = p + d;
          if (r.contains(q) && label[index(q)] == 0 && At(image, q.x(), q.y()) != 0xFFFFFFu) {
            label[index(q)] = count;
            stack.push_back(q);
          }
        }
      }
    }
  }
  return label;
}

int Rule(const QImage& image, QRect r) {
  r &= image.rect();
  int count = 0;
  const std::vector<int> label = Regions(image, r, count);
  const auto at = [&](int x, int y) {
    return label[static_cast<std::size_t>(y - r.top()) * r.width() + (x - r.left())];
  };
  std::vector<QRect> bounds(static_cast<std::size_t>(count) + 1);
  std::vector<QRgb> colours(static_cast<std::size_t>(count) + 1);  // of each first pixel
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      QRect& b = bounds[static_cast<std::size_t>(at(x, y))];
      if (b.isNull()) colours[static_cast<std::size_t>(at(x, y))] = At(image, x, y);
      b |= QRect(x, y, 1, 1);
    }
  }
  // Whether the region is exactly the rule's disc in [left, left + 2 radius) x [top, ...),
  // in one colour, as far as the rectangle shows it.
  const auto isDisc = [&](int region, int left, int top, int radius) {
    const QRect square(left, top, 2 * radius, 2 * radius);
    if (!square.contains(bounds[static_cast<std::size_t>(region)])) return false;
    const QRect seen = square & r;
    const QRgb colour = colours[static_cast<std::size_t>(region)];
    for (int y = seen.top(); y <= seen.bottom(); ++y) {
      for (int x = seen.left(); x <= seen.right(); ++x) {
        const bool in = InEllipse(left, top, left + 2 * radius, top + 2 * radius, x, y);
        if (in != (at(x, y) == region) || (in && At(image, x, y) != colour)) return false;
      }
    }
    return true;
  };
  // A side cut off by the rectangle says nothing of the disc's edge there; the opposite side
  // then does.
  const auto edge = [](int first, int last, int lowest, int highest, int side) {
    if (first > lowest) return first;
    return last < highest ? last + 1 - side : lowest - side;  // the latter fits nothing
  };
  for (int region = 1; region <= count; ++region) {
    const QRect b = bounds[static_cast<std::size_t>(region)];
    bool found = false;
    for (int radius = 1; radius <= 200 && !found; ++radius) {
      const int left = edge(b.left(), b.right(), r.left(), r.right(), 2 * radius);
      const int top = edge(b.top(), b.bottom(), r.top(), r.bottom(), 2 * radius);
      if (!isDisc(region, left, top, radius)) continue;
      found = true;
      std::printf("disc %d %d %d %06x\n", left + radius - r.x(), top + radius - r.y(), radius,
                  colours[static_cast<std::size_t>(region)]);
    }
    if (!found)
      std::printf("other %d %d %d %d\n", b.x() - r.x(), b.y() - r.y(), b.width(), b.height());
  }
  return 0;
}

int Diff(const QImage& a, const QImage& b, QRect r) {
  r &= a.rect() & b.rect();
  long differing = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x)
      differing += At(a, x, y) != At(b, x, y);
  }
  std::printf("%ld\n", differing);
  return 0;
}

int Bounds(const QImage& image, QRect r, QRgb background) {
  r &= image.rect();
  QRect found;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      if (At(image, x, y) != background) found |= QRect(x, y, 1, 1);
    }
  }
  std::printf("%d %d %d %d\n", found.x(), found.y(), found.width(), found.height());
  return 0;
}

int Close(const char* window) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) != 0) {
    std::fprintf(stderr, "probe: cannot open the display\n");
    return 1;
  }
  const auto atom = [c](const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::string(name).size()), name),
        nullptr);
    const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
  };
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(std::strtoul(window, nullptr, 0));
  message.type = atom("WM_PROTOCOLS");
  message.data.data32[0] = atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_generic_error_t* error =
      xcb_request_check(c, xcb_send_event_checked(c, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                                                  reinterpret_cast<const char*>(&message)));
  const bool sent = error == nullptr;
  if (!sent) std::fprintf(stderr, "probe: X error %d\n", error->error_code);
  std::free(error);
  xcb_disconnect(c);
  return sent ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "grab" && (argc == 3 || argc == 7)) return Grab(argc, argv);
  if (command == "colours" && argc == 7) return Colours(Load(argv[2]), RectangleAt(argv + 3));
  if (command == "discs" && argc == 7) return Discs(Load(argv[2]), RectangleAt(argv + 3));
  if (command == "diff" && argc == 8) {
    return Diff(Load(argv[2]), Load(argv[3]), RectangleAt(argv + 4));
  }
  if (command == "bounds" && argc == 8) {
    return Bounds(Load(argv[2]), RectangleAt(argv + 3),
                  static_cast<QRgb>(std::strtoul(argv[7], nullptr, 16)));
  }
  if (command == "rule" && argc == 7) return Rule(Load(argv[2]), RectangleAt(argv + 3));
  if (command == "close" && argc == 3) return Close(argv[2]);
  return Usage();
}
