#pragma once

#include <cstdint>

class QWidget;

// Controls keep their places and sizes in device pixels, the screen's own; Qt places
// widgets in logical pixels, each r device pixels wide, where r is the ratio that the
// platform gives the widget's window (Wayland's buffer scale; 1 on X11).
double DeviceRatio(const QWidget& widget);
int ToLogical(std::int64_t devicePixels, double ratio);
int ToDevice(std::int64_t logicalPixels, double ratio);
