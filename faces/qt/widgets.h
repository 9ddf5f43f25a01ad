#pragma once

class QWidget;
class TButton;
class TImage;
class TWinControl;

// The Qt widgets behind the class library's controls, for code that looks at them: tests and
// benchmarks of the Qt face.
QWidget* Widget(const TWinControl& control);
QWidget* Widget(const TButton& button);
QWidget* Widget(const TImage& image);

// How often the image control has been painted on the screen.
long PaintCount(const TImage& image);
