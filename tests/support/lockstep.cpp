// The real table and the plain rules driven alike, and where they differ.
#include "lockstep.h"

#include <cstdint>
#include <string>

#include "difference.h"
#include "image.h"
#include "workers.h"

namespace {

// The threads that the real tables draw on besides the tick's, so that the comparisons cover
// the drawing in bands too: a few, whatever the machine's cores. One pool for the process,
// since starting threads for every scene would take longer than most scenes.
Workers& Pool() {
  static Workers pool(3);
  return pool;
}

std::string Differs(const char* what, std::size_t ball, long long table, long long rules) {
  return std::string(what) + " of ball " + std::to_string(ball) + ": table " +
         std::to_string(table) + ", rules " + std::to_string(rules);
}

}  // namespace

std::string DifferentBalls(const tTisch& tisch, const ReferenceTable& reference) {
  if (tisch.kreise.size() != reference.balls.size())
    return "balls: table " + std::to_string(tisch.kreise.size()) + ", rules " +
           std::to_string(reference.balls.size());
  for (std::size_t i = 0; i < reference.balls.size(); ++i) {
    const Tkreis& k = *tisch.kreise[i];
    const ReferenceBall& want = reference.balls[i];
    if (k.nr != want.nr) return Differs("nr", i, k.nr, want.nr);
    if (k.radius != want.radius) return Differs("radius", i, k.radius, want.radius);
    if (k.x != want.x) return Differs("x", i, k.x, want.x);
    if (k.y != want.y) return Differs("y", i, k.y, want.y);
    if (k.vx != want.vx) return Differs("vx", i, k.vx, want.vx);
    if (k.vy != want.vy) return Differs("vy", i, k.vy, want.vy);
    if (k.farbe != want.farbe) return Differs("farbe", i, k.farbe, want.farbe);
    if (k.canvas != tisch.bild->Canvas()) return "canvas of ball " + std::to_string(i);
  }
  return "";
}

std::string DifferentPixels(const tTisch& tisch, const ReferenceTable& reference) {
  if (tisch.bild->HasPicture() != reference.HasBitmap())
    return std::string("bitmap: ") +
           (reference.HasBitmap() ? "only the rules have one" : "only the table has one");
  if (!reference.HasBitmap()) return "";
  const TCanvas& canvas = *tisch.bild->Canvas();
  // A bitmap with no pixels has no sides either.
  const auto pixels = [](int width, int height) { return std::int64_t{width} * height; };
  if (pixels(canvas.Width(), canvas.Height()) != pixels(reference.Width(), reference.Height()))
    return "bitmap of another size";
  return FirstDifference(canvas.Bits(), reference.Bits(), reference.Width(), reference.Height());
}

Lockstep::Lockstep(int width, int height, Variant variant)
    : window_(&Pool()), tisch_(0, 0, width, height, &window_), reference_(width, height) {
  Take(variant, tisch_);
}

void Lockstep::NeuerKreis(std::int32_t x, std::int32_t y, std::int32_t radius, std::int32_t vx,
                          std::int32_t vy, TColor farbe) {
  tisch_.NeuerKreis(x, y, radius, vx, vy, farbe);
  reference_.NeuerKreis(x, y, radius, vx, vy, farbe);
}

void Lockstep::Schritt() {
  tisch_.Schritt();
  reference_.Schritt();
}
