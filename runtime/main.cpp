// The screen saver stub: copied into every saver file, with the pack behind it.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Classes.h"
#include "base/JPEGBitmap.h"
#include "base/SysUtils.h"
#include "platform/Backend.h"
#include "runtime/InstallCommand.h"
#include "runtime/WhenIdle.h"
#include "runtime/ssheadF.h"

namespace {

// --install or --uninstall; returns the exit status.
int RunInstall(const TInstallRequest& install) {
  // A saver that cannot show its pack is not made anyone's screen saver.
  if (install.Kind == TInstallRequest::TKind::Install) {
    try {
      ssheadF::TSaverFile saverFile;
      ssheadF::OpenOwnPack(saverFile);
    } catch (const std::exception& error) {
      WriteErrorLine(error.what());
      return 1;
    }
  }
  return RunInstallRequest(install, ProgramFileName(), CurrentSession());
}

// --when-idle TIME; returns the exit status.
int RunWhenIdleCommand(const std::vector<std::string>& arguments, const std::string& program) {
  const std::string name = ExtractFileName(program);
  const auto idleTime = ReadIdleTime(arguments);
  if (!idleTime) {
    WriteErrorLine(name + ": --when-idle takes a time: whole minutes from 1 to 1440, or seconds " +
                   "followed by s (30s)\nusage: " + name + " --when-idle MINUTES");
    return 2;
  }
  try {
    return RunWhenIdle(*idleTime, ProgramFileName(), program);
  } catch (const std::exception& error) {
    WriteErrorLine(name + ": " + error.what());
    return 1;
  }
}

// Someone at a terminal learns how to start it, by the name it was started
// by (./NAME.SCR in its folder); a desktop asking for a configuration or a
// preview gets nothing, as ever.
void TellHowToStart(const char* program) {
  if (isatty(STDERR_FILENO) == 1) {
    const std::string name = program != nullptr ? program : "NAME.SCR";
    WriteErrorLine(ExtractFileName(name) + " is a Lumora screen saver. Start it with:  " + name +
                   " /S   or make it your screen saver with:  " + name + " --install   (" + name +
                   " --help tells more)");
  }
}

bool AsksHelp(const std::vector<std::string>& arguments) {
  return arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h");
}

// The command lines it takes, for --help.
void ShowUsage(const char* program) {
  const std::string name = program != nullptr ? program : "NAME.SCR";
  const std::string pad(name.size(), ' ');
  std::printf(
      "usage: %s /S                 show the screen saver now\n"
      "       %s --install [--select] [--idle-minutes N]\n"
      "       %s                    make it this desktop's screen saver (N: 1 to 1440,\n"
      "       %s                    10 when not given; --select: XScreenSaver shows it only)\n"
      "       %s --uninstall        take out what --install added\n"
      "       %s --when-idle TIME   wait until the session has gone TIME without use, show\n"
      "       %s                    the screen saver, and again (TIME: minutes from 1 to 1440,\n"
      "       %s                    or seconds such as 30s)\n"
      "       %s --check-idle       say whether it can wait for idle time here\n"
      "       %s -root | -window-id ID\n"
      "       %s                    show it in a screen saver host's window\n"
      "See lumora-saver(1).\n",
      name.c_str(), name.c_str(), pad.c_str(), pad.c_str(), name.c_str(), name.c_str(), pad.c_str(),
      pad.c_str(), name.c_str(), name.c_str(), pad.c_str());
}

// The show at place until the user ends it; returns the exit status.
int RunShow(int argc, char** argv, const TShowPlace& place) {
  // Every picture is read from it while the show runs: it outlives the window.
  ssheadF::TSaverFile saverFile;
  TApplication application(argc, argv);
  application.Title = "Lumora screen saver";
  application.ShowIn(place);
  // Without a display the show would run where no one sees it, and never end.
  if (!application.OnScreen()) {
    WriteErrorLine(application.Title +
                   ": no display to show the screen saver on: " + application.WindowSystemsTried());
    return 1;
  }
  // The pack first: the window is built on its settings. A saver that cannot
  // show its pack says so once and ends, before any window shows.
  try {
    ssheadF::OpenOwnPack(saverFile);
  } catch (const std::exception& error) {
    application.ShowException(error.what());
    return 1;
  }
  application.CreateForm(ssheadF::SSForm, ssheadF::SaverSettings, saverFile);
  return application.Run();
}

}  // namespace

int main(int argc, char** argv) {
  RegisterPictureFormats();
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  if (const TInstallRequest install = ReadInstallRequest(arguments);
      install.Kind != TInstallRequest::TKind::None) {
    return RunInstall(install);
  }
  if (AsksHelp(arguments)) {
    ShowUsage(argc > 0 ? argv[0] : nullptr);
    return 0;
  }
  if (AsksIdleCheck(arguments)) {
    return CheckIdleTime(argc > 0 ? argv[0] : "NAME.SCR");
  }
  if (AsksWhenIdle(arguments)) {
    return RunWhenIdleCommand(arguments, argc > 0 ? argv[0] : "NAME.SCR");
  }
  const std::optional<TShowPlace> place =
      ssheadF::ReadRunRequest(arguments, std::getenv("XSCREENSAVER_WINDOW"));
  if (!place) {
    TellHowToStart(argc > 0 ? argv[0] : nullptr);
    return 0;
  }
  return RunShow(argc, argv, *place);
}
