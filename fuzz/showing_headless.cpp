// Without a face the fuzz target's window is never shown, and nothing paints.
#include "showing.h"

void StartFace() {}

void ShowAndPaint(TForm& /*window*/) {}
