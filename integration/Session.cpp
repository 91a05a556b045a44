#include "integration/Session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "base/SysUtils.h"
#include "integration/IdleTools.h"
#include "integration/UserProcesses.h"

namespace {

bool ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  for (const std::string& folder : SplitString(path != nullptr ? path : "/usr/bin:/bin", ':')) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    struct stat status {};
    if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

// The variable's value; empty when it is not set.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

TSessionFacts CurrentSession() {
  TSessionFacts session;
  session.Home = Environment("HOME");
  const std::string config = Environment("XDG_CONFIG_HOME");
  session.ConfigHome = config.starts_with('/') ? config : session.Home + "/.config";
  session.Wayland = !Environment("WAYLAND_DISPLAY").empty();
  session.Graphical = session.Wayland || !Environment("DISPLAY").empty();
  session.XScreenSaverRunning = OwnProcessRuns(HostProgram(TIdleHost::XScreenSaver));
  session.Installed = ProgramOnPath;
  return session;
}

std::string LumoraConfigFolder(const TSessionFacts& session) {
  return session.ConfigHome + "/lumora";
}
