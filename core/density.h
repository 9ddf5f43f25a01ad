#pragma once

// Window settings are made for a screen of this many pixels per inch.
inline constexpr double kDesignPixelsPerInch = 96;

// A window setting made for 96 pixels per inch, on a screen of the given density: the
// nearest whole pixel, halves away from zero.
int ScaleSetting(int value, double pixelsPerInch);
