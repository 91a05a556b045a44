// Runs the saver's tests on its own window classes, inside its application object,
// without a display or compositor: the windows live in memory only.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/JPEGBitmap.h"
#include "base/SysUtils.h"
#include "platform/Backend.h"

int main(int argc, char** argv) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  ::testing::InitGoogleTest(&argc, argv);
  RegisterPictureFormats();  // as the saver's start-up does
  TApplication application(argc, argv);
  // No test may wait for a person: boxes are logged and answered.
  application.MessageBoxHandler = [](const TMessageBoxRequest& box) {
    WriteErrorLine("[message box] " + box.Caption + ": " + box.Text);
    return (box.Buttons & mbOK) != 0 ? mrOk : mrCancel;
  };
  return RUN_ALL_TESTS();
}
