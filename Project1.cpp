// Balls on a table: one window with a table of balls and a button that adds one.

#include "GUI.h"
#include "application.h"

int main() {
  TApplication application("Project1", BALLS_APP_ID);
  if (!application.Initialize()) return 1;
  application.CreateForm(Form1);
  application.Run();
  return 0;
}
