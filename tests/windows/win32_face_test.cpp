// What the Win32 face makes of the core: the main window's frame and client area, the button
// as a BUTTON with the form's font, the tab order, a system colour and a plain one, and the
// window at each density Windows tells it. Run under Wine on a desktop of its own at 144
// pixels per inch (wine_desktop.sh).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "GUI.h"
#include "application.h"
#include "bare_window.h"
#include "button.h"
#include "image.h"
#include "native.h"

namespace {

using Rect = std::tuple<long, long, long, long>;  // left, top, width, height

Rect Outer(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// A child window's rectangle in its parent's client area.
Rect InParent(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

LOGFONTW Described(HFONT handle) {
  LOGFONTW font{};
  EXPECT_NE(handle, nullptr);
  GetObjectW(handle, sizeof font, &font);
  return font;
}

// The font a control draws its text in.
LOGFONTW FontOf(HWND control) {
  return Described(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
}

HWND ImageWindow(HWND form) {
  return FindWindowExW(form, nullptr, kImageClass, nullptr);
}

// The program's start: the application object makes Form1 on the desktop's screen.
class MainWindow : public testing::Test {
 protected:
  MainWindow() { application.CreateForm(Form1); }
  HWND Form() const { return Handle(*Form1); }
  HWND Button() const { return Handle(*Form1->Button2); }

  TApplication application{"Project1"};
};

// The desktop's density, which wine_desktop.sh sets.
constexpr UINT kDesktopDpi = 144;

TEST_F(MainWindow, OpensAtItsSettingsScaledTheFrameIncludedAndTheClientIsWhatTheFrameLeaves) {
  ASSERT_EQ(GetDpiForWindow(Form()), kDesktopDpi);
  EXPECT_EQ(Outer(Form()), Rect(510, 212, 1316, 1013));
  EXPECT_EQ(Rect(Form1->Left(), Form1->Top(), Form1->Width(), Form1->Height()),
            Rect(510, 212, 1316, 1013));
  // The frame as Windows draws it at this density, round a client area of the rest.
  RECT frame{};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(Form(), GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(Form(), GWL_EXSTYLE)), kDesktopDpi);
  ASSERT_LT(frame.top, frame.left);  // a caption above the border
  RECT client{};
  GetClientRect(Form(), &client);
  POINT origin{0, 0};
  ClientToScreen(Form(), &origin);
  EXPECT_EQ(Rect(origin.x, origin.y, client.right, client.bottom),
            Rect(510 - frame.left, 212 - frame.top, 1316 - (frame.right - frame.left),
                 1013 - (frame.bottom - frame.top)));
}

TEST_F(MainWindow, TheButtonIsABUTTONInTheFormsFontAndItsClickAddsABall) {
  wchar_t name[16] = {};
  GetClassNameW(Button(), name, 16);
  EXPECT_EQ(std::wstring(name), L"Button");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(Button(), GWL_STYLE));
  EXPECT_EQ(style & (WS_CHILD | WS_TABSTOP), DWORD{WS_CHILD | WS_TABSTOP});
  EXPECT_EQ(style & BS_TYPEMASK, DWORD{BS_DEFPUSHBUTTON});
  wchar_t text[32] = {};
  GetWindowTextW(Button(), text, 32);
  EXPECT_EQ(std::wstring(text), L"Ball dazu");
  EXPECT_EQ(GetParent(Button()), Form());
  EXPECT_EQ(InParent(Button()), Rect(1140, 24, 134, 38));
  const LOGFONTW font = FontOf(Button());
  EXPECT_EQ(font.lfHeight, -17);
  EXPECT_EQ(std::wstring(font.lfFaceName), L"Tahoma");
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(Button(), WM_GETFONT, 0, 0)), ::FontOf(*Form1));

  Form1->Show();
  EXPECT_EQ(GetFocus(), Button());
  SendMessageW(Button(), BM_CLICK, 0, 0);  // through the parent's WM_COMMAND
  EXPECT_EQ(Tisch->kreise.size(), 1u);
}

TEST(Win32Face, TabGoesThroughTheButtonsInTabOrderAndTheFirstHasTheFocusOnShow) {
  BareWindow window;
  const auto make = [&](int order) {
    auto* button = new TButton(&window);
    button->SetTabOrder(order);
    button->SetParent(&window);
    return button;
  };
  // Tab's way from the focus on, as the dialog manager goes.
  const auto tabFrom = [&](HWND first) {
    std::vector<HWND> visited{first};
    for (HWND next = GetNextDlgTabItem(Handle(window), first, FALSE); next != first;
         next = GetNextDlgTabItem(Handle(window), next, FALSE)) {
      if (next == nullptr || visited.size() > 4) break;
      visited.push_back(next);
    }
    return visited;
  };
  TButton* c = make(2);
  TButton* a = make(0);
  TButton* b = make(1);
  EXPECT_EQ(tabFrom(Handle(*a)), (std::vector<HWND>{Handle(*a), Handle(*b), Handle(*c)}));
  // As the core orders them (TWinControl::TabOrderList): c, made before a, first at 0.
  c->SetTabOrder(0);
  a->SetTabOrder(2);
  EXPECT_EQ(tabFrom(Handle(*c)), (std::vector<HWND>{Handle(*c), Handle(*b), Handle(*a)}));
  window.Show();
  EXPECT_EQ(GetFocus(), Handle(*c));
}

TEST(Win32Face, ASystemColourIsTheDesktopsEntryAndAnyOtherIsItsOwnRedGreenAndBlue) {
  const struct {
    TColor color;
    COLORREF shown;
  } cases[] = {
      {clBtnFace, GetSysColor(COLOR_BTNFACE)},
      {clWindowText, GetSysColor(COLOR_WINDOWTEXT)},
      {0x00000F, RGB(0x0F, 0, 0)},  // clBtnFace's entry, as a plain colour
      {0x563412, RGB(0x12, 0x34, 0x56)},
  };
  ASSERT_NE(GetSysColor(COLOR_BTNFACE), RGB(0x0F, 0, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.color);
    BareWindow window;
    window.SetColor(c.color);
    // The background as the window erases it, into a bitmap of the test's.
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(Handle(window), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_EQ(GetPixel(dc, 4, 4), c.shown);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
}

// The window told of each density in turn, as when dragged from monitor to monitor. Windows
// suggests a rectangle at its own scaling of the window, here a pixel off the settings'.
TEST_F(MainWindow, EachDensityScalesWindowButtonAndFontFromTheSettingsAndLeavesTheTable) {
  Form1->Button2->Click();
  const std::vector<std::uint32_t> table(Tisch->bild->Bitmap().Bits(),
                                         Tisch->bild->Bitmap().Bits() + 700 * 500);
  const auto tell = [&](UINT dpi, RECT suggested) {
    SendMessageW(Form(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  };
  const struct {
    UINT dpi;
    long width, height;
    Rect button;
    long font;
  } steps[] = {
      // From 144 to 192 a rounding on a rounding would make the button 179 x 51.
      {192, 1754, 1350, {1520, 32, 178, 50}, -22},
      {120, 1096, 844, {950, 20, 111, 31}, -14},
      {96, 877, 675, {760, 16, 89, 25}, -11},
      {144, 1316, 1013, {1140, 24, 134, 38}, -17},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.dpi);
    tell(s.dpi, {100, 50, 100 + s.width + 1, 50 + s.height - 1});
    EXPECT_EQ(Outer(Form()), Rect(100, 50, s.width, s.height));
    EXPECT_EQ(InParent(Button()), s.button);
    EXPECT_EQ(FontOf(Button()).lfHeight, s.font);
    EXPECT_EQ(Described(::FontOf(*Form1)).lfHeight, s.font);
    EXPECT_EQ(InParent(ImageWindow(Form())), Rect(16, 16, 700, 500));
    EXPECT_EQ(Tisch->bild->Bitmap().Width(), 700);
    EXPECT_EQ(Tisch->bild->Bitmap().Height(), 500);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), Tisch->bild->Bitmap().Bits()));
  }

  // Suggested at the monitor's bottom right corner: kept on its work area.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(Form(), MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  ASSERT_GE(work.right - work.left, 1754);
  ASSERT_GE(work.bottom - work.top, 1350);
  tell(192, {work.right - 100, work.bottom - 100, work.right + 1654, work.bottom + 1250});
  EXPECT_EQ(Outer(Form()), Rect(work.right - 1754, work.bottom - 1350, 1754, 1350));

  // Sized by the user, the window keeps its own size as Windows scales it.
  SetWindowPos(Form(), nullptr, 100, 50, 1000, 700, SWP_NOZORDER | SWP_NOACTIVATE);
  tell(96, {100, 50, 100 + 667, 50 + 467});
  EXPECT_EQ(Outer(Form()), Rect(100, 50, 667, 467));
  EXPECT_EQ(InParent(Button()), Rect(760, 16, 89, 25));
}

}  // namespace

int main(int argc, char** argv) {
  // As the program's manifest has it: aware of each monitor's density, so Windows scales nothing.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  testing::InitGoogleTest(&argc, argv);
  // The face's window classes, registered once for the whole program.
  TApplication classes("win32_face_tests");
  if (!classes.Initialize()) return 1;
  return RUN_ALL_TESTS();
}
