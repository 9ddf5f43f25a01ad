// The application object on Qt: choosing and checking the display, the event loop, and the one
// line a failure to start gets.
#include "application.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "density.h"
#include "face.h"
#include "screen_density.h"
#include "utf8_locale.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// One display that was tried, and how it went, in words for the failure line.
struct Attempt {
  bool answered = false;
  std::string what;
};

// Runs connect while stderr goes to a pipe; returns what was written there, without the
// trailing line ends. libxcb writes an X server's refusal straight to stderr.
template <class Connect>
std::string Captured(Connect connect) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    connect();
    return "";
  }
  std::fflush(stderr);
  const int savedStderr = dup(STDERR_FILENO);
  dup2(pipeEnds[1], STDERR_FILENO);
  connect();
  dup2(savedStderr, STDERR_FILENO);
  close(savedStderr);
  close(pipeEnds[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Where the X11 cookies came from, as the cause of a refusal.
std::string CookieSource() {
  const std::string file = Environment("XAUTHORITY");
  if (file.empty()) return "cookies from ~/.Xauthority";
  if (access(file.c_str(), R_OK) != 0) {
    return "XAUTHORITY \"" + file + "\": " + std::strerror(errno);
  }
  return "cookies from XAUTHORITY \"" + file + "\"";
}

// A full connection, authorisation included, as the X11 platform will make it.
Attempt TryX11() {
  const std::string display = Environment("DISPLAY");
  if (display.empty()) return {false, "X11 (DISPLAY is not set)"};
  const std::string what = "X11 display \"" + display + "\"";
  bool answered = false;
  const std::string refusal = Captured([&] {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    answered = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
  });
  if (answered) return {true, what};
  if (refusal.empty()) return {false, what + " (cannot connect)"};
  return {false, what + " (refused: \"" + refusal + "\"; " + CookieSource() + ")"};
}

// The compositor's socket: WAYLAND_DISPLAY, relative to XDG_RUNTIME_DIR unless absolute.
Attempt TryWayland() {
  const std::string name = Environment("WAYLAND_DISPLAY");
  if (name.empty()) return {false, "Wayland (WAYLAND_DISPLAY is not set)"};
  const std::string what = "Wayland display \"" + name + "\"";
  std::string path = name;
  if (name.front() != '/') {
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) return {false, what + " (XDG_RUNTIME_DIR is not set)"};
    path = runtime + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return {false, what + " (path too long)"};
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool answered =
      fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  return {answered, what + (answered ? "" : " (cannot connect)")};
}

// The X server's resources, as xrdb leaves them on the first screen's root window.
std::string XResources() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  std::string resources;
  if (xcb_connection_has_error(connection) == 0) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, root, XCB_ATOM_RESOURCE_MANAGER,
                                                XCB_ATOM_STRING, 0, 1u << 24),
                               nullptr);
    if (reply != nullptr) {
      resources.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply)));
      std::free(reply);
    }
  }
  xcb_disconnect(connection);
  return resources;
}

std::string Join(const std::vector<Attempt>& attempts) {
  std::string text;
  for (const Attempt& attempt : attempts)
    text += (text.empty() ? "" : ", ") + attempt.what;
  return text;
}

// While Qt starts, its messages are held back: if it gives up, the one line below is all
// that is printed; if it starts, they are passed on.
struct HeldMessage {
  QtMsgType type = QtDebugMsg;
  QByteArray file;
  int line = 0;
  QByteArray function;
  QByteArray category;
  QString text;
};
std::vector<HeldMessage> heldMessages;
std::string failureLine;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", failureLine.c_str());
    std::_Exit(1);  // Qt would abort; there is nothing to clean up yet
  }
  heldMessages.push_back(
      {type, context.file, context.line, context.function, context.category, text});
}

void PassOnHeldMessages() {
  for (const HeldMessage& m : heldMessages) {
    const QMessageLogger logger(m.file.constData(), m.line, m.function.constData(),
                                m.category.constData());
    const QByteArray text = m.text.toLocal8Bit();
    switch (m.type) {
      case QtDebugMsg:
        logger.debug("%s", text.constData());
        break;
      case QtInfoMsg:
        logger.info("%s", text.constData());
        break;
      case QtWarningMsg:
        logger.warning("%s", text.constData());
        break;
      default:
        logger.critical("%s", text.constData());
        break;
    }
  }
  heldMessages.clear();
}

// Qt's messages go on to its default handler, all but its warnings about the runtime folder
// (XDG_RUNTIME_DIR unset, or naming a folder it refuses): it then falls back to a folder of
// its own, which serves, so nothing went wrong that a user need hear of.
QtMessageHandler qtDefaultHandler = nullptr;

bool AboutRuntimeFolder(QtMsgType type, const QString& text) {
  // Where it cannot make or read the folder, Qt reports that as critical, with errno's text.
  return (type == QtWarningMsg || type == QtCriticalMsg) &&
         text.startsWith(QLatin1String("QStandardPaths: ")) &&
         (text.contains(QLatin1String("runtime directory")) ||
          text.contains(QLatin1String("XDG_RUNTIME_DIR")));
}

void PassOnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (!AboutRuntimeFolder(type, text)) qtDefaultHandler(type, context, text);
}

double startPixelsPerInch = kDesignPixelsPerInch;  // read by Initialize

class QtApplication : public ApplicationPeer {
 public:
  explicit QtApplication(TApplication& application)
      : application_(application), argument_(application.Name()) {
    argv_[0] = argument_.data();
  }

  bool Initialize() override;
  void Loop() override;
  void Quit() override;
  void Ending() override;

 private:
  TApplication& application_;  // ended once the loop is done
  std::string argument_;       // argv[0], which Qt may rewrite
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> qt_;
  QEventLoop* loop_ = nullptr;  // while Loop runs
};

void QtApplication::Ending() {
  // Qt 6.4's Wayland client can hang for good in the application object's destructor: the
  // display waits for its event thread, which waits in wl_display_read_events for a read that
  // another of Qt's threads prepared and will never make (22 closes in 200 under weston,
  // measured by tests/e2e/wayland.sh). Destroying a window races with that thread too: a
  // window that goes while the thread runs its frame callback destroys the mutex the thread
  // holds, and Qt says so on stderr (seen once, in some hundreds of closes with balls moving).
  // Nothing of that teardown matters to a process that is ending: the compositor drops a
  // client's windows when its connection closes, and the forms, the only state of the
  // program's own, keep nothing beyond the process. So on Wayland the process ends here;
  // elsewhere Qt is torn down in full, which keeps leak checks meaningful.
  if (qt_ != nullptr && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
  }
}

bool QtApplication::Initialize() {
  if (qtDefaultHandler == nullptr) qtDefaultHandler = qInstallMessageHandler(PassOnMessage);
  const std::string failure = application_.Name() + ": needs an X11 or Wayland display; tried ";
  const std::string requested = Environment("QT_QPA_PLATFORM");
  std::vector<Attempt> attempts;
  if (requested.empty()) {
    // X11 first: only there does the window open at the position it asks for.
    attempts.push_back(TryX11());
    if (attempts.back().answered) {
      qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
      attempts.push_back(TryWayland());
      if (!attempts.back().answered) {
        std::fprintf(stderr, "%s\n", (failure + Join(attempts)).c_str());
        return false;
      }
      qputenv("QT_QPA_PLATFORM", "wayland");
    }
  } else {
    // Platforms asked for by name, ';' between them, each perhaps with ':' and options.
    bool usable = false;
    std::size_t start = 0;
    while (start <= requested.size()) {
      const std::size_t end = std::min(requested.find(';', start), requested.size());
      const std::string entry = requested.substr(start, end - start);
      const std::string platform = entry.substr(0, entry.find(':'));
      Attempt attempt{true, "QT_QPA_PLATFORM \"" + entry + "\""};
      if (platform == "xcb") attempt = TryX11();
      if (platform.rfind("wayland", 0) == 0) attempt = TryWayland();
      usable = usable || attempt.answered;
      attempts.push_back(attempt);
      start = end + 1;
    }
    if (!usable) {
      std::fprintf(stderr, "%s\n", (failure + Join(attempts)).c_str());
      return false;
    }
  }

  // Forms scale their settings to the screen's density themselves, and what they make
  // afterwards keeps its pixels: Qt must scale nothing. Its factors become the density's.
  DensitySources density;
  density.scaleFactor = Environment("QT_SCALE_FACTOR");
  density.screenScaleFactors = Environment("QT_SCREEN_SCALE_FACTORS");
  qunsetenv("QT_SCALE_FACTOR");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

  TakeUtf8CharacterType();  // before Qt reads the locale, so that it has nothing to say of it

  failureLine = failure + Join(attempts) + ", which Qt could not open";
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  qt_ = std::make_unique<QApplication>(argc_, argv_);
  if (QGuiApplication::primaryScreen() == nullptr) {
    // A platform without a screen (linuxfb without a framebuffer, say) could open no window,
    // and Qt would abort at the first. Nothing of the program exists yet, and tearing such a
    // platform down only loses its input handlers: end here, as when Qt gives up.
    std::fprintf(stderr, "%s\n", failureLine.c_str());
    std::_Exit(1);
  }
  qInstallMessageHandler(previous);
  PassOnHeldMessages();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    density.xftDpi = XftDpi(XResources());
  density.platformRatio = screen->devicePixelRatio();
  density.screenName = screen->name().toStdString();
  density.screenIndex = static_cast<int>(QGuiApplication::screens().indexOf(screen));
  startPixelsPerInch = ScreenDensity(density);
  QApplication::setQuitOnLastWindowClosed(false);
  if (!application_.DesktopId().empty())
    QGuiApplication::setDesktopFileName(QString::fromStdString(application_.DesktopId()));
  QIcon icon;
  for (const QFileInfo& image : QDir(QStringLiteral(":/icon")).entryInfoList(QDir::Files)) {
    icon.addFile(image.filePath());
  }
  if (!icon.isNull()) QApplication::setWindowIcon(icon);
  return true;
}

void QtApplication::Loop() {
  QEventLoop loop;
  loop_ = &loop;
  loop.exec();
  loop_ = nullptr;
  // After the main form's close event has returned: its widget may go now.
  application_.End();
}

void QtApplication::Quit() {
  if (loop_ != nullptr) loop_->exit(0);
}

}  // namespace

double StartPixelsPerInch() {
  return startPixelsPerInch;
}

std::unique_ptr<ApplicationPeer> MakePeer(TApplication& application) {
  return std::make_unique<QtApplication>(application);
}
