#include "integration/Session.h"

#include <chrono>
#include <cstdlib>

#include "base/SysUtils.h"
#include "integration/IdleTools.h"
#include "integration/UserProcesses.h"

namespace {

// The saver asked, in this session, whether it can wait for idle time here.
bool SaverWatchesIdle(const std::string& saver) {
  // Its answer comes from the desktop's bus or display; one that hangs is none.
  constexpr std::chrono::seconds Limit(10);
  return RunForStatus({saver, "--check-idle"}, Limit) == 0;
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
  session.Desktop = Environment("XDG_CURRENT_DESKTOP");
  session.SaverWatchesIdle = SaverWatchesIdle;
  return session;
}

std::string LumoraConfigFolder(const TSessionFacts& session) {
  return session.ConfigHome + "/lumora";
}
