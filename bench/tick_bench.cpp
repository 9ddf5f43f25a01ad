// The fast tick against the literal port, on scenes made as the button makes balls: the fast
// tick as the program runs it (the workers drawing its discs) and on one thread alone. Prints
// Google Benchmark's own report, then a table of medians with the ratios literal / fast.
// "Literal" is the plain rules of the reference table drawn as a plain port on Qt draws:
// every ball against every ball with the square root of Abstand, one QPainter ellipse per
// drawing, pen and brush in the ball's colour, no antialiasing.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image.h"
#include "klassen.h"
#include "os.h"
#include "reference.h"
#include "scenes.h"
#include "workers.h"

namespace {

using bench::Ball;
using bench::kHeight;
using bench::kWarmUpTicks;
using bench::kWidth;
using bench::Scene;

constexpr int kBallCounts[] = {100, 1000, 10000, 20000};
constexpr int kRepetitions = 11;
constexpr double kMinSeconds = 0.2;  // per repetition, for the fast rows

// The options of the fast rows' ticks: the program's, unless the command line says otherwise
// (--grid-from=N, --lanes=N), to sweep them.
Tick::Options fastOptions;

// The real table with the fast rows' options.
struct Fast : bench::Fast {
  explicit Fast(const std::vector<Ball>& balls, Workers* pool = nullptr)
      : bench::Fast(balls, pool, fastOptions) {}
};

// The discs of one tick of the scene, in drawing order: each ball erased at its old place,
// then drawn at its new one.
std::vector<Ball> TickDiscs(int m) {
  Fast fast(Scene(m));
  const std::vector<Ball> before = fast.Balls();
  fast.tisch.Schritt();
  const std::vector<Ball> after = fast.Balls();
  std::vector<Ball> discs;
  for (std::size_t i = 0; i < before.size(); ++i) {
    discs.push_back(before[i]);
    discs.back().farbe = clWhite;
    discs.push_back(after[i]);
  }
  return discs;
}

void FullFast(benchmark::State& state, int m, Workers* pool) {
  Fast fast(Scene(m), pool);
  const TCanvas& canvas = *fast.tisch.bild->Canvas();
  for (auto _ : state) {
    fast.tisch.Schritt();
    benchmark::DoNotOptimize(canvas.Bits());  // the bitmap as a paint would read it
  }
}

void SimulationFast(benchmark::State& state, int m, Workers* pool) {
  Fast fast(Scene(m), pool);
  fast.tisch.bild->ClearPicture();  // the canvas draws into nothing
  for (auto _ : state)
    fast.tisch.Schritt();
}

void DrawingFast(benchmark::State& state, int m, Workers* pool) {
  const std::vector<Ball> discs = TickDiscs(m);
  Fast fast(Scene(m), pool);
  TCanvas& canvas = *fast.tisch.bild->Canvas();
  for (auto _ : state) {
    for (const Ball& d : discs) {
      canvas.Pen.Color = d.farbe;
      canvas.Brush.Color = d.farbe;
      canvas.Ellipse(std::int64_t{d.x} - d.radius, std::int64_t{d.y} - d.radius,
                     std::int64_t{d.x} + d.radius, std::int64_t{d.y} + d.radius);
    }
    benchmark::DoNotOptimize(canvas.Bits());
  }
}

// One drawing of the literal port: the ball's rectangle as a QPainter ellipse.
void PaintDisc(QPainter& painter, const ReferenceBall& ball, TColor colour) {
  const QColor c = QColor::fromRgb(ToPixel(colour));
  painter.setPen(c);
  painter.setBrush(c);
  painter.drawEllipse(ball.x - ball.radius, ball.y - ball.radius, 2 * ball.radius, 2 * ball.radius);
}

// The reference table, filled with the scene of m balls, drawing into an image with one
// painter open for the table's life, as a canvas is; or drawing nothing.
struct Literal {
  Literal(int m, bool draw)
      : table(kWidth, kHeight,
              draw ? ReferenceTable::Drawing([this](const ReferenceBall& ball, TColor colour) {
                PaintDisc(painter, ball, colour);
              })
                   : ReferenceTable::Drawing()) {
    image.fill(Qt::white);
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Ball& b : Scene(m))
      table.NeuerKreis(b.x, b.y, b.radius, b.vx, b.vy, b.farbe);
  }
  QImage image{kWidth, kHeight, QImage::Format_RGB32};
  QPainter painter;
  ReferenceTable table;
};

void FullLiteral(benchmark::State& state, int m) {
  Literal literal(m, true);
  for (auto _ : state)
    literal.table.Schritt();
}

void SimulationLiteral(benchmark::State& state, int m) {
  Literal literal(m, false);
  for (auto _ : state)
    literal.table.Schritt();
}

void DrawingLiteral(benchmark::State& state, int m) {
  const std::vector<Ball> discs = TickDiscs(m);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (auto _ : state)
    for (const Ball& d : discs)
      PaintDisc(painter, {.radius = d.radius, .x = d.x, .y = d.y}, d.farbe);
}

// Keeps the median of every benchmark, in microseconds: its wall time and its CPU time.
class Medians : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        cpu[run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
  }
  std::map<std::string, double> medians;
  std::map<std::string, double> cpu;
};

// Heap bytes that the balls of a table hold, per ball, with m balls after a tick: the
// growth from one ball to m, so that the bitmap is left out. Large buffers come straight
// from mmap, which mallinfo2 counts apart.
double HeapPerBall(int m) {
  const auto heap = [] {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
  };
  const std::vector<Ball> balls = bench::ButtonBalls(m);
  Fast fast(std::vector<Ball>(balls.begin(), balls.begin() + 1));
  fast.tisch.Schritt();
  const double base = heap();
  for (int i = 1; i < m; ++i) {
    const Ball& b = balls[static_cast<std::size_t>(i)];
    fast.tisch.NeuerKreis(b.x, b.y, b.radius, b.vx, b.vy, b.farbe);
  }
  fast.tisch.Schritt();
  return (heap() - base) / (m - 1);
}

// Takes the tick's options from the command line, leaving the rest for the benchmark library.
void TakeOptions(int& argc, char** argv) {
  const struct {
    const char* flag;
    std::size_t* value;
  } flags[] = {{"--grid-from=", &fastOptions.gridFrom}};
  int kept = 1;
  for (int a = 1; a < argc; ++a) {
    bool taken = false;
    // --lanes=N: the loops of N lanes, where this processor runs them (RunnableLanes()).
    if (std::strncmp(argv[a], "--lanes=", 8) == 0) {
      fastOptions.lanes = {static_cast<int>(std::strtol(argv[a] + 8, nullptr, 10))};
      taken = true;
    }
    for (const auto& f : flags) {
      const std::size_t length = std::strlen(f.flag);
      if (std::strncmp(argv[a], f.flag, length) == 0) {
        *f.value = std::strtoul(argv[a] + length, nullptr, 10);
        taken = true;
      }
    }
    if (!taken) argv[kept++] = argv[a];
  }
  argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
  TakeOptions(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The fast rows with a thread for every core but the tick's own, as the program runs, and
  // on the tick's thread alone.
  Workers allCores(os::AvailableCores() - 1);
  Workers oneCore(0);
  const struct {
    const char* what;
    void (*fast)(benchmark::State&, int, Workers*);
    void (*literal)(benchmark::State&, int);
  } rows[] = {{"full tick", FullFast, FullLiteral},
              {"simulation", SimulationFast, SimulationLiteral},
              {"drawing", DrawingFast, DrawingLiteral}};
  for (const int m : kBallCounts)
    for (const auto& row : rows) {
      const std::string name = std::string(row.what) + "/" + std::to_string(m);
      // The CPU time of every thread of the process, the workers' included.
      benchmark::RegisterBenchmark(("fast " + name).c_str(), row.fast, m, &allCores)
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(kMinSeconds)
          ->Repetitions(kRepetitions)
          ->MeasureProcessCPUTime()
          ->UseRealTime()
          ->ReportAggregatesOnly();
      benchmark::RegisterBenchmark(("one core " + name).c_str(), row.fast, m, &oneCore)
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(kMinSeconds)
          ->Repetitions(kRepetitions)
          ->ReportAggregatesOnly();
      auto* literal = benchmark::RegisterBenchmark(("literal " + name).c_str(), row.literal, m)
                          ->Unit(benchmark::kMicrosecond)
                          ->Repetitions(kRepetitions)
                          ->ReportAggregatesOnly();
      // A literal tick of many balls takes up to a second; a few suffice.
      if (m >= 10000) {
        literal->Iterations(1);
      } else {
        literal->MinTime(kMinSeconds);
      }
    }
  // Repetitions of all rows run in a shuffled order, so that a spell of load on this shared
  // machine falls on literal and fast rows alike and the ratios stay steady; a flag given on
  // the command line comes later and wins.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  Medians reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const std::map<std::string, double> targets = {{"full tick/100", 10},
                                                 {"full tick/1000", 15},
                                                 {"full tick/10000", 20},
                                                 {"simulation/10000", 15}};
  std::printf(
      "\nMedians of %d repetitions, scenes of button balls after %d ticks; loops of width %s; "
      "%zu worker threads besides the tick's own (%zu cores):\n\n",
      kRepetitions, kWarmUpTicks, Name(Resolve(fastOptions.lanes)).c_str(), allCores.Threads(),
      os::AvailableCores());
  std::printf(
      "| balls | what | literal (ms) | one core (ms) | with workers (ms) | with workers, CPU (ms) "
      "| literal / one core | literal / with workers | target |\n");
  std::printf("|---:|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const int m : kBallCounts)
    for (const auto& row : rows) {
      const std::string name = std::string(row.what) + "/" + std::to_string(m);
      // A row filtered out shows as "-".
      const auto median = [&](const std::string& which) {
        const auto found = reporter.medians.find(which + " " + name);
        return found == reporter.medians.end() ? -1.0 : found->second / 1000;
      };
      const double fast = median("fast"), one = median("one core"), literal = median("literal");
      if (fast < 0 && one < 0) continue;
      const auto cell = [](double value, const char* format) {
        if (value < 0) return std::string("-");
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        return std::string(text);
      };
      const auto target = targets.find(name);
      const std::string goal =
          target == targets.end() ? "" : ">= " + std::to_string(static_cast<int>(target->second));
      const double cpu = fast < 0 ? -1.0 : reporter.cpu["fast " + name] / 1000;
      std::printf("| %d | %s | %s | %s | %s | %s | %s | %s | %s |\n", m, row.what,
                  cell(literal, "%.3f").c_str(), cell(one, "%.3f").c_str(),
                  cell(fast, "%.3f").c_str(), cell(cpu, "%.3f").c_str(),
                  cell(literal < 0 || one < 0 ? -1.0 : literal / one, "%.1f").c_str(),
                  cell(literal < 0 || fast < 0 ? -1.0 : literal / fast, "%.1f").c_str(),
                  goal.c_str());
    }
  std::printf("\n");
  for (const int m : {8192, 20000})
    std::printf("Heap per ball, %d balls: %.0f bytes\n", m, HeapPerBall(m));
  for (const int m : kBallCounts) {
    Literal literal(m, false);
    literal.table.Schritt();
    std::printf("Velocity exchanges in one tick, %d balls: %zu\n", m, literal.table.exchanges);
  }
  return 0;
}
