// The shared main of the test programs: a QApplication on the offscreen platform.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "utf8_locale.h"

int main(int argc, char** argv) {
  // Headless unless a platform was asked for; offscreen on screens of known sizes
  // (offscreen.json): a large one, with room for the window at 200 %, and a small one beside it.
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" BALLS_OFFSCREEN_SCREENS);
  // A runtime folder of its own, as a desktop session gives one: without it Qt warns on every
  // start, the test listing included, and would share its fallback folder with other users'.
  std::string runtime = (std::filesystem::temp_directory_path() / "balls-tests.XXXXXX").string();
  const bool ownRuntime = mkdtemp(runtime.data()) != nullptr;
  if (ownRuntime) qputenv("XDG_RUNTIME_DIR", runtime.c_str());
  TakeUtf8CharacterType();
  int rc = 0;
  {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    rc = RUN_ALL_TESTS();
  }
  if (ownRuntime) {
    std::error_code ignored;
    std::filesystem::remove_all(runtime, ignored);
  }
  return rc;
}
