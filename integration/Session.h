// What is known of the user's session, read from the session this process
// runs in: the environment, the PATH, the processes.
#pragma once

#include <functional>
#include <string>

struct TSessionFacts {
  std::string Home;        // the user's home folder
  std::string ConfigHome;  // the user's configuration folder (~/.config)
  bool Wayland = false;    // a Wayland session (else X11)
  bool Graphical = false;  // a desktop to start an idle tool on now
  bool XScreenSaverRunning = false;
  // Whether a program of that name is on the PATH.
  std::function<bool(const std::string&)> Installed;
};

TSessionFacts CurrentSession();

// Lumora's own folder in the user's configuration folder.
std::string LumoraConfigFolder(const TSessionFacts& session);
