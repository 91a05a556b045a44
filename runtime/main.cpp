// The screen saver stub: copied into every saver file, with the pack behind it.
#include <cstdlib>
#include <optional>
#include <string>

#include "imaging/JPEGBitmap.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "runtime/ssheadF.h"

namespace {

// How the saver was asked to run: on its own full-screen window ("/S"), or
// drawn into a window of a screen-saver host.
struct RunRequest {
  bool Run = false;
  std::optional<unsigned long> HostWindow;  // a window id given by the host
  bool Root = false;                        // the root window
};

// A window id as hosts write it: decimal, or hexadecimal after "0x".
std::optional<unsigned long> WindowId(const char* text) {
  if (text == nullptr || *text == '\0') {
    return std::nullopt;
  }
  char* end = nullptr;
  const unsigned long id = std::strtoul(text, &end, 0);
  if (*end != '\0' || id == 0) {
    return std::nullopt;
  }
  return id;
}

// "/S" (any case) first runs the saver, in XScreenSaver's window when it set
// XSCREENSAVER_WINDOW; "-window-id ID" and "-root", as hosts pass them, run it
// in that window. Anything else (configuration and preview requests) ends at once.
RunRequest ReadArguments(int argc, char** argv) {
  RunRequest request;
  if (argc > 1 && UpperCase(argv[1]) == "/S") {
    request.Run = true;
    request.HostWindow = WindowId(std::getenv("XSCREENSAVER_WINDOW"));
  }
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "-root") {
      request.Run = true;
      request.Root = true;
    } else if (argument == "-window-id" && i + 1 < argc) {
      if (const auto id = WindowId(argv[++i])) {
        request.Run = true;
        request.HostWindow = id;
      }
    }
  }
  return request;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterPictureFormats();
  const RunRequest request = ReadArguments(argc, argv);
  if (!request.Run) {
    return 0;
  }
  TApplication application(argc, argv);
  application.Title = "Lumora screen saver";
  if (request.HostWindow) {
    application.HostIn(*request.HostWindow);
  } else if (request.Root) {
    application.HostIn(application.RootWindowId());
  }
  application.CreateForm(ssheadF::SSForm);
  return application.Run();
}
