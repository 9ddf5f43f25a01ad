// What a step of the fast road may change, and that the tick stops the program, in every
// build, where a step changes more: another ball's fields, before that ball's step or after
// its pass, or its own radius, number or speed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "bare_window.h"
#include "klassen.h"
#include "tick.h"

namespace {

// Where in its step a misuse comes: before the ball's Moved, or before its pass.
enum class At { kMove, kPass };

class TickDeathTest : public testing::Test {
 protected:
  TickDeathTest() {
    // Apart, so that no ball touches another, each moving every way.
    for (const auto& b : {Ball{100, 100, 2, 1}, Ball{200, 100, -1, 2}, Ball{300, 200, 1, -1},
                          Ball{400, 300, -2, -2}, Ball{500, 400, 3, 1}})
      tisch.NeuerKreis(b.x, b.y, 10, b.vx, b.vy, clBlack);
  }

  struct Ball {
    std::int32_t x, y, vx, vy;
  };
  using Misuse = std::function<void(std::vector<Tkreis*>& kreise, std::size_t i)>;

  // One tick of Schritt's steps, drawing left out, with `misuse` in step `step` at `at`.
  void RunTick(std::size_t step, At at, const Misuse& misuse) {
    Tick& tick = tisch.Machinery();
    std::vector<Tkreis*>& kreise = tisch.kreise;
    const std::size_t m = kreise.size();
    tick.Run(kreise, [&] {
      for (std::size_t i = 0; i < m; ++i) {
        Tkreis& k = *kreise[i];
        tick.Fetch(i, k);
        k.x += k.vx;
        k.y += k.vy;
        if (i == step && at == At::kMove) misuse(kreise, i);
        tick.Moved(i, k);
        tTisch::Abprallen(k, tisch.Wandtest(k));
        if (i == step && at == At::kPass) misuse(kreise, i);
        tick.Pass(i, k, kreise);
      }
    });
  }

  BareWindow window;
  tTisch tisch{16, 16, 700, 500, &window};
};

TEST_F(TickDeathTest, AStepThatChangesMoreThanItsOwnMoveAndWallsStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    std::size_t step;
    At at;
    Misuse misuse;
    const char* message;
  } cases[] = {
      {"the ball before's vx, after its pass", 2, At::kPass,
       [](auto& kreise, std::size_t i) { kreise[i - 1]->vx = 5; },
       "ball 1: the ball's velocity changed after its pass \\(vx is 5"},
      {"the ball before's vy, after its pass", 2, At::kMove,
       [](auto& kreise, std::size_t i) { kreise[i - 1]->vy += 1; },
       "ball 1: the ball's velocity changed after its pass \\(vy"},
      {"the ball before's x, after its pass", 2, At::kPass,
       [](auto& kreise, std::size_t i) { kreise[i - 1]->x += 1; },
       "ball 1: the ball moved after its pass \\(x"},
      {"the ball before's y, after its pass", 2, At::kMove,
       [](auto& kreise, std::size_t i) { kreise[i - 1]->y -= 1; },
       "ball 1: the ball moved after its pass \\(y"},
      {"the ball after's vx, before its step", 2, At::kPass,
       [](auto& kreise, std::size_t i) { kreise[i + 1]->vx = -5; },
       "ball 3: the ball's velocity changed before its step began \\(vx is -5"},
      {"the ball after's vy, before its step", 2, At::kMove,
       [](auto& kreise, std::size_t i) { kreise[i + 1]->vy = 0; },
       "ball 3: the ball's velocity changed before its step began \\(vy is 0"},
      {"the ball after's x, before its step", 2, At::kPass,
       [](auto& kreise, std::size_t i) { kreise[i + 1]->x += 1; },
       "ball 3: the ball moved before its step began \\(x"},
      {"the ball after's y, before its step", 2, At::kMove,
       [](auto& kreise, std::size_t i) { kreise[i + 1]->y += 65536; },  // the same packed
       "ball 3: the ball moved before its step began \\(y"},
      {"the first ball's vx, from the last step", 4, At::kPass,
       [](auto& kreise, std::size_t) { kreise[0]->vx = 0; },
       "ball 0: the ball's velocity changed after its pass"},
      {"the last ball's x, from the first step", 0, At::kPass,
       [](auto& kreise, std::size_t) { kreise[4]->x = 0; },
       "ball 4: the ball moved before its step began"},
      {"the ball after's radius", 1, At::kPass,
       [](auto& kreise, std::size_t i) { kreise[i + 1]->radius = 40; },
       "ball 2: the ball's radius changed during the tick"},
      {"its own radius", 1, At::kPass, [](auto& kreise, std::size_t i) { kreise[i]->radius = 40; },
       "ball 1: the ball's radius changed during the tick"},
      {"the ball before's number", 1, At::kPass,
       [](auto& kreise, std::size_t i) { kreise[i - 1]->nr = 7; },
       "ball 0: the ball's number changed during the tick"},
      {"its own velocity, grown", 3, At::kPass,
       [](auto& kreise, std::size_t i) { kreise[i]->vy = 4; },
       "ball 3: the ball's velocity grew beyond the fastest"},
      {"a ball added", 1, At::kPass, [](auto& kreise, std::size_t) { kreise.push_back(kreise[0]); },
       "the list changed during the tick"},
  };
  // On the grid, and testing every ball's place as a table this small does.
  for (const std::size_t gridFrom : {std::size_t{0}, Tick::Options{}.gridFrom}) {
    tisch.Machinery().options.gridFrom = gridFrom;
    // The harness itself keeps to the contract.
    RunTick(0, At::kMove, [](auto&, std::size_t) {});
    const Tick::Counts& counts = tisch.Machinery().LastTick();
    ASSERT_EQ(counts.road, Tick::Road::kFast);
    ASSERT_EQ(gridFrom == 0 ? counts.gridPasses : counts.everyPlacePasses, tisch.kreise.size());
#if GTEST_HAS_DEATH_TEST
    for (const auto& c : cases)
      EXPECT_DEATH(RunTick(c.step, c.at, c.misuse), c.message)
          << c.name << ", grid from " << gridFrom;
#endif
  }
#if !GTEST_HAS_DEATH_TEST
  // Where no test can watch a program stop (WebAssembly starts no child process), it shows as
  // skipped, not passed.
  GTEST_SKIP() << "no death tests on this platform";
#endif
}

}  // namespace
