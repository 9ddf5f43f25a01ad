// Window classes, text for Windows and the message a failed start shows.
#include "native.h"

#include <cstdlib>

bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HICON icon, HCURSOR cursor) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = procedure;
  // The windows are created with this same module handle, under which Windows looks their class
  // up.
  type.hInstance = GetModuleHandleW(nullptr);
  type.hIcon = icon;
  type.hCursor = cursor;
  type.lpszClassName = name;
  return RegisterClassExW(&type) != 0;
}

std::wstring Wide(std::string_view text) {
  // MultiByteToWideChar fails on a length of zero, so empty text returns early.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // This call only measures. The explicit size means no terminator is needed or counted: the two
  // bytes of "é" give length 1.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

void FailToStart(std::string_view what) {
  // Read first, since later calls, Wide's conversion among them, may overwrite the thread's last
  // error.
  const DWORD error = GetLastError();
  std::wstring message = Wide(what);
  wchar_t* cause = nullptr;
  // FormatMessageW allocates the text itself and stores its address in cause, hence the cast and
  // LocalFree.
  if (error != 0 &&
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&cause), 0, nullptr) != 0) {
    message += L": ";
    message += cause;
    LocalFree(cause);
  }
  MessageBoxW(nullptr, message.c_str(), L"Project1", MB_OK | MB_ICONERROR);
  std::exit(1);
}
