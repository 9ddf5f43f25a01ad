// The screen's density on the Qt face, from what the desktop says.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "screen_density.h"

namespace {

// One case: what the desktop says, as the fields of DensitySources in their order.
struct DensityCase {
  const char* what;
  std::optional<double> xftDpi;
  double platformRatio;
  const char* scaleFactor;
  const char* screenScaleFactors;
  const char* screenName;
  int screenIndex;
  double pixelsPerInch;
};

TEST(ScreenDensity, FollowsWhatTheDesktopSays) {
  const std::optional<double> none;
  const DensityCase cases[] = {
      {"nothing said", none, 1, "", "", "", 0, 96},
      {"Xft.dpi 192", 192, 1, "", "", "", 0, 192},
      {"Xft.dpi 144", 144, 1, "", "", "", 0, 144},
      {"Xft.dpi 120", 120, 1, "", "", "", 0, 120},
      {"Xft.dpi below 96", 72, 1, "", "", "", 0, 72},
      {"Wayland output scale 2", none, 2, "", "", "", 0, 192},
      {"no ratio from the platform", none, 0, "", "", "", 0, 96},
      {"QT_SCALE_FACTOR", none, 1, "1.5", "", "", 0, 144},
      {"QT_SCALE_FACTOR on Xft.dpi", 192, 1, "1.25", "", "", 0, 240},
      {"QT_SCALE_FACTOR on Wayland's scale", none, 2, "1.5", "", "", 0, 288},
      {"QT_SCALE_FACTOR with blanks", none, 1, " 2 ", "", "", 0, 192},
      {"QT_SCALE_FACTOR not a number", none, 1, "2x", "", "", 0, 96},
      {"QT_SCALE_FACTOR zero", none, 1, "0", "", "", 0, 96},
      {"QT_SCALE_FACTOR negative", none, 1, "-2", "", "", 0, 96},
      {"QT_SCALE_FACTOR infinite", none, 1, "inf", "", "", 0, 96},
      {"screen factors by place, first", none, 1, "", "2;1.5", "", 0, 192},
      {"screen factors by place, second", none, 1, "", "2;1.5", "", 1, 144},
      {"screen factors by place, none for this screen", none, 1, "", "2", "", 1, 96},
      {"screen factors by name", none, 1, "", "HDMI-1=1.5;DP-1=2", "DP-1", 0, 192},
      {"screen factors by another name", none, 1, "", "HDMI-1=1.5", "DP-1", 0, 96},
      {"screen factor no number, the next entry another screen's", none, 1, "", "x;2", "", 0, 96},
      {"screen factor and QT_SCALE_FACTOR multiply", 120, 1, "2", "1.5", "", 0, 360},
  };
  for (const DensityCase& c : cases) {
    SCOPED_TRACE(c.what);
    const DensitySources sources{c.xftDpi,     c.platformRatio, c.scaleFactor, c.screenScaleFactors,
                                 c.screenName, c.screenIndex};
    EXPECT_DOUBLE_EQ(ScreenDensity(sources), c.pixelsPerInch);
  }
}

TEST(ScreenDensity, XftDpiIsReadFromTheServersResources) {
  const struct {
    const char* resources;
    std::optional<double> dpi;
  } cases[] = {
      {"", std::nullopt},
      {"Xft.dpi:\t192\n", 192},
      {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
      {"Xft.dpi:\t120.5", 120.5},                 // no line end at the end
      {"  Xft.dpi : 144 \r\n", 144},              // blanks about name and value
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},     // the last one counts
      {"Xft.dpi:\t192\nXft.dpi:\tlarge\n", 192},  // one that is no number counts not
      {"Xft.dpi:\t0\n", std::nullopt},
      {"Xft.dpix:\t192\n*dpi:\t192\nXft.dpi\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resources);
    EXPECT_EQ(XftDpi(c.resources), c.dpi);
  }
}

}  // namespace
