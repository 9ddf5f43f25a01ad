#pragma once

class TForm;

// The face the fuzz target shows its window with: Qt's on the offscreen platform, or none.
void StartFace();
// Shows the window and lets it paint the table's bitmap.
void ShowAndPaint(TForm& window);
