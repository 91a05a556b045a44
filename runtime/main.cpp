// The screen saver stub: copied into every saver file, with the pack behind it.
#include <string>

#include "imaging/JPEGBitmap.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "runtime/ssheadF.h"

int main(int argc, char** argv) {
  RegisterPictureFormats();
  // Only "/S" (any case) runs the saver; configuration and preview requests end at once.
  const std::string parameter = UpperCase(argc > 1 ? argv[1] : "");
  if (parameter != "/S") {
    return 0;
  }
  TApplication application(argc, argv);
  application.Title = "Lumora screen saver";
  application.CreateForm(ssheadF::SSForm);
  return application.Run();
}
