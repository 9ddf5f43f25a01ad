#pragma once

#include <windows.h>

#include <string>
#include <string_view>

class TButton;
class TWinControl;

// What the Win32 face's units share: the window classes they register, the native window
// and font behind a form, and the one way a start-up failure ends.

// The classes of the face's own windows, registered by the application object.
inline constexpr wchar_t kFormClass[] = L"BallsForm";
inline constexpr wchar_t kImageClass[] = L"BallsImage";
inline constexpr wchar_t kTimerClass[] = L"BallsTimer";

// Registers the window classes; false, with GetLastError set, where one cannot be.
bool RegisterFormClass();
bool RegisterImageClass();
bool RegisterTimerClass();
// What each of those does: one class of this module's, with its window procedure, and the
// icon and cursor its windows show (none: the parent's cursor, the system's icon).
bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HICON icon = nullptr,
                         HCURSOR cursor = nullptr);

// The object a window of those classes was made for, CreateWindowExW's last argument: kept
// with the window at WM_NCCREATE, so that its procedure finds it for every later message;
// nullptr for the few that come before.
template <class Peer>
Peer* PeerOf(HWND window, UINT message, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return reinterpret_cast<Peer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The window of a form, on which its controls are made, and the font they take over; the
// window of a button, none while it has no parent.
HWND Handle(const TWinControl& control);
HFONT FontOf(const TWinControl& control);
HWND Handle(const TButton& button);

// UTF-8 as Windows' UTF-16.
std::wstring Wide(std::string_view text);

// Tells the user in one message box why the program cannot start, with the system's words
// for the last error, and ends the process with exit code 1.
[[noreturn]] void FailToStart(std::string_view what);
