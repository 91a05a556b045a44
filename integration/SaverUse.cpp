#include "integration/SaverUse.h"

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "base/Classes.h"
#include "integration/SaverLink.h"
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
  return session.Wayland
             ? "This desktop does not tell programs when it is idle (it offers neither the "
               "ext-idle-notify protocol nor GNOME's idle monitor), so the screen saver cannot "
               "start by itself and nothing was changed. Desktops such as GNOME, KDE Plasma and "
               "sway tell it."
             : "This X server does not tell programs when it is idle (it lacks the "
               "MIT-SCREEN-SAVER extension), so nothing was changed. Install xscreensaver with "
               "your package manager and start it (xscreensaver --no-splash &, or log in "
               "again), then try again.";
}

// Desktops that start login entries themselves; sway, i3 and other window
// managers need a helper for that.
bool StartsLoginEntries(const TSessionFacts& session) {
  static const char* const Starting[] = {"GNOME",  "KDE",    "XFCE",         "MATE",  "X-Cinnamon",
                                         "LXQt",   "LXDE",   "Budgie",       "Unity", "Pantheon",
                                         "Deepin", "COSMIC", "Enlightenment"};
  const std::vector<std::string> desktops = SplitString(session.Desktop, ':');
  return std::any_of(desktops.begin(), desktops.end(), [](const std::string& desktop) {
    return std::any_of(std::begin(Starting), std::end(Starting),
                       [&](const char* known) { return desktop == known; });
  });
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

// Whether the login entry starts the saver: by its link, or quoted in an
// earlier version's idle tool command.
bool EntryRuns(const std::string& entry, const TSessionFacts& session, const std::string& saver) {
  return entry.find(DesktopExec({SaverLink(session, saver)})) != std::string::npos ||
         entry.find(ShellQuoted(saver)) != std::string::npos;
}

// Takes the login entry away, and ends the watchers and tools it started.
void RemoveAutostart(const TSessionFacts& session, const std::vector<TUseRecord>& records) {
  for (const TUseRecord& r : records) {
    if (IsIdleTool(r.Host)) {
      const auto entry = ReadFileText(AutostartPath(session));
      if (entry && EntryRuns(*entry, session, r.Saver)) {
        unlink(AutostartPath(session).c_str());
        rmdir(AutostartFolder(session).c_str());  // only when nothing else is in it
      }
      StopIdleTools(r.Saver, SaverLink(session, r.Saver));
      if (r.Host == TIdleHost::Watcher) {
        RemoveSaverLink(session, r.Saver);
      }
    }
  }
}

bool IsSway(const TSessionFacts& session) {
  const std::vector<std::string> desktops = SplitString(session.Desktop, ':');
  return std::find(desktops.begin(), desktops.end(), "sway") != desktops.end();
}

// When the watcher runs: now (where there is a desktop) and at each login
// that starts the login entry.
std::string WhenItStarts(const TSessionFacts& session) {
  const std::string entry = AutostartPath(session);
  if (!session.Graphical) {
    return "from your next login on (" + entry + ").";
  }
  if (StartsLoginEntries(session)) {
    return "from now on, and at every login (" + entry + ").";
  }
  return IsSway(session) ? "from now on."
                         : "from now on, and at every login where your desktop starts login "
                           "entries (" +
                               entry + ").";
}

// How a desktop that starts no login entries starts the command; empty for
// the others.
std::string StartingByHand(const TSessionFacts& session, const std::string& command) {
  if (!session.Graphical || StartsLoginEntries(session)) {
    return "";
  }
  if (IsSway(session)) {
    return "\nsway starts no login entries by itself: to have it at every login, put this line "
           "into sway's config file (~/.config/sway/config):\nexec " +
           command;
  }
  return "\nIf your desktop starts none (i3 and other window managers start them only through a "
         "helper such as dex), add this command to its start-up commands:\n" +
         command;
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

std::string UseWithWatcher(const std::string& saver, const TUseOptions& options,
                           const TSessionFacts& session, std::vector<TUseRecord> records) {
  // One login entry: it serves one saver, whichever it was before.
  const std::vector<TUseRecord> replaced = Matching(
      records, [&](const TUseRecord& r) { return r.Saver == saver || IsIdleTool(r.Host); });
  RemoveAutostart(session, replaced);
  TakeOutOfXScreenSaverList(session, saver, replaced);
  // The entry names the saver by a plain-named link: its own path may hold
  // what a program reading the entry could misread.
  MakeSaverLink(session, saver);
  const std::string link = SaverLink(session, saver);
  CreateDirWithParents(AutostartFolder(session));
  ReplaceFileText(AutostartPath(session), DesktopEntry(saver, link, options.IdleSeconds));
  std::erase_if(records, [&](const TUseRecord& r) {
    return std::any_of(replaced.begin(), replaced.end(), [&](const TUseRecord& old) {
      return old.Saver == r.Saver && old.Host == r.Host;
    });
  });
  records.push_back(TUseRecord{saver, TIdleHost::Watcher, {}});
  WriteUseRecords(session, records);
  const std::vector<std::string> command = WatcherCommand(link, options.IdleSeconds);
  // Over a remote shell there is no desktop to start it on now.
  if (session.Graphical) {
    StartDetached(command);
  }
  // The program as sh reads it: a home may hold blanks.
  const std::string shellCommand = ShellQuoted(command[0]) + " " + command[1] + " " + command[2];
  return ExtractFileName(saver) + " now starts after " + MinutesText(options.IdleSeconds) +
         " without use: " + WhenItStarts(session) +
         " It keeps away while a program keeps the screen on, as a video player does." +
         StartingByHand(session, shellCommand);
}

}  // namespace

TIdleHost FindIdleHost(const TSessionFacts& session, const std::string& saver) {
  if (session.XScreenSaverRunning || (XScreenSaverSettingsExist(session) && !session.Wayland)) {
    return TIdleHost::XScreenSaver;
  }
  // Over a remote shell there is no session to ask: the login entry serves
  // the next login, where the watcher says so if it cannot work.
  if (!session.Graphical) {
    return TIdleHost::Watcher;
  }
  return session.SaverWatchesIdle(saver) ? TIdleHost::Watcher : TIdleHost::None;
}

std::string UseAsScreenSaver(const std::string& saver, const TUseOptions& options,
                             const TSessionFacts& session) {
  if (const auto problem = PathProblem(saver)) {
    throw ESaverUse("Nothing was changed: " + *problem + ".");
  }
  const TIdleHost host = FindIdleHost(session, saver);
  if (host == TIdleHost::None) {
    throw ESaverUse(NoIdleHost(session));
  }
  const std::vector<TUseRecord> records = ReadUseRecords(session);
  return host == TIdleHost::XScreenSaver ? UseWithXScreenSaver(saver, options, session, records)
                                         : UseWithWatcher(saver, options, session, records);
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
             (own.front().Host == TIdleHost::Watcher
                  ? std::string("it no longer waits for idle time")
                  : IdleHostName(own.front().Host) + " no longer starts it");
  }
  std::erase_if(records, [&](const TUseRecord& r) { return r.Saver == saver; });
  WriteUseRecords(session, records);
  rmdir(session.ConfigHome.c_str());  // made for the entry: gone again when nothing else is in it
  return ExtractFileName(saver) + " is no longer your screen saver: " + undone + ".";
}

bool InUse(const std::string& saver, const TSessionFacts& session) {
  const std::vector<TUseRecord> records = ReadUseRecords(session);
  return std::any_of(records.begin(), records.end(),
                     [&](const TUseRecord& r) { return r.Saver == saver; });
}
