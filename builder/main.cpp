// The builder: makes screen savers from the user's own pictures.
#include <iostream>
#include <string>

#include "builder/SMWaitF.h"
#include "builder/SSMenuF.h"
#include "imaging/JPEGBitmap.h"
#include "platform/Forms.h"

namespace {

// Loads a picture as the builder's windows do and says what it is; no window opens.
int CheckPicture(const std::string& fileName) {
  try {
    TPicture picture;
    picture.LoadFromFile(fileName);
    const bool jpeg = dynamic_cast<const TJPEGBitmap*>(picture.Graphic()) != nullptr;
    std::cout << fileName << ": " << picture.Width() << " x " << picture.Height() << " pixels, "
              << (jpeg ? "JPEG" : "bitmap") << '\n';
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "lumora: " << fileName << ": " << error.what() << '\n';
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterPictureFormats();
  if (argc == 3 && std::string(argv[1]) == "--check-picture") {
    return CheckPicture(argv[2]);
  }
  TApplication application(argc, argv);
  application.Title = "lumora";
  application.CreateForm(SSMenuF::SSMenuForm);
  application.CreateForm(SMWaitF::WaitForm);
  return application.Run();
}
