#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the desktop says about the density of the screen a window opens on.
struct DensitySources {
  // Xft.dpi of the X server's resources; none on other platforms, or where it is not set.
  std::optional<double> xftDpi;
  // Device pixels per logical pixel that the platform gives the screen: Wayland's output
  // scale, 1 on X11.
  double platformRatio = 1;
  // QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS as the user set them, empty where unset.
  std::string scaleFactor;
  std::string screenScaleFactors;
  // The screen, as QT_SCREEN_SCALE_FACTORS names it: by name or by its place in the list.
  std::string screenName;
  int screenIndex = 0;
};

// Pixels per inch of the screen: Xft.dpi (else 96) times the platform's ratio, the user's
// global scale factor and the screen's own. Factors that are no positive number are left out.
double ScreenDensity(const DensitySources& sources);

// The value of Xft.dpi in X resources as the server keeps them ("name:\tvalue" lines); the
// last line that sets it counts.
std::optional<double> XftDpi(std::string_view resources);

// The density of the screen the forms open on, as the application object found it at its
// start; 96 before that. Qt's forms are made for it: the face reads the density once.
double StartPixelsPerInch();
