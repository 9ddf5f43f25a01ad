// Window settings scaled to the screen's density.
#include <gtest/gtest.h>

#include "density.h"

namespace {

TEST(Density, SettingsScaleToTheNearestPixelHalvesAwayFromZero) {
  const struct {
    int value;
    double pixelsPerInch;
    int scaled;
  } cases[] = {
      {877, 96, 877},  {877, 192, 1754}, {877, 144, 1316}, {675, 144, 1013}, {89, 144, 134},
      {25, 144, 38},   {89, 120, 111},   {25, 120, 31},    {-11, 144, -17},  {-11, 120, -14},
      {-11, 192, -22}, {0, 144, 0},      {877, 72, 658},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " at " << c.pixelsPerInch);
    EXPECT_EQ(ScaleSetting(c.value, c.pixelsPerInch), c.scaled);
  }
}

}  // namespace
