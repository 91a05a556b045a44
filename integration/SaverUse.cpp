#include "integration/SaverUse.h"

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "base/Classes.h"
#include "integration/UseRecord.h"
#include "integration/UserProcesses.h"
#include "integration/XScreenSaverFile.h"
#include "integration/XScreenSaverHost.h"

namespace {

std::string AutostartFolder(const TSessionFacts& session) {
  return session.ConfigHome + "/autostart";
}

std::string AutostartPath(const TSessionFacts& session) {
  return AutostartFolder(session) + "/lumora-saver.desktop";
}

std::vector<TUseRecord> Matching(const std::vector<TUseRecord>& records,
                                 const std::function<bool(const TUseRecord&)>& match) {
  std::vector<TUseRecord> found;
  std::copy_if(records.begin(), records.end(), std::back_inserter(found), match);
  return found;
}

std::optional<std::string> PathProblem(const std::string& saver) {
  if (saver.empty() || saver[0] != '/') {
    return "the screen saver's path " + saver + " is not absolute";
  }
  if (std::any_of(saver.begin(), saver.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
    return "the screen saver's path holds a control character: rename it";
  }
  return std::nullopt;
}

std::string NoIdleHost(const TSessionFacts& session) {
  return std::string(
             "Nothing on this desktop starts a screen saver when the computer is idle, so "
             "nothing was changed. Install ") +
         (session.Wayland ? "swayidle"
                          : "xss-lock, or xscreensaver and start it (xscreensaver --no-splash &, "
                            "or log in again),") +
         " with your package manager, then try again.";
}

std::string XScreenSaverWithoutSettings(const std::string& path) {
  return "XScreenSaver runs, but has written no settings file (" + path +
         ") yet: open its settings (xscreensaver-settings), change any setting so that it "
         "saves them, then try again.";
}

// Takes out of the XScreenSaver settings text what each record added.
std::string WithoutEntries(const TSessionFacts& session, std::string text,
                           const std::vector<TUseRecord>& records) {
  for (const TUseRecord& r : records) {
    if (r.Host == TIdleHost::XScreenSaver) {
      text = RemoveProgram(text, r.Edit, ListedCommand(session, r.Saver));
    }
  }
  return text;
}

// Takes the saver's entries out of XScreenSaver's list, as records has them,
// and says how that went; nothing when records have none there.
std::string TakeOutOfXScreenSaverList(const TSessionFacts& session, const std::string& saver,
                                      const std::vector<TUseRecord>& records) {
  const std::vector<TUseRecord> inList =
      Matching(records, [](const TUseRecord& r) { return r.Host == TIdleHost::XScreenSaver; });
  if (inList.empty()) {
    return "";
  }
  const std::string path = XScreenSaverSettingsPath(session);
  const auto was = ReadXScreenSaverSettings(session);
  std::string undone = "its entry was no longer in " + path;
  if (was) {
    if (const std::string now = WithoutEntries(session, *was, inList); now != *was) {
      SaveXScreenSaverSettings(session, *was, now);
      undone = "its entry in " + path + " is taken out";
    }
  }
  RemoveListLink(session, saver);
  return undone;
}

// Takes the login entry away, and ends the idle tools it started.
void RemoveAutostart(const TSessionFacts& session, const std::vector<TUseRecord>& records) {
  for (const TUseRecord& r : records) {
    if (IsIdleTool(r.Host)) {
      const auto entry = ReadFileText(AutostartPath(session));
      if (entry && entry->find(ShellQuoted(r.Saver)) != std::string::npos) {
        unlink(AutostartPath(session).c_str());
        rmdir(AutostartFolder(session).c_str());  // only when nothing else is in it
      }
      StopIdleTools(r.Saver);
    }
  }
}

// The settings with the saver's entry added after the earlier ones taken out.
std::string WithSaverListed(const TSessionFacts& session, const std::string& was,
                            const std::vector<TUseRecord>& earlier, const std::string& saver,
                            bool select, TProgramsEdit& edit) {
  try {
    return AddProgram(WithoutEntries(session, was, earlier),
                      ProgramEntryLine(ListedName(saver), ListedCommand(session, saver)), select,
                      edit);
  } catch (const EXScreenSaverFile& error) {
    throw ESaverUse(XScreenSaverSettingsPath(session) + " is left as it is: " + error.what() + ".");
  }
}

std::string UseWithXScreenSaver(const std::string& saver, const TUseOptions& options,
                                const TSessionFacts& session, std::vector<TUseRecord> records) {
  const std::string path = XScreenSaverSettingsPath(session);
  if (XScreenSaverSettingsAreLink(session)) {
    throw ESaverUse(path +
                    " is a link: Lumora changes no file it leads to. Add this line to "
                    "XScreenSaver's programs list yourself:\n" +
                    SaverCommand(saver));
  }
  const auto was = ReadXScreenSaverSettings(session);
  if (!was) {
    throw ESaverUse(XScreenSaverWithoutSettings(path));
  }
  const std::vector<TUseRecord> own =
      Matching(records, [&](const TUseRecord& r) { return r.Saver == saver; });
  RemoveAutostart(session, own);
  TUseRecord record{saver, TIdleHost::XScreenSaver, {}};
  const std::string now = WithSaverListed(session, *was, own, saver, options.Select, record.Edit);
  MakeListLink(session, saver);
  SaveXScreenSaverSettings(session, *was, now);
  std::erase_if(records, [&](const TUseRecord& r) { return r.Saver == saver; });
  records.push_back(record);
  WriteUseRecords(session, records);
  std::string message = ExtractFileName(saver) + " is now one of XScreenSaver's screen savers" +
                        (options.Select ? ", the only one it shows. " : ". ") +
                        "It starts after the idle time set in XScreenSaver's settings.";
  if (!session.XScreenSaverRunning) {
    message +=
        " XScreenSaver does not run now: it shows the saver once it runs "
        "(xscreensaver --no-splash &, or at your next login).";
  }
  return message;
}

std::string UseWithIdleTool(const std::string& saver, TIdleHost host, const TUseOptions& options,
                            const TSessionFacts& session, std::vector<TUseRecord> records) {
  const int idle = ToolIdleSeconds(host, options.IdleSeconds);
  // One login entry: it serves one saver, whichever it was before.
  const std::vector<TUseRecord> replaced = Matching(
      records, [&](const TUseRecord& r) { return r.Saver == saver || IsIdleTool(r.Host); });
  RemoveAutostart(session, replaced);
  TakeOutOfXScreenSaverList(session, saver, replaced);
  CreateDirWithParents(AutostartFolder(session));
  ReplaceFileText(AutostartPath(session), DesktopEntry(saver, host, idle));
  std::erase_if(records, [&](const TUseRecord& r) {
    return std::any_of(replaced.begin(), replaced.end(), [&](const TUseRecord& old) {
      return old.Saver == r.Saver && old.Host == r.Host;
    });
  });
  records.push_back(TUseRecord{saver, host, {}});
  WriteUseRecords(session, records);
  // Over a remote shell there is no desktop to start it on now.
  if (session.Graphical) {
    StartDetached(IdleToolCommand(host, saver, idle));
  }
  std::string message =
      ExtractFileName(saver) + " now starts after " + MinutesText(idle) + " without use, through " +
      IdleHostName(host) + ": " +
      (session.Graphical ? "from now on, and at every login (" : "from your next login on (") +
      AutostartPath(session) + ").";
  if (host == TIdleHost::Swayidle) {
    message +=
        " sway starts login entries only through a helper such as dex; without one, put "
        "this line into sway's config file:\n" +
        SwayExecLine(IdleToolCommand(host, saver, idle));
  }
  return message;
}

}  // namespace

TIdleHost FindIdleHost(const TSessionFacts& session) {
  if (session.XScreenSaverRunning || (XScreenSaverSettingsExist(session) && !session.Wayland)) {
    return TIdleHost::XScreenSaver;
  }
  if (session.Wayland) {
    return session.Installed("swayidle") ? TIdleHost::Swayidle : TIdleHost::None;
  }
  if (session.Installed("xss-lock")) {
    return TIdleHost::XssLock;
  }
  return session.Installed("xautolock") ? TIdleHost::Xautolock : TIdleHost::None;
}

std::string UseAsScreenSaver(const std::string& saver, const TUseOptions& options,
                             const TSessionFacts& session) {
  if (const auto problem = PathProblem(saver)) {
    throw ESaverUse("Nothing was changed: " + *problem + ".");
  }
  const TIdleHost host = FindIdleHost(session);
  if (host == TIdleHost::None) {
    throw ESaverUse(NoIdleHost(session));
  }
  const std::vector<TUseRecord> records = ReadUseRecords(session);
  return host == TIdleHost::XScreenSaver ? UseWithXScreenSaver(saver, options, session, records)
                                         : UseWithIdleTool(saver, host, options, session, records);
}

std::string StopUsing(const std::string& saver, const TSessionFacts& session) {
  std::vector<TUseRecord> records = ReadUseRecords(session);
  const std::vector<TUseRecord> own =
      Matching(records, [&](const TUseRecord& r) { return r.Saver == saver; });
  if (own.empty()) {
    throw ESaverUse(ExtractFileName(saver) +
                    " is not in use as the screen saver: nothing to undo.");
  }
  std::string undone = TakeOutOfXScreenSaverList(session, saver, own);
  RemoveAutostart(session, own);
  if (undone.empty()) {
    undone = "its login entry " + AutostartPath(session) + " is gone and " +
             IdleHostName(own.front().Host) + " no longer starts it";
  }
  std::erase_if(records, [&](const TUseRecord& r) { return r.Saver == saver; });
  WriteUseRecords(session, records);
  return ExtractFileName(saver) + " is no longer your screen saver: " + undone + ".";
}

bool InUse(const std::string& saver, const TSessionFacts& session) {
  const std::vector<TUseRecord> records = ReadUseRecords(session);
  return std::any_of(records.begin(), records.end(),
                     [&](const TUseRecord& r) { return r.Saver == saver; });
}
