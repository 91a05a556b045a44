// The builder: makes screen savers from the user's own pictures.
#include <iostream>
#include <string>
#include <vector>

#include "base/JPEGBitmap.h"
#include "builder/CommandLine.h"
#include "builder/SMWaitF.h"
#include "builder/SSMenuF.h"
#include "qt/Forms.h"

int main(int argc, char** argv) {
  RegisterPictureFormats();
  // Options are answered before any window system is touched, so they work
  // without a desktop too.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const auto status = RunCommandLine(arguments, std::cout, std::cerr)) {
    return *status;
  }
  TApplication application(argc, argv);
  application.Title = "lumora";
  application.CreateForm(SSMenuF::SSMenuForm);
  application.CreateForm(SMWaitF::WaitForm);
  return application.Run();
}
