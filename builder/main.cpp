// The builder: makes screen savers from the user's own pictures.
#include "builder/SMWaitF.h"
#include "builder/SSMenuF.h"
#include "platform/Forms.h"

int main(int argc, char** argv) {
  // The picture formats, JPEG among them, registered themselves at start-up.
  TApplication application(argc, argv);
  application.Title = "lumora";
  application.CreateForm(SSMenuF::SSMenuForm);
  application.CreateForm(SMWaitF::WaitForm);
  return application.Run();
}
