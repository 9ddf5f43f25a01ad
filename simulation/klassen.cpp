// The ball and the table: their fields, drawing, and every rule of a tick as written.
#include "klassen.h"

#include "contact.h"
#include "image.h"
#include "timer.h"
#include "wincontrol.h"

namespace {

// Moves and reflections that leave the 32-bit range wrap around, in two's complement.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t WrappingNegate(std::int32_t a) {
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
}

// Discs a canvas can hold back per ball before it must draw them: a tick's erase and draw.
constexpr std::size_t kQueuedDiscsPerBall = 2;
// Room beyond that for discs drawn between ticks.
constexpr std::size_t kSpareQueuedDiscs = 64;

}  // namespace

Tkreis::Tkreis(std::int32_t x, std::int32_t y, std::int32_t radius, TColor farbe, TCanvas* canvas)
    : radius(radius), x(x), y(y), canvas(canvas), farbe(farbe) {}

void Tkreis::Zeichnen() {
  canvas->Pen.Color = farbe;
  canvas->Brush.Color = farbe;
  canvas->Ellipse(std::int64_t{x} - radius, std::int64_t{y} - radius, std::int64_t{x} + radius,
                  std::int64_t{y} + radius);
}

void Tkreis::SetzeGeschwindigkeit(std::int32_t vx, std::int32_t vy) {
  this->vx = vx;
  this->vy = vy;
}

tTisch::tTisch(int left, int top, int width, int height, TWinControl* owner) {
  bild = new TImage(owner);  // owned, and so destroyed, by the window
  bild->SetParent(owner);
  bild->SetLeft(left);
  bild->SetTop(top);
  bild->SetWidth(width);
  bild->SetHeight(height);
  bild->ClearPicture();
  bild->SetEnabled(true);
  bild->SetVisible(true);
  kreise.clear();
  timer = std::make_unique<TTimer>(nullptr);
  timer->SetInterval(1);
  timer->OnTimer = [this] { Schritt(); };
  timer->SetEnabled(false);
}

tTisch::~tTisch() = default;

void tTisch::NeuerKreis(std::int32_t x, std::int32_t y, std::int32_t radius, std::int32_t vx,
                        std::int32_t vy, TColor farbe) {
  const std::size_t n = kreise.size();
  kreise.resize(n + 1);
  Tkreis& k = storage_.emplace_back(x, y, radius, farbe, bild->Canvas());
  kreise[n] = &k;
  k.nr = static_cast<std::int32_t>(n);
  k.SetzeGeschwindigkeit(vx, vy);
  k.Zeichnen();
  MakeRoom();  // for the next tick, which allocates nothing
}

void tTisch::MakeRoom() {
  tick_.Reserve(kreise.size(), bild->Width(), bild->Height());
  bild->Canvas()->Reserve(kQueuedDiscsPerBall * kreise.size() + kSpareQueuedDiscs);
}

void tTisch::Schritt() {
  const std::size_t m = kreise.size();
  tick_.Run(kreise, [&] {
    for (std::size_t i = 0; i < m; ++i) {
      Tkreis& k = *kreise[i];
      tick_.Fetch(i, k);
      // Erase: a disc in the surface colour over the ball.
      const TColor farbe = k.farbe;
      k.farbe = clWhite;
      k.Zeichnen();
      // Move by one tick's velocity.
      k.x = WrappingAdd(k.x, k.vx);
      k.y = WrappingAdd(k.y, k.vy);
      tick_.Moved(i, k);
      // Draw at the new place.
      k.farbe = farbe;
      k.Zeichnen();
      // Walls: the reflection shows in the next tick's move.
      Abprallen(k, Wandtest(k));
      // Contacts: balls before k stand at their new places, balls after it at their old
      // ones.
      if (tick_.Live()) {
        tick_.Pass(i, k, kreise);
      } else {
        Stoss(k);
      }
    }
  });
}

std::int32_t tTisch::Wandtest(const Tkreis& k) const {
  const std::int64_t left = std::int64_t{k.x} - k.radius;
  const std::int64_t right = std::int64_t{k.x} + k.radius;
  const std::int64_t top = std::int64_t{k.y} - k.radius;
  const std::int64_t bottom = std::int64_t{k.y} + k.radius;
  std::int32_t code = kNoWall;
  if (k.vx < 0 && left <= 0) code = kLeftWall;
  if (k.vx > 0 && right >= bild->Width()) code = kRightWall;
  if (k.vy < 0 && top <= 0) code = kTopWall;
  if (k.vy > 0 && bottom >= bild->Height()) code = kBottomWall;
  return code;
}

void tTisch::Abprallen(Tkreis& k, std::int32_t code) {
  switch (code) {
    case kLeftWall:
    case kRightWall:
      k.vx = WrappingNegate(k.vx);
      break;
    case kTopWall:
    case kBottomWall:
      k.vy = WrappingNegate(k.vy);
      break;
    default:
      break;
  }
}

double tTisch::Abstand(const Tkreis& a, const Tkreis& b) {
  return contact::Distance(std::int64_t{a.x} - b.x, std::int64_t{a.y} - b.y);
}

void tTisch::Stoss(Tkreis& k) {
  contact::ForEachContact(
      k, kreise.size(), [&](std::size_t j) -> const Tkreis& { return *kreise[j]; },
      [&](std::size_t j) { contact::Exchange(k, *kreise[j]); });
}
