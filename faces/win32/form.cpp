// The form on Win32: a top-level window of the face's own class with the form's settings,
// its background, its controls' clicks and its closing.
#include "form.h"

#include "button.h"
#include "face.h"
#include "native.h"

namespace {

class FormWindow : public FormPeer {
 public:
  explicit FormWindow(TForm& form) : form_(form) {
    // Hidden until Show; placed and sized as soon as the form's settings arrive.
    handle_ = CreateWindowExW(0, kFormClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                              nullptr, GetModuleHandleW(nullptr), this);
    if (handle_ == nullptr) FailToStart("cannot make its window");
  }
  ~FormWindow() override {
    DestroyWindow(handle_);
    if (font_ != nullptr) DeleteObject(font_);
    if (brush_ != nullptr) DeleteObject(brush_);
  }

  HWND Handle() const { return handle_; }
  HFONT Font() const { return font_; }

  void Changed() override {
    SetWindowTextW(handle_, Wide(form_.Caption()).c_str());
    const TFont& font = form_.Font();
    const HFONT old = font_;
    font_ = CreateFontW(font.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, Wide(font.Name).c_str());
    // The controls take the new font over before the old one goes.
    EnumChildWindows(
        handle_,
        [](HWND child, LPARAM font) {
          SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(font_));
    if (old != nullptr) DeleteObject(old);
    // A system colour's entry is GetSysColor's index; a plain colour is a COLORREF.
    const TColor color = form_.Color();
    if (brush_ != nullptr) DeleteObject(brush_);
    brush_ = SystemColourEntry(color) ? nullptr : CreateSolidBrush(PlainColour(color));
    InvalidateRect(handle_, nullptr, TRUE);
  }

  // A top-level window's position and size are those of its frame.
  void Placed() override {
    const ScreenRect set = form_.Placement();
    SetWindowPos(handle_, nullptr, set.left, set.top, set.width, set.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void Show() override {
    ShowWindow(handle_, SW_SHOWNORMAL);
    SetForegroundWindow(handle_);
    UpdateWindow(handle_);
  }

  void Close() override { SendMessageW(handle_, WM_CLOSE, 0, 0); }

  bool Visible() const override { return IsWindowVisible(handle_) != FALSE; }

  std::optional<ScreenRect> Outer() const override {
    RECT r{};
    if (!GetWindowRect(handle_, &r)) return std::nullopt;
    return ScreenRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
  }

  // The density of the monitor the window is on: the manifest makes the process aware of each
  // monitor's, so Windows scales nothing.
  double PixelsPerInch() const override { return GetDpiForWindow(handle_); }

  std::optional<ScreenRect> WorkArea(const ScreenRect& outer) const override {
    const RECT r{outer.left, outer.top, outer.left + outer.width, outer.top + outer.height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &monitor))
      return std::nullopt;
    const RECT& w = monitor.rcWork;
    return ScreenRect{w.left, w.top, w.right - w.left, w.bottom - w.top};
  }

  ScreenSize FrameSize() const override {
    RECT r{};
    AdjustWindowRectExForDpi(&r, static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_EXSTYLE)),
                             GetDpiForWindow(handle_));
    return {r.right - r.left, r.bottom - r.top};
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = PeerOf<FormWindow>(window, message, l);
    if (self == nullptr) return DefWindowProcW(window, message, w, l);
    return self->Receive(window, message, w, l);
  }

 private:
  LRESULT Receive(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
      case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(w), &client, Background());
        return 1;
      }
      case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(Background());
      case WM_COMMAND:
        if (HIWORD(w) == BN_CLICKED) {
          HWND control = reinterpret_cast<HWND>(l);
          if (control == nullptr) control = GetDlgItem(window, LOWORD(w));
          if (auto* button = ButtonOf(control)) button->Click();
          return 0;
        }
        break;
      // The focused button is the default one, so Enter clicks it, each auto-repeat too.
      case DM_GETDEFID: {
        const HWND focus = GetFocus();
        if (ButtonOf(focus) != nullptr && IsChild(window, focus)) {
          return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
        }
        return 0;
      }
      // Moved to a monitor of another density, or its scale changed: the form scales its
      // settings again, and goes where Windows suggests, kept on that monitor.
      case WM_DPICHANGED: {
        const RECT& r = *reinterpret_cast<const RECT*>(l);
        form_.DensityChanged(LOWORD(w), {r.left, r.top, r.right - r.left, r.bottom - r.top});
        return 0;
      }
      // Activation gives the window the focus; it belongs to the first control.
      case WM_SETFOCUS:
        form_.FocusFirstControl();
        return 0;
      case WM_CLOSE:
        ShowWindow(window, SW_HIDE);
        if (form_.OnClosed) form_.OnClosed();
        return 0;
      default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
  }

  HBRUSH Background() const {
    return brush_ != nullptr ? brush_ : GetSysColorBrush(*SystemColourEntry(form_.Color()));
  }

  // The button behind a control, if it is a button of this face.
  static TButton* ButtonOf(HWND control) {
    if (control == nullptr) return nullptr;
    wchar_t name[16] = {};
    GetClassNameW(control, name, 16);
    if (lstrcmpiW(name, L"Button") != 0) return nullptr;
    return reinterpret_cast<TButton*>(GetWindowLongPtrW(control, GWLP_USERDATA));
  }

  TForm& form_;
  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  HBRUSH brush_ = nullptr;  // for a colour that is no system colour
};

}  // namespace

bool RegisterFormClass() {
  return RegisterWindowClass(kFormClass, &FormWindow::Procedure,
                             LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)),
                             LoadCursorW(nullptr, IDC_ARROW));
}

std::unique_ptr<FormPeer> MakePeer(TForm& form) {
  return std::make_unique<FormWindow>(form);
}

// Every window this face makes controls on is a form's.
HWND Handle(const TWinControl& control) {
  return FacePeer<const FormWindow>(control.Peer()).Handle();
}

HFONT FontOf(const TWinControl& control) {
  return FacePeer<const FormWindow>(control.Peer()).Font();
}
