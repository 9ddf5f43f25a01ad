#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "canvas.h"
#include "object.h"
#include "tick.h"

class TImage;
class TTimer;
class TWinControl;

// One ball: a filled disc. Surface pixels, origin at the surface's top left, y downward;
// velocities in pixels per tick. The table moves, erases and tests it by writing its
// fields directly. Between ticks the fields are the ball's whole state. During a tick on the
// fast road the tick's velocity table owns the velocities, and the fields have a ball's own
// only during its step (see Tick).
class Tkreis : public TObject {
 public:
  Tkreis(std::int32_t x, std::int32_t y, std::int32_t radius, TColor farbe, TCanvas* canvas);

  // Draws the disc at (x, y) in farbe, pen and brush alike; leaves both set to farbe.
  void Zeichnen();
  void SetzeGeschwindigkeit(std::int32_t vx, std::int32_t vy);

  std::int32_t nr = 0;  // index in the table's list
  std::int32_t radius = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t vx = 0;
  std::int32_t vy = 0;
  TCanvas* canvas = nullptr;  // not owned
  TColor farbe = clBlack;
};

// The table: a white surface on a window, the balls on it, and the timer that moves them.
class tTisch : public TObject {
 public:
  // Wall codes of Wandtest.
  static constexpr std::int32_t kNoWall = -1;
  static constexpr std::int32_t kLeftWall = 1;
  static constexpr std::int32_t kRightWall = 2;
  static constexpr std::int32_t kTopWall = 3;
  static constexpr std::int32_t kBottomWall = 4;

  // The surface at (left, top) of owner's client area, width x height pixels; the owner
  // owns it and shows it. The timer is created disabled.
  tTisch(int left, int top, int width, int height, TWinControl* owner);
  tTisch(const tTisch&) = delete;
  tTisch& operator=(const tTisch&) = delete;
  ~tTisch();

  // Appends a ball numbered with its index and draws it. No value is checked.
  void NeuerKreis(std::int32_t x, std::int32_t y, std::int32_t radius, std::int32_t vx,
                  std::int32_t vy, TColor farbe);

  // One tick: every ball in list order is erased, moved, drawn, reflected and tested for
  // contact before the next one.
  void Schritt();

  // The wall that k touches or has crossed while moving towards it, or kNoWall.
  std::int32_t Wandtest(const Tkreis& k) const;
  static void Abprallen(Tkreis& k, std::int32_t code);
  // Distance between the centres, in pixels.
  static double Abstand(const Tkreis& a, const Tkreis& b);
  // Exchanges velocities with every ball within twice k's radius, in list order, looking at
  // every ball; a tick's fast road makes the same exchanges among fewer candidates.
  void Stoss(Tkreis& k);

  // The tick's machinery, for tests and benchmarks to choose how its fast road runs.
  Tick& Machinery() { return tick_; }

  TImage* bild = nullptr;  // owned by the window
  std::unique_ptr<TTimer> timer;
  std::vector<Tkreis*> kreise;

 private:
  // Room for the balls in the list, in every buffer a tick uses.
  void MakeRoom();

  std::deque<Tkreis> storage_;  // storage behind kreise; addresses stay put as it grows
  Tick tick_;                   // the machinery of the fast road
};
