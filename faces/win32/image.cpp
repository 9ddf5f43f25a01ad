// The image control on Win32: a child window that copies the control's bitmap to the screen,
// one bitmap pixel to one device pixel, only where the window needs painting.
#include "image.h"

#include "face.h"
#include "native.h"
#include "wincontrol.h"

namespace {

class ImageWindow : public ImagePeer {
 public:
  explicit ImageWindow(const TImage& image) : image_(image) {}
  ~ImageWindow() override {
    if (handle_ != nullptr) DestroyWindow(handle_);
  }

  void Changed() override {
    const HWND parent = image_.Parent() != nullptr ? Handle(*image_.Parent()) : nullptr;
    if (handle_ != nullptr && GetParent(handle_) != parent) {
      DestroyWindow(handle_);
      handle_ = nullptr;
    }
    if (parent == nullptr) return;
    if (handle_ == nullptr) {
      handle_ = CreateWindowExW(0, kImageClass, L"", WS_CHILD, 0, 0, 0, 0, parent, nullptr,
                                GetModuleHandleW(nullptr), this);
      if (handle_ == nullptr) FailToStart("cannot make its image control");
    }
    SetWindowPos(handle_, nullptr, image_.Left(), image_.Top(), image_.Width(), image_.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EnableWindow(handle_, image_.Enabled());
    // Without a bitmap the control paints nothing: hidden, the parent's background shows.
    ShowWindow(handle_, image_.Visible() && image_.HasPicture() ? SW_SHOWNA : SW_HIDE);
    InvalidateRect(handle_, nullptr, FALSE);
  }

  void Repaint() override {
    if (handle_ != nullptr) InvalidateRect(handle_, nullptr, FALSE);
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = PeerOf<ImageWindow>(window, message, l);
    switch (message) {
      case WM_ERASEBKGND:
        return 1;  // the bitmap covers the window
      case WM_PAINT:
        if (self != nullptr) {
          self->Paint(window);
          return 0;
        }
        break;
      default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
  }

 private:
  void Paint(HWND window) {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    Painted();
    const TCanvas& canvas = image_.Bitmap();
    if (image_.HasPicture() && canvas.Width() > 0 && canvas.Height() > 0) {
      // The canvas's words, 0xFFRRGGBB, are a top-down 32-bit DIB's pixels as they stand.
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = canvas.Width();
      info.bmiHeader.biHeight = -canvas.Height();
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      const RECT& r = paint.rcPaint;
      const LONG right = std::min<LONG>(r.right, canvas.Width());
      const LONG bottom = std::min<LONG>(r.bottom, canvas.Height());
      if (right > r.left && bottom > r.top) {
        // With a top-down DIB the scan lines count from the top: all of them are passed, and
        // the source rectangle picks the invalid part.
        SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(right - r.left),
                          static_cast<DWORD>(bottom - r.top), r.left, r.top, 0,
                          static_cast<UINT>(canvas.Height()), canvas.Bits(), &info, DIB_RGB_COLORS);
      }
    }
    EndPaint(window, &paint);
  }

  const TImage& image_;
  HWND handle_ = nullptr;
};

}  // namespace

bool RegisterImageClass() {
  return RegisterWindowClass(kImageClass, &ImageWindow::Procedure, nullptr,
                             LoadCursorW(nullptr, IDC_ARROW));
}

std::unique_ptr<ImagePeer> MakePeer(TImage& image) {
  return std::make_unique<ImageWindow>(image);
}
