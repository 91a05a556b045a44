// Runs the tests inside an application object, as the programs run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "base/JPEGBitmap.h"
#include "platform/Backend.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  RegisterPictureFormats();  // as both programs' start-up does
  TApplication application(argc, argv);
  // No test may wait for a person: boxes are logged and answered, modal forms cancelled.
  application.MessageBoxHandler = [](const TMessageBoxRequest& box) {
    std::cerr << "[message box] " << box.Caption << ": " << box.Text << '\n';
    return (box.Buttons & mbOK) != 0 ? mrOk : mrCancel;
  };
  application.ModalFormHandler = [](TForm& form) { form.SetModalResult(mrCancel); };
  return RUN_ALL_TESTS();
}
