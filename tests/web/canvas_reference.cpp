// The main window's table as the native build draws it, for the web page's end-to-end test:
// the program's own form on the headless face, its button clicked with the random source's
// clock held at given nanoseconds, its timer's ticks given one by one. Reads one action a line:
//   click NS     clicks "Ball dazu" with the clock at NS; writes the new ball:
//                "ball X Y RADIUS VX VY FARBE"
//   tick N       N ticks of the table's timer
//   bitmap FILE  writes the table's bitmap to FILE as the canvas has it, R, G, B, A per pixel;
//                then "written"
// usage: canvas_reference < SCRIPT
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GUI.h"
#include "application.h"
#include "headless.h"
#include "image.h"
#include "timer.h"

int main() {
  std::ostringstream faceLines;  // what the console face says: not wanted here
  headless::Platform platform;
  platform.output = &faceLines;
  headless::Use(std::move(platform));
  TApplication application("canvas_reference");
  if (!application.Initialize()) return 1;
  application.CreateForm(Form1);
  std::uint64_t clock = 0;
  Form1->random = RandomSource([&clock] { return clock; });

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string action;
    words >> action;
    if (action == "click" && words >> clock) {
      Form1->Button2->Click();
      const Tkreis& k = *Tisch->kreise.back();
      std::printf("ball %d %d %d %d %d %u\n", k.x, k.y, k.radius, k.vx, k.vy,
                  static_cast<unsigned>(k.farbe));
    } else if (long n = 0; action == "tick" && words >> n) {
      for (long i = 0; i < n; ++i)
        Tisch->timer->OnTimer();
    } else if (std::string file; action == "bitmap" && words >> file) {
      const TCanvas& bitmap = Tisch->bild->Bitmap();
      const std::size_t count = static_cast<std::size_t>(bitmap.Width()) * bitmap.Height();
      std::vector<unsigned char> rgba(count * 4);
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = bitmap.Bits()[i];  // 0xFFRRGGBB
        rgba[i * 4] = p >> 16 & 0xFF;
        rgba[i * 4 + 1] = p >> 8 & 0xFF;
        rgba[i * 4 + 2] = p & 0xFF;
        rgba[i * 4 + 3] = p >> 24;
      }
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(rgba.data()),
                 static_cast<std::streamsize>(rgba.size()));
      std::printf("written\n");
    } else if (!action.empty()) {
      std::fprintf(stderr, "canvas_reference: not understood: \"%s\"\n", line.c_str());
      return 2;
    }
    std::fflush(stdout);
  }
  return 0;
}
