// A start that Windows refuses, seen as the user sees it. With --child it starts the Win32 face
// as the program does, after taking the name of the form's window class, so that the
// application object cannot register it and the start fails. Without, it starts itself so and
// watches that process: where a desktop exists, one message box captioned "Project1" that
// names what failed and the system's words for why, and once its OK is pressed the process
// ends with exit code 1; where none exists, the process ends on its own with exit code 1.
// usage: start_failure_test --desktop | --no-desktop
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "application.h"
#include "native.h"

namespace {

int Child() {
  RegisterWindowClass(kFormClass, DefWindowProcW);
  TApplication application("Project1", "start-failure-test");
  application.Initialize();
  return 0;  // the start went on: the test fails on this exit code
}

std::string Narrow(const std::wstring& text) {
  std::string narrow(text.size() * 3 + 1, '\0');
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, narrow.data(),
                                         static_cast<int>(narrow.size()), nullptr, nullptr);
  narrow.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
  return narrow;
}

int Fail(const std::string& why) {
  std::printf("FAIL: start failure: %s\n", why.c_str());
  return 1;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The visible top-level windows of the process.
std::vector<HWND> WindowsOf(DWORD process) {
  struct Search {
    DWORD process;
    std::vector<HWND> found;
  } search{process, {}};
  EnumWindows(
      [](HWND window, LPARAM l) {
        auto& s = *reinterpret_cast<Search*>(l);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s.process && IsWindowVisible(window)) s.found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// What a message box says: the text of its static controls.
std::wstring MessageOf(HWND box) {
  std::wstring text;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM l) {
        if (_wcsicmp(ClassOf(child).c_str(), L"Static") == 0) {
          *reinterpret_cast<std::wstring*>(l) += TextOf(child);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

bool DesktopExists() {
  const HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

int Watch(bool desktop) {
  if (DesktopExists() != desktop) {
    return Fail(desktop ? "no desktop to show a message box on" : "a desktop exists");
  }
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --child";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &child)) {
    return Fail("cannot start itself");
  }
  CloseHandle(child.hThread);

  // The box, as the user meets it: wait for it, let it stand a moment, and count again.
  std::vector<HWND> shown;
  for (int i = 0; i < 200 && shown.empty(); ++i) {
    if (WaitForSingleObject(child.hProcess, 100) == WAIT_OBJECT_0) break;
    shown = WindowsOf(child.dwProcessId);
  }
  if (desktop) {
    if (shown.empty()) return Fail("no message box in 20 s");
    Sleep(500);
    shown = WindowsOf(child.dwProcessId);
    if (shown.size() != 1) return Fail(std::to_string(shown.size()) + " windows, not one box");
    const HWND box = shown.front();
    const std::wstring caption = TextOf(box);
    const std::wstring message = MessageOf(box);
    std::printf("-- %s \"%s\": %s\n", Narrow(ClassOf(box)).c_str(), Narrow(caption).c_str(),
                Narrow(message).c_str());
    if (ClassOf(box) != L"#32770" || caption != L"Project1") return Fail("not the program's box");
    // What failed, and the system's own words for why.
    wchar_t* cause = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, ERROR_CLASS_ALREADY_EXISTS, 0, reinterpret_cast<wchar_t*>(&cause), 0, nullptr);
    const std::wstring expected =
        L"Project1: cannot register its window classes: " + std::wstring(cause ? cause : L"?");
    LocalFree(cause);
    if (message != expected) return Fail("the box says \"" + Narrow(message) + "\"");
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  } else if (!shown.empty()) {
    return Fail("a window without a desktop");
  }
  if (WaitForSingleObject(child.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(child.hProcess, 2);
    return Fail(desktop ? "still running 10 s after OK" : "still running after 30 s");
  }
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  if (code != 1) return Fail("exit code " + std::to_string(code) + ", expected 1");
  std::printf("-- %s, then exit code 1\n", desktop ? "OK pressed" : "no desktop, no box");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc == 2 ? argv[1] : L"";
  if (mode == L"--child") return Child();
  if (mode == L"--desktop" || mode == L"--no-desktop") return Watch(mode == L"--desktop");
  std::printf("usage: start_failure_test --desktop | --no-desktop\n");
  return 2;
}
