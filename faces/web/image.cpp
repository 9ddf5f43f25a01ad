// The image control in a web page: a <canvas> whose backing store is the bitmap, one bitmap
// pixel to one device pixel, painted from the bitmap before the page is next drawn.
#include "image.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "face.h"
#include "page.h"

namespace {

// The bitmap's 0xFFRRGGBB as the canvas's bytes R, G, B, A: 0xFFBBGGRR read as one word.
inline std::uint32_t Rgba(std::uint32_t pixel) {
  return (pixel & 0xFF00FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16;
}

// The pixels that changed since the last paint: rows top ... bottom - 1, columns left ...
// right - 1; empty where none did.
struct Changes {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Brings `shown` up to `bits`, in blocks of kBlock pixels of a row, and says where it
// changed. A block is compared and converted whole, which the compiler does four pixels at a
// time.
constexpr int kBlock = 16;
Changes Update(const std::uint32_t* bits, std::uint32_t* shown, int width, int height) {
  Changes c{width, height, 0, 0};
  const auto block = [&](const std::uint32_t* from, std::uint32_t* to, int n) {
    std::uint32_t differ = 0;
    for (int i = 0; i < n; ++i)
      differ |= Rgba(from[i]) ^ to[i];
    if (differ == 0) return false;
    for (int i = 0; i < n; ++i)
      to[i] = Rgba(from[i]);
    return true;
  };
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* from = bits + static_cast<std::size_t>(y) * width;
    std::uint32_t* to = shown + static_cast<std::size_t>(y) * width;
    int first = width, last = 0;
    int x = 0;
    for (; x + kBlock <= width; x += kBlock) {
      if (block(from + x, to + x, kBlock)) {
        first = std::min(first, x);
        last = x + kBlock;
      }
    }
    if (x < width && block(from + x, to + x, width - x)) {
      first = std::min(first, x);
      last = width;
    }
    if (first < last) {
      c.left = std::min(c.left, first);
      c.right = std::max(c.right, last);
      c.top = std::min(c.top, y);
      c.bottom = y + 1;
    }
  }
  return c;
}

class PageImage : public ImagePeer {
 public:
  explicit PageImage(const TImage& image) : image_(image) { balls_image_make(this); }
  ~PageImage() override { balls_image_free(this); }

  void Changed() override {
    const TCanvas& bitmap = image_.Bitmap();
    const std::size_t pixels = static_cast<std::size_t>(bitmap.Width()) * bitmap.Height();
    if (shown_.size() != pixels) shown_.assign(pixels, 0);  // painted whole next time
    balls_image_set(this, PageWindow(image_.Parent()), image_.Left(), image_.Top(), image_.Width(),
                    image_.Height(), bitmap.Width(), bitmap.Height(),
                    image_.Visible() && image_.HasPicture());
    if (image_.HasPicture()) balls_image_repaint(this);
  }

  // Before the page is next drawn, what was drawn into the bitmap reaches the canvas.
  void Paint() {
    Painted();
    const TCanvas& bitmap = image_.Bitmap();
    if (shown_.empty() ||
        shown_.size() != static_cast<std::size_t>(bitmap.Width()) * bitmap.Height())
      return;
    const Changes c = Update(bitmap.Bits(), shown_.data(), bitmap.Width(), bitmap.Height());
    if (c.left < c.right) balls_image_paint(this, shown_.data(), c.left, c.top, c.right, c.bottom);
  }

 protected:
  void Repaint() override { balls_image_repaint(this); }

 private:
  const TImage& image_;
  // The bitmap as the canvas shows it, in the canvas's bytes.
  std::vector<std::uint32_t> shown_;
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void balls_image_frame(void* peer) {
  static_cast<PageImage*>(peer)->Paint();
}

std::unique_ptr<ImagePeer> MakePeer(TImage& image) {
  return std::make_unique<PageImage>(image);
}
