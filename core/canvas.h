#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "disc_batch.h"
#include "object.h"

class Workers;

// A colour as 0x00BBGGRR: red in the lowest byte.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;

// System colours: 0xFF in the top byte, an entry of the desktop's palette in the lowest one,
// numbered as Windows numbers its system colours. Windows take them from the palette when
// they are shown; a canvas never draws with them.
inline constexpr TColor clWindowText = 0xFF000008;  // text on windows
inline constexpr TColor clBtnFace = 0xFF00000F;     // face of buttons and dialogs

// How a face reads a colour: the palette entry of a system colour; none for any other, which
// is the plain colour of its low three bytes (PlainColour).
constexpr std::optional<int> SystemColourEntry(TColor color) {
  if (color >> 24 != 0xFF) return std::nullopt;
  return static_cast<int>(color & 0xFF);
}
constexpr TColor PlainColour(TColor color) {
  return color & 0xFFFFFF;
}

struct TPen {
  TColor Color = clBlack;
};

struct TBrush {
  TColor Color = clWhite;
};

// Drawing surface of a bitmap. Coordinates are bitmap pixels, origin top left, y downward.
// Anything drawn off the bitmap, however far, is clipped.
class TCanvas : public TObject {
 public:
  // workers: the threads that may draw long queues besides the caller's; none if null.
  explicit TCanvas(Workers* workers = nullptr) : workers_(workers) {}

  TPen Pen;
  TBrush Brush;
  // The control that shows the bitmap: told after every drawing operation, so that it
  // repaints; colour settings alone do not tell it. Runs no code of the program's own.
  std::function<void()> OnRepaint;

  // Fills the ellipse inscribed in [left, right) x [top, bottom) with Brush.Color and
  // outlines it with Pen.Color, never antialiased: pixel (px, py) belongs to the ellipse
  // when its centre (px + 1/2, py + 1/2) lies inside or on it, and the outline is the
  // shape's pixels that have a 4-neighbour outside the shape. A rectangle without area
  // draws nothing. Discs in one colour wait in a queue and reach the bitmap together when
  // it is next read; every reader below sees them drawn.
  void Ellipse(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The colour at (x, y); 0xFFFFFFFF off the bitmap.
  TColor Pixels(int x, int y) const;
  // Width() * Height() pixels, row after row, each 0xFFRRGGBB.
  const std::uint32_t* Bits() const;

  // Gives the canvas a bitmap of the given size, all white; 0 x 0 takes it away.
  void SetSize(int width, int height);
  // Room for this many queued discs; past it, drawing empties the queue early. Allocates,
  // so callers make room where they may allocate (when a ball is added), not while drawing.
  void Reserve(std::size_t discs) { queue_.Reserve(discs); }

 private:
  // Draws the queued discs into the bitmap.
  void Flush() const;
  void DrawNow(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

  int width_ = 0;
  int height_ = 0;
  // Reading the bitmap draws what is queued, so both change under const readers.
  mutable std::vector<std::uint32_t> pixels_;
  mutable DiscBatch queue_;
  Workers* workers_ = nullptr;
};

// The pixel rule of Ellipse: whether pixel (px, py) belongs to the ellipse inscribed in
// [left, right) x [top, bottom), its centre (px + 1/2, py + 1/2) lying inside or on it. Exact
// for any corners; one pixel at a time, so for checking drawings rather than making them.
bool InEllipse(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
               std::int64_t px, std::int64_t py);

// 0x00BBGGRR to the bitmap's 0xFFRRGGBB.
constexpr std::uint32_t ToPixel(TColor c) {
  return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}
