// The whole program, its main as Project1.cpp has it, on the headless face: clicks, the
// table's ticks, the close and the program's end, with a loop that returns and with one that
// its platform owns.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "GUI.h"
#include "headless.h"
#include "image.h"
#include "os.h"
#include "timer.h"
#include "workers.h"

int Project1Main();  // Project1.cpp's main, renamed for this program

namespace {

// What the user does: two clicks with ticks after each, a look, the close.
constexpr char kScript[] = "click\nwait 100\nclick\nwait 30\nlook\nclose\n";

// Each line the face wrote, and the program as it stood when it was written.
struct Moment {
  std::string line;
  bool form = false;  // Form1 still exists
  long balls = -1;    // on the table, -1 without one
  long ticks = 0;     // of the table's timer so far
  long threads = -1;  // drawing threads of the application's pool, -1 before it is seen
};

// Where the platform would end the process: the test takes over from there.
struct ProcessEnded {
  int exitCode;
};

struct Outcome {
  std::vector<Moment> moments;
  std::string output;
  bool returned = false;  // Project1Main returned, with exitCode
  int exitCode = -1;
  // Said at the process's end, where the platform owns the loop.
  std::vector<Moment> momentsAtExit;
};

Outcome RunProgram(headless::Loop loop, double pixelsPerInch, const std::string& script) {
  Outcome run;
  std::istringstream input(script);
  std::ostringstream output;
  Workers* pool = nullptr;
  long ticks = 0;
  headless::Platform platform;
  platform.loop = loop;
  platform.input = &input;
  platform.output = &output;
  platform.pixelsPerInch = pixelsPerInch;
  platform.watch = [&](std::string_view line) {
    if (line.rfind("show ", 0) == 0 && Form1 != nullptr) {
      // The clock held, so that both ways draw the same balls; the table's ticks counted.
      Form1->random = RandomSource([] { return std::uint64_t{20240601}; });
      pool = Form1->Pool();
      const auto schritt = Tisch->timer->OnTimer;
      Tisch->timer->OnTimer = [&ticks, schritt] {
        ++ticks;
        schritt();
      };
    }
    run.moments.push_back({std::string(line), Form1 != nullptr,
                           Tisch != nullptr ? static_cast<long>(Tisch->kreise.size()) : -1, ticks,
                           pool != nullptr ? static_cast<long>(pool->Threads()) : -1});
  };
  platform.exit = [&](int exitCode) {
    run.momentsAtExit = run.moments;
    throw ProcessEnded{exitCode};
  };
  headless::Use(std::move(platform));
  try {
    run.exitCode = Project1Main();
    run.returned = true;
  } catch (const ProcessEnded& ended) {
    run.exitCode = ended.exitCode;
  }
  run.output = output.str();
  headless::Use({});
  return run;
}

std::vector<std::string> Lines(const std::vector<Moment>& moments) {
  std::vector<std::string> lines;
  for (const Moment& m : moments)
    lines.push_back(m.line);
  return lines;
}

const Moment& At(const Outcome& run, std::string_view line) {
  for (const Moment& m : run.moments) {
    if (m.line.rfind(line, 0) == 0) return m;
  }
  static const Moment none{"(none)"};
  ADD_FAILURE() << "no line " << line;
  return none;
}

TEST(Program, RunsOnTheHeadlessFaceAndEndsOnceAfterTheCloseEitherWay) {
  const struct {
    const char* name;
    headless::Loop loop;
    bool returns;
  } cases[] = {
      {"a loop that returns", headless::Loop::kBlocking, true},
      {"a loop that its platform owns", headless::Loop::kPlatform, false},
  };
  std::vector<std::string> firstLines;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunProgram(c.loop, 96, kScript);
    const std::vector<std::string> lines = Lines(run.moments);
    ASSERT_EQ(lines.size(), 12u) << run.output;
    // Shown with the focus on the button, two clicks, the timer at its period of 10 ms.
    EXPECT_EQ(lines[0], "show \"Form1\"");
    EXPECT_EQ(lines[1], "focus \"Ball dazu\"");
    EXPECT_EQ(lines[2], "click \"Ball dazu\"");
    EXPECT_EQ(lines[3], "wait 100 ms: 10 timer events");
    EXPECT_EQ(lines[4], "click \"Ball dazu\"");
    EXPECT_EQ(lines[5], "wait 30 ms: 3 timer events");
    EXPECT_EQ(lines[6], "form \"Form1\" at 340,141, 877 x 675");
    EXPECT_EQ(lines[7], "  button \"Ball dazu\" at 760,16, 89 x 25, focused");
    EXPECT_EQ(lines[8].rfind("  image at 16,16, 700 x 500, bitmap 0x", 0), 0u) << lines[8];
    EXPECT_EQ(lines[9], "close \"Form1\"");
    EXPECT_EQ(lines[10], "end");
    // Not within the close handler: the form goes once the loop is done.
    EXPECT_EQ(lines[11], "gone \"Form1\"");
    // Both ways alike, bitmap and all.
    if (firstLines.empty()) {
      firstLines = lines;
    } else {
      EXPECT_EQ(lines, firstLines);
    }

    EXPECT_EQ(At(run, "wait 100").balls, 1);
    EXPECT_EQ(At(run, "wait 100").ticks, 10);
    EXPECT_EQ(At(run, "wait 30").balls, 2);
    EXPECT_EQ(At(run, "wait 30").ticks, 13);
    // The pool's threads run until the end, and none is left when the face hears of it; the
    // forms are there until then.
    EXPECT_EQ(At(run, "close").threads, static_cast<long>(os::AvailableCores() - 1));
    EXPECT_TRUE(At(run, "close").form);
    EXPECT_EQ(At(run, "end").threads, 0);
    EXPECT_TRUE(At(run, "end").form);
    EXPECT_FALSE(At(run, "gone").form);
    EXPECT_EQ(At(run, "gone").balls, -1);

    // Exit code 0: returned by main, or given to the platform, which never returned to main,
    // once the forms had gone.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.returned, c.returns);
    if (!c.returns) {
      EXPECT_EQ(Lines(run.momentsAtExit), lines);
    }
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Tisch, nullptr);
  }
}

// The forms are made for the density the face reports; the table keeps its pixels. At the end
// of its input the user closes the window.
TEST(Program, TakesTheDensityFromTheFaceAndClosesWhenTheInputEnds) {
  const Outcome run = RunProgram(headless::Loop::kBlocking, 144, "look\n");
  EXPECT_EQ(Lines(run.moments), (std::vector<std::string>{
                                    "show \"Form1\"",
                                    "focus \"Ball dazu\"",
                                    "form \"Form1\" at 510,212, 1316 x 1013",
                                    "  button \"Ball dazu\" at 1140,24, 134 x 38, focused",
                                    "  image at 16,16, 700 x 500, no picture",
                                    "close \"Form1\"",
                                    "end",
                                    "gone \"Form1\"",
                                }));
  EXPECT_TRUE(run.returned);
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
