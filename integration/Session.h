// What is known of the user's session, read from the session this process
// runs in: the environment, the processes, the saver asked.
#pragma once

#include <functional>
#include <string>

struct TSessionFacts {
  std::string Home;        // the user's home folder
  std::string ConfigHome;  // the user's configuration folder (~/.config)
  bool Wayland = false;    // a Wayland session (else X11)
  bool Graphical = false;  // a desktop to start an idle tool on now
  bool XScreenSaverRunning = false;
  std::string Desktop;  // XDG_CURRENT_DESKTOP: "GNOME", "KDE", "sway", ...
  // Whether the saver file can tell this session's idle time itself
  // (--when-idle): the session offers a way it knows.
  std::function<bool(const std::string& saver)> SaverWatchesIdle;
};

TSessionFacts CurrentSession();

// Lumora's own folder in the user's configuration folder.
std::string LumoraConfigFolder(const TSessionFacts& session);
