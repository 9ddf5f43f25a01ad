#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

class Workers;

// Discs waiting to reach a bitmap, and the pass that draws them there, with the result of
// drawing them one after the other in order. Few discs it draws forward; many it draws back
// to front against a mask of the pixels already final, so that every pixel is written at
// most once however many discs cover it. A long queue is drawn in horizontal bands side by
// side, each band drawing every disc that reaches it, in the same order, into its own rows
// and its own part of the mask. Bitmap pixels, origin top left, y downward.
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

  bool HasRoom() const { return count_ < discs_.size(); }
  // Requires HasRoom(), and a disc that overlaps the bitmap.
  void Push(const QueuedDisc& disc) {
    discs_[count_++] = {static_cast<std::int16_t>(disc.x), static_cast<std::int16_t>(disc.y),
                        static_cast<std::uint32_t>(disc.radius) << 24 | (disc.pixel & 0xFFFFFFu)};
  }

  // Draws every queued disc into `pixels` (width x height, row after row) and empties the
  // queue; a long queue in bands on the threads of `workers`, if not null. Allocates nothing
  // and starts no thread.
  void DrawInto(std::uint32_t* pixels, Workers* workers);

 private:
  // The mask in tiles of one mask word by kTileRows rows, for skipping in bulk the parts of
  // a disc already final.
  static constexpr int kTileShift = 3;
  static constexpr int kTileRows = 1 << kTileShift;
  // Queued discs per task drawing them: fewer go to fewer tasks, and a queue too short for
  // two is drawn on the caller's thread alone, where waking threads would cost more than
  // they save.
  static constexpr std::size_t kDiscsPerTask = 1024;
  // The most bands a flush splits into, which sizes the bands' row bounds on the stack.
  static constexpr std::size_t kMaxTasks = 16;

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
  // Rows [top, end) of the bitmap, whole tiles of the mask but the last, drawn by one task
  // with no other data to change but these rows of the bitmap and the mask.
  struct Band {
    int top = 0;
    int end = 0;
    int finalRows = 0;           // rows of the band every pixel of which is final
    Rows touched{end, top - 1};  // rows whose mask changes
  };
  struct Packed;

  // Up to this many times the bitmap's area, queued discs are drawn forward.
  static constexpr int kForwardCover = 4;

  // Bit i for each of the n <= 64 discs from `discs` that reaches band.
  std::uint64_t Reaching(const Packed* discs, std::size_t n, const Band& band) const;
  // Whether two discs drawn one after the other are drawn together: one ball erased and
  // drawn again a step away makes two discs of one radius covering nearly the same pixels.
  static bool Paired(const QueuedDisc& earlier, const QueuedDisc& later);
  // Cuts the rows into `bands` bands of about equal work, whole rows of tiles each: band b
  // holds rows tops[b] ... tops[b + 1] - 1.
  void SplitRows(const Packed* first, const Packed* end, int bands, int* tops);
  // Draws the discs [first, end) into the rows of band: forward, or back to front against
  // the mask, which it leaves clear.
  void DrawBand(std::uint32_t* pixels, const Packed* first, const Packed* end, bool forward,
                Band& band);
  // Draws `earlier` if paired, then `later` over it, row by row, in the rows of band.
  void DrawForward(std::uint32_t* pixels, const QueuedDisc& earlier, const QueuedDisc& later,
                   bool paired, const Band& band);
  // The disc's pixels in row py, clipped to the bitmap. These two run for every row of
  // every disc, so they are always inlined.
  [[gnu::always_inline]] Span RowOf(const QueuedDisc& disc, int py) const;
  // Draws `later` and, if paired, `earlier` under it, in the rows of band.
  void DrawPair(std::uint32_t* pixels, const QueuedDisc& later, const QueuedDisc& earlier,
                bool paired, Band& band);
  // Paints the pixels of `span` in row py of band that no later disc has painted: those in
  // `inner` (within span, or empty) with innerPixel, the others with outerPixel.
  [[gnu::always_inline]] void PaintRow(std::uint32_t* pixels, int py, Span span, Span inner,
                                       std::uint32_t outerPixel, std::uint32_t innerPixel,
                                       Band& band);
  // Whether every pixel of mask words firstWord ... lastWord in the rows of a tile is final.
  bool TilesFinal(int tileRow, int firstWord, int lastWord) const;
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

  // Storage that starts on a cache line. The mask keeps each row of tiles in whole lines
  // of its own, so that bands drawn side by side never write to a line that another band
  // reads.
  static constexpr std::size_t kLine = 64;
  template <class T>
  struct LineAligned {
    using value_type = T;
    LineAligned() = default;
    template <class U>
    LineAligned(const LineAligned<U>&) {}
    T* allocate(std::size_t n) {
      return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{kLine}));
    }
    void deallocate(T* p, std::size_t) { ::operator delete (p, std::align_val_t{kLine}); }
    bool operator==(const LineAligned&) const = default;
  };
  template <class T>
  using Lines = std::vector<T, LineAligned<T>>;
  // Per row of tiles, the counts of its rows' words all final, in a line of their own.
  static constexpr int kRowCountStride = static_cast<int>(kLine / sizeof(std::int32_t));
  static_assert(kRowCountStride >= kTileRows);

  std::int32_t& FinalWords(int row) {
    return finalWords_[static_cast<std::size_t>(row >> kTileShift) * kRowCountStride +
                       (row & (kTileRows - 1))];
  }

  int width_ = 0;
  int height_ = 0;
  int words_ = 0;                   // mask words per row
  int tileStride_ = 0;              // entries of finalTile_ per row of tiles, whole lines
  std::uint64_t lastWordFull_ = 0;  // the bits of a row's last word inside the bitmap
  std::vector<Packed> discs_;       // in drawing order; the first count_ are queued
  std::size_t count_ = 0;
  // Per row, one bit per pixel already final; a row of tiles takes words_ whole lines.
  Lines<std::uint64_t> final_;
  Lines<std::int32_t> finalWords_;      // per row, words all final (see FinalWords)
  Lines<std::uint8_t> finalTile_;       // per tile, rows whose word is all final
  std::vector<std::int64_t> tileWork_;  // per row of tiles, for SplitRows
};
