#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Discs waiting to reach a bitmap, and the pass that draws them there, with the result of
// drawing them one after the other in order. Few discs it draws forward; many it draws back
// to front against a mask of the pixels already final, so that every pixel is written at
// most once however many discs cover it. Bitmap pixels, origin top left, y downward.
struct QueuedDisc {
  std::int32_t x = 0;       // centre: the disc covers columns x - radius ... x + radius - 1
  std::int32_t y = 0;       // and rows y - radius ... y + radius - 1
  std::int32_t radius = 1;  // 1 ... DiscBatch::kMaxRadius
  std::uint32_t pixel = 0;  // 0xFFRRGGBB
};

class DiscBatch {
 public:
  // Discs up to this radius are drawn from a table of row widths; larger ones are not
  // queued.
  static constexpr std::int32_t kMaxRadius = 255;
  // Bitmaps up to this many pixels across queue discs; on larger ones nothing is queued.
  static constexpr int kMaxExtent = 16384;

  // A bitmap of width x height pixels; drops whatever is queued.
  void SetSize(int width, int height);
  // Room for `discs` queued discs. Allocates; Push never does.
  void Reserve(std::size_t discs);

  bool Empty() const { return count_ == 0; }
  bool HasRoom() const { return count_ < discs_.size(); }
  // Requires HasRoom(), and a disc that overlaps the bitmap.
  void Push(const QueuedDisc& disc) {
    discs_[count_++] = {static_cast<std::int16_t>(disc.x), static_cast<std::int16_t>(disc.y),
                        static_cast<std::uint32_t>(disc.radius) << 24 | (disc.pixel & 0xFFFFFFu)};
  }

  // Draws every queued disc into `pixels` (width x height, row after row) and empties the
  // queue.
  void DrawInto(std::uint32_t* pixels);

 private:
  // The mask in tiles of one mask word by kBandRows rows, for skipping in bulk the parts of
  // a disc already final.
  static constexpr int kBandShift = 3;
  static constexpr int kBandRows = 1 << kBandShift;

  // Columns [first, end) of one row; empty when first >= end, and then first = width.
  struct Span {
    int first = 0;
    int end = 0;
  };
  // Rows top ... bottom.
  struct Rows {
    int top = 0;
    int bottom = -1;
  };

  // Up to this many times the bitmap's area, queued discs are drawn forward.
  static constexpr int kForwardCover = 4;

  // Whether two discs drawn one after the other are drawn together: one ball erased and
  // drawn again a step away makes two discs of one radius covering nearly the same pixels.
  static bool Paired(const QueuedDisc& earlier, const QueuedDisc& later);
  // Draws `earlier` if paired, then `later` over it, row by row.
  void DrawForward(std::uint32_t* pixels, const QueuedDisc& earlier, const QueuedDisc& later,
                   bool paired);
  // The disc's pixels in row py, clipped to the bitmap. These two run for every row of
  // every disc, so they are always inlined.
  [[gnu::always_inline]] Span RowOf(const QueuedDisc& disc, int py) const;
  // Draws `later` and, if paired, `earlier` under it; widens `touched` to the rows whose
  // mask changes.
  void DrawPair(std::uint32_t* pixels, const QueuedDisc& later, const QueuedDisc& earlier,
                bool paired, Rows& touched);
  // Paints the pixels of `span` in row py that no later disc has painted: those in
  // `inner` (within span, or empty) with innerPixel, the others with outerPixel.
  [[gnu::always_inline]] void PaintRow(std::uint32_t* pixels, int py, Span span, Span inner,
                                       std::uint32_t outerPixel, std::uint32_t innerPixel);
  // Whether every pixel of mask words firstWord ... lastWord in rows of band is final.
  bool TilesFinal(int band, int firstWord, int lastWord) const;
  // Forgets which pixels of the rows are final.
  void ClearMask(Rows rows);

  // A queued disc in eight bytes: it overlaps a bitmap of at most kMaxExtent pixels
  // across, so its centre fits 16 bits; the radius takes the colour's top byte, which is
  // always 0xFF.
  struct Packed {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint32_t radiusAndColour = 0;

    QueuedDisc Unpack() const {
      return {x, y, static_cast<std::int32_t>(radiusAndColour >> 24),
              0xFF000000u | (radiusAndColour & 0xFFFFFFu)};
    }
  };

  int width_ = 0;
  int height_ = 0;
  int words_ = 0;                   // mask words per row
  std::uint64_t lastWordFull_ = 0;  // the bits of a row's last word inside the bitmap
  int finalRows_ = 0;               // rows every pixel of which is final
  std::vector<Packed> discs_;       // in drawing order; the first count_ are queued
  std::size_t count_ = 0;
  std::vector<std::uint64_t> final_;      // per row, one bit per pixel already final
  std::vector<std::int32_t> finalWords_;  // per row, words all final
  std::vector<std::uint8_t> finalTile_;   // per tile, rows whose word is all final
};
