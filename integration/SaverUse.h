// Making a saver file the desktop's screen saver, and undoing it: what the
// user's session runs to start a saver when the computer is idle is found,
// and the saver registered there (XScreenSaver's programs list, or an
// autostart entry running xss-lock, xautolock or swayidle). What was added is
// recorded, so that it can be taken out exactly. The builder's button and the
// saver's --install and --uninstall run this same code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/SysUtils.h"

enum class TIdleHost { None, XScreenSaver, XssLock, Xautolock, Swayidle };

// What is known of the user's session.
struct TSessionFacts {
  std::string Home;        // the user's home folder
  std::string ConfigHome;  // the user's configuration folder (~/.config)
  bool Wayland = false;    // a Wayland session (else X11)
  bool Graphical = false;  // a desktop to start an idle tool on now
  bool XScreenSaverRunning = false;
  // Whether a program of that name is on the PATH.
  std::function<bool(const std::string&)> Installed;
};

// The session this process runs in: the environment, the PATH, the processes.
TSessionFacts CurrentSession();

// What would run the saver: XScreenSaver where its daemon runs, or where its
// settings file is and the session is X11; else the idle tool installed.
TIdleHost FindIdleHost(const TSessionFacts& session);
std::string IdleHostName(TIdleHost host);

struct TUseOptions {
  bool Select = false;    // XScreenSaver: show this saver only
  int IdleSeconds = 600;  // the autostart entry's idle time
};

// Nothing was changed, and why, in the user's words.
class ESaverUse : public Exception {
  using Exception::Exception;
};

// Registers the saver file (an absolute path) with the session's idle host,
// replacing what an earlier call added for the same saver, and says what was
// done. Raises ESaverUse, or EInOutError when a file cannot be changed.
std::string UseAsScreenSaver(const std::string& saver, const TUseOptions& options,
                             const TSessionFacts& session);
// Takes out what UseAsScreenSaver added for the saver, nothing else, and says
// what was undone. Raises ESaverUse, or EInOutError.
std::string StopUsing(const std::string& saver, const TSessionFacts& session);
// Whether the saver is registered now.
bool InUse(const std::string& saver, const TSessionFacts& session);

// text as one word for sh, in single quotes where it needs any.
std::string ShellQuoted(const std::string& text);
// The command line as a desktop entry's Exec value (quoted and escaped).
std::string DesktopExec(const std::vector<std::string>& arguments);
// The command line an idle tool's autostart entry runs.
std::vector<std::string> IdleToolCommand(TIdleHost host, const std::string& saver, int idleSeconds);
