// Making a saver file the desktop's screen saver, and undoing it: what the
// user's session runs to start a saver when the computer is idle is found,
// and the saver registered there (XScreenSaver's programs list, or a login
// entry by which the saver waits for idle time itself). What was added is
// recorded, so that it can be taken out exactly. The builder's button and the
// saver's --install and --uninstall run this same code.
#pragma once

#include <string>

#include "base/SysUtils.h"
#include "integration/IdleTools.h"
#include "integration/Session.h"

// Nothing was changed, and why, in the user's words.
class ESaverUse : public Exception {
  using Exception::Exception;
};

// What would run the saver: XScreenSaver where its daemon runs, or where its
// settings file is and the session is X11; else the saver itself, where it
// can tell the session's idle time.
TIdleHost FindIdleHost(const TSessionFacts& session, const std::string& saver);

struct TUseOptions {
  bool Select = false;    // XScreenSaver: show this saver only
  int IdleSeconds = 600;  // the idle time the saver waits for itself
};

// Registers the saver file (an absolute path) with the session's idle host,
// replacing what an earlier call added for the same saver, and says what was
// done. Raises ESaverUse, or another Exception where a change failed.
std::string UseAsScreenSaver(const std::string& saver, const TUseOptions& options,
                             const TSessionFacts& session);
// Takes out what UseAsScreenSaver added for the saver, nothing else, and says
// what was undone. Raises ESaverUse, or another Exception where a change failed.
std::string StopUsing(const std::string& saver, const TSessionFacts& session);
// Whether the saver is registered now. Raises EInOutError.
bool InUse(const std::string& saver, const TSessionFacts& session);
