// The main window: its settings, its button, its table and the program's start.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "GUI.h"
#include "application.h"
#include "image.h"
#include "random.h"
#include "timer.h"
#include "widgets.h"

namespace {

// The program's start short of showing the window: the application object makes Form1.
class MainWindow : public testing::Test {
 protected:
  MainWindow() { application.CreateForm(Form1); }

  QWidget* Window() const { return Widget(*Form1); }
  QWidget* Button() const { return Widget(*Form1->Button2); }
  // The table's surface: the one child of the window besides the button.
  QWidget* Surface() const {
    for (QWidget* child : Window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child != Button()) return child;
    }
    return nullptr;
  }
  void HoldClockAt(std::uint64_t now) {
    Form1->random = RandomSource([now] { return now; });
  }
  const Tkreis& LastBall() const { return *Tisch->kreise.back(); }

  TApplication application{"Project1"};
};

TEST_F(MainWindow, IsBuiltFromItsSettings) {
  ASSERT_NE(Form1, nullptr);
  EXPECT_EQ(application.MainForm(), Form1);
  EXPECT_EQ(Form1->Caption(), "Form1");
  EXPECT_EQ(Window()->windowTitle(), "Form1");
  // No window manager here, so no frame: the client area is the whole outer size.
  EXPECT_EQ(Form1->Left(), 340);
  EXPECT_EQ(Form1->Top(), 141);
  EXPECT_EQ(Form1->Width(), 877);
  EXPECT_EQ(Form1->Height(), 675);
  EXPECT_EQ(Window()->geometry(), QRect(340, 141, 877, 675));

  EXPECT_EQ(Form1->Color(), clBtnFace);
  EXPECT_TRUE(Window()->autoFillBackground());
  EXPECT_EQ(Window()->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Button));

  const QFontInfo font(Window()->font());
  EXPECT_EQ(font.pixelSize(), 11);
  EXPECT_FALSE(font.bold() || font.italic() || font.underline() || font.strikeOut());
  if (QFontDatabase::hasFamily("Tahoma")) {
    EXPECT_EQ(font.family(), "Tahoma");
  } else {
    EXPECT_EQ(font.family(),
              QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family());
  }

  EXPECT_EQ(Button()->geometry(), QRect(760, 16, 89, 25));
  EXPECT_EQ(Form1->Button2->Caption(), "Ball dazu");
  EXPECT_EQ(Form1->Button2->TabOrder(), 0);
  EXPECT_EQ(Form1->Button2->Parent(), Form1);
  EXPECT_EQ(QFontInfo(Button()->font()).pixelSize(), 11);
}

// A screen reader finds the window as it finds other programs' main windows, a frame named by
// its caption, and the button in it (end to end under AT-SPI: tests/e2e/atspi.sh).
TEST_F(MainWindow, ShowsAssistiveTechnologyAWindowHoldingTheButton) {
  QAccessibleInterface* const window = QAccessible::queryAccessibleInterface(Window());
  QAccessibleInterface* const button = QAccessible::queryAccessibleInterface(Button());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), "Form1");
  EXPECT_EQ(button->role(), QAccessible::Button);
  EXPECT_EQ(button->text(QAccessible::Name), "Ball dazu");
  EXPECT_EQ(button->parent(), window);
}

TEST_F(MainWindow, FormCreateMadeTheTableOnForm1AndStartedItsTimerBeforeTheWindowExists) {
  EXPECT_FALSE(Window()->isVisible());
  EXPECT_FALSE(Window()->testAttribute(Qt::WA_WState_Created));  // no native window yet
  ASSERT_NE(Tisch, nullptr);
  EXPECT_EQ(Tisch->bild->Owner(), Form1);
  EXPECT_EQ(Tisch->bild->Parent(), Form1);
  EXPECT_EQ(Surface()->geometry(), QRect(16, 16, 700, 500));
  EXPECT_TRUE(Tisch->timer->Enabled());
  EXPECT_TRUE(Tisch->kreise.empty());
  EXPECT_FALSE(Tisch->bild->HasPicture());
}

TEST(DenserScreen, ScalesTheWindowsSettingsButTheTableKeepsItsPixels) {
  const struct {
    double pixelsPerInch;
    QRect window;
    QRect button;
    int fontPixels;
  } cases[] = {
      {120, {425, 176, 1096, 844}, {950, 20, 111, 31}, 14},
      {144, {510, 212, 1316, 1013}, {1140, 24, 134, 38}, 17},
      {192, {680, 282, 1754, 1350}, {1520, 32, 178, 50}, 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixelsPerInch);
    {
      // As CreateForm makes it, on a screen of that density.
      TApplication application("Project1");
      Form1 = new TForm1(&application);
      Form1->AfterConstruction(c.pixelsPerInch);
      EXPECT_EQ(QRect(Form1->Left(), Form1->Top(), Form1->Width(), Form1->Height()), c.window);
      EXPECT_EQ(Widget(*Form1)->geometry(), c.window);  // one device pixel per logical here
      const TButton& button = *Form1->Button2;
      EXPECT_EQ(QRect(button.Left(), button.Top(), button.Width(), button.Height()), c.button);
      EXPECT_EQ(Widget(button)->geometry(), c.button);
      EXPECT_EQ(Form1->Font().Height, -c.fontPixels);
      EXPECT_EQ(QFontInfo(Widget(button)->font()).pixelSize(), c.fontPixels);
      const TImage& bild = *Tisch->bild;
      EXPECT_EQ(QRect(bild.Left(), bild.Top(), bild.Width(), bild.Height()),
                QRect(16, 16, 700, 500));
      EXPECT_EQ(Tisch->bild->Canvas()->Width(), 700);
      EXPECT_EQ(Tisch->bild->Canvas()->Height(), 500);
    }
  }
}

// The tests' screens (offscreen.json): 2560 x 1700 at the origin, 1024 x 768 right of it. The
// window's settings, put on the small one, would stick out at its bottom right.
TEST(OnTheScreen, AWindowThatWouldStickOutOfItsScreenIsMovedOntoIt) {
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  const struct {
    int left;
    QRect window;
  } cases[] = {
      {340, {340, 141, 877, 675}},               // on the large screen, where it fits
      {2560 + 340, {2560 + 147, 93, 877, 675}},  // on the small one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    TApplication application("Project1");
    Form1 = new TForm1(&application);
    Form1->SetLeft(c.left);
    Form1->AfterConstruction(96);
    EXPECT_EQ(Widget(*Form1)->geometry(), c.window);
    EXPECT_EQ(QRect(Form1->Left(), Form1->Top(), Form1->Width(), Form1->Height()), c.window);
  }
}

TEST_F(MainWindow, OnceFramedKeepsItsOuterSizeAndNeitherTableNorButtonMovesWithTheWindow) {
  Form1->Show();
  QApplication::processEvents();
  // This platform, too, draws a frame, known only once the window is shown.
  const QSize frame = Window()->frameGeometry().size() - Window()->size();
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(Window()->frameGeometry(), QRect(340, 141, 877, 675));
  EXPECT_EQ(Window()->size(), QSize(877, 675) - frame);
  for (const QSize size : {QSize(300, 200), QSize(1200, 900)}) {
    Window()->resize(size);
    QApplication::processEvents();
    EXPECT_EQ(Window()->size(), size);  // the user's size stays
    EXPECT_EQ(Surface()->geometry(), QRect(16, 16, 700, 500));
    EXPECT_EQ(Button()->geometry(), QRect(760, 16, 89, 25));
  }
}

// What a click draws, worked out here from the clock value it reads: a source reseeded from
// it, and the six draws in their order and ranges.
TEST_F(MainWindow, ClickReseedsAndMakesTheButtonBall) {
  const TColor colours[] = {clRed, clBlue, clGreen, clBlack};
  for (const std::uint64_t now : {0ull, 1ull, 42ull, 1234567890123456789ull, ~0ull}) {
    SCOPED_TRACE(now);
    HoldClockAt(now);
    Form1->Button2->Click();
    RandomSource same([now] { return now; });
    same.Randomize();
    const std::int32_t vx = same.Random(5) - 3;
    const std::int32_t vy = same.Random(5) - 3;
    const TColor farbe = colours[same.Random(4)];
    const std::int32_t x = same.Random(500) + 30;
    const std::int32_t y = same.Random(300) + 30;
    const std::int32_t radius = same.Random(20) + 20;
    const Tkreis& k = LastBall();
    EXPECT_EQ(std::vector({k.vx, k.vy, k.x, k.y, k.radius}), std::vector({vx, vy, x, y, radius}));
    EXPECT_EQ(k.farbe, farbe);
    // Drawn at once, before any tick.
    EXPECT_EQ(Tisch->bild->Canvas()->Pixels(x, y), farbe);
  }
}

TEST_F(MainWindow, FirstClickShowsTheWhiteSurfaceWithTheBall) {
  HoldClockAt(7);
  const QColor background = Window()->palette().color(QPalette::Window);
  EXPECT_EQ(Window()->grab().toImage().pixelColor(400, 450), background);
  Form1->Button2->Click();
  ASSERT_TRUE(Tisch->bild->HasPicture());
  const QImage shown = Window()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(16 + 699, 16 + 499), QColor(Qt::white));
  EXPECT_EQ(shown.pixelColor(16 + 700, 16 + 499), background);
  const Tkreis& k = LastBall();
  EXPECT_EQ(shown.pixel(16 + k.x, 16 + k.y) & 0xFFFFFF, ToPixel(k.farbe) & 0xFFFFFF);
}

TEST_F(MainWindow, ClicksThatReadTheSameClockValueGiveIdenticalBalls) {
  HoldClockAt(987654321);
  Form1->Button2->Click();
  Form1->Button2->Click();
  ASSERT_EQ(Tisch->kreise.size(), 2u);
  const Tkreis& a = *Tisch->kreise[0];
  const Tkreis& b = *Tisch->kreise[1];
  EXPECT_EQ(std::vector({a.x, a.y, a.radius, a.vx, a.vy}),
            std::vector({b.x, b.y, b.radius, b.vx, b.vy}));
  EXPECT_EQ(a.farbe, b.farbe);
  EXPECT_EQ(b.nr, 1);
}

TEST_F(MainWindow, ClicksCoverExactlyTheDocumentedRanges) {
  std::set<std::int32_t> vx, vy, x, y, radius;
  std::set<TColor> farbe;
  for (std::uint64_t now = 0; now < 10000; ++now) {
    HoldClockAt(now * 1000003);
    Form1->Button2->Click();
    const Tkreis& k = LastBall();
    vx.insert(k.vx);
    vy.insert(k.vy);
    farbe.insert(k.farbe);
    x.insert(k.x);
    y.insert(k.y);
    radius.insert(k.radius);
  }
  const auto span = [](const std::set<std::int32_t>& s) {
    return std::vector<std::int64_t>{*s.begin(), *s.rbegin(), static_cast<std::int64_t>(s.size())};
  };
  EXPECT_EQ(span(vx), (std::vector<std::int64_t>{-3, 1, 5}));
  EXPECT_EQ(span(vy), (std::vector<std::int64_t>{-3, 1, 5}));
  EXPECT_EQ(span(x), (std::vector<std::int64_t>{30, 529, 500}));
  EXPECT_EQ(span(y), (std::vector<std::int64_t>{30, 329, 300}));
  EXPECT_EQ(span(radius), (std::vector<std::int64_t>{20, 39, 20}));
  EXPECT_EQ(farbe, (std::set<TColor>{clRed, clBlue, clGreen, clBlack}));
}

// Keys as the X11 platform delivers them: a held key repeats as release and press pairs
// that are marked as auto-repeats.
struct KeyCase {
  const char* name;
  Qt::Key key;
  int repeats;
  bool released;
  std::size_t clicks;
};

TEST_F(MainWindow, ButtonHasTheFocusAndEnterAndSpaceClickIt) {
  const KeyCase cases[] = {
      {"Enter", Qt::Key_Return, 0, true, 1},
      {"Enter held: one click per repeat", Qt::Key_Return, 3, true, 4},
      {"keypad Enter", Qt::Key_Enter, 0, true, 1},
      {"Space", Qt::Key_Space, 0, true, 1},
      {"Space held: one click, on release", Qt::Key_Space, 3, true, 1},
      {"Space still down", Qt::Key_Space, 3, false, 0},
  };
  Form1->Show();
  ASSERT_EQ(Window()->focusWidget(), Button());
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = Tisch->kreise.size();
    const auto send = [&](QEvent::Type type, bool repeat) {
      QKeyEvent event(type, c.key, Qt::NoModifier, QString(), repeat);
      QApplication::sendEvent(Window()->focusWidget(), &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < c.repeats; ++i) {
      send(QEvent::KeyRelease, true);
      send(QEvent::KeyPress, true);
    }
    if (c.released) send(QEvent::KeyRelease, false);
    EXPECT_EQ(Tisch->kreise.size() - before, c.clicks);
    if (!c.released) send(QEvent::KeyRelease, false);
  }
}

// A form that records what OnCreate sees.
class Recorder;
Recorder* recorder = nullptr;

class Recorder : public TForm {
 public:
  explicit Recorder(TComponent* owner) : TForm(owner) {
    SetCaption("recorder");
    OnCreate = [this](TObject* sender) {
      sawSender = sender == this;
      sawReference = recorder == this;
      sawSettings = Caption() == "recorder";
      sawWindow = Widget(*this)->isVisible() || Widget(*this)->testAttribute(Qt::WA_WState_Created);
    };
  }
  bool sawSender = false;
  bool sawReference = false;
  bool sawSettings = false;
  bool sawWindow = true;
};

TEST(Application, CreateFormSetsTheReferenceBeforeOnCreateAndTheFirstFormIsTheMainForm) {
  TApplication application("test");
  application.CreateForm(recorder);
  ASSERT_NE(recorder, nullptr);
  EXPECT_TRUE(recorder->sawSender);
  EXPECT_TRUE(recorder->sawReference);
  EXPECT_TRUE(recorder->sawSettings);
  EXPECT_FALSE(recorder->sawWindow);
  Recorder* const first = recorder;
  application.CreateForm(recorder);
  EXPECT_EQ(application.MainForm(), first);
}

// The program's end comes once the loop is done: the window goes after its close event.
TEST(Application, RunShowsTheMainWindowUntilItIsClosedAndTheProgramEndsAfterTheClose) {
  TApplication application("Project1");
  application.CreateForm(Form1);
  bool shownWithFocus = false;
  std::size_t ballsAtClose = 0;
  bool windowOutlivedItsClose = false;
  Form1->OnClosed = [&] { ballsAtClose = Tisch->kreise.size(); };
  QTimer::singleShot(0, [&] {
    shownWithFocus = Form1->Visible() && Widget(*Form1)->focusWidget() == Widget(*Form1->Button2);
    Form1->Button2->Click();
    const QPointer<QWidget> window = Widget(*Form1);
    window->close();  // as the window manager's close does
    windowOutlivedItsClose = !window.isNull() && Form1 != nullptr;
  });
  application.Run();
  EXPECT_TRUE(shownWithFocus);
  EXPECT_EQ(ballsAtClose, 1u);
  EXPECT_TRUE(windowOutlivedItsClose);
  // Ended before Run returned: the forms are gone, the table with them, and the threads.
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(Tisch, nullptr);
  EXPECT_EQ(application.MainForm(), nullptr);
  EXPECT_EQ(application.Pool()->Threads(), 0u);
  QApplication::processEvents();  // nothing is left to tick
}

}  // namespace
