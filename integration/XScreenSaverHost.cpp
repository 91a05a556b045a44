/*
 * Finds, reads and saves XScreenSaver's settings file and decides by which path its programs list
 * names a saver. A saver whose path needs no shell quoting is listed by that path, any other
 * through a link. The command, the making of the link and its removal all ask ListedProgram, so
 * they agree as long as they get the same session and saver path.
 */
#include "integration/XScreenSaverHost.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/Classes.h"
#include "base/SysUtils.h"
#include "integration/IdleTools.h"
#include "integration/SaverLink.h"

namespace {

bool IsLink(const std::string& path) {
  struct stat status {};
  // lstat looks at the path itself, so a link whose target is missing still counts as a link; a
  // path that cannot be examined counts as none.
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// The program XScreenSaver's list names for the saver.
std::string ListedProgram(const TSessionFacts& session, const std::string& saver) {
  return ShellQuoted(saver) == saver ? saver : SaverLink(session, saver);
}

}  // namespace

std::string XScreenSaverSettingsPath(const TSessionFacts& session) {
  return session.Home + "/.xscreensaver";
}

bool XScreenSaverSettingsExist(const TSessionFacts& session) {
  struct stat status {};
  return lstat(XScreenSaverSettingsPath(session).c_str(), &status) == 0;
}

bool XScreenSaverSettingsAreLink(const TSessionFacts& session) {
  return IsLink(XScreenSaverSettingsPath(session));
}

std::optional<std::string> ReadXScreenSaverSettings(const TSessionFacts& session) {
  if (XScreenSaverSettingsAreLink(session)) {
    return std::nullopt;
  }
  return ReadFileText(XScreenSaverSettingsPath(session));
}

void SaveXScreenSaverSettings(const TSessionFacts& session, const std::string& was,
                              const std::string& now) {
  if (now == was) {
    return;
  }
  // The backup goes first: if writing it raises, the settings themselves are still untouched.
  ReplaceFileText(XScreenSaverSettingsPath(session) + ".lumora-backup", was);
  ReplaceFileText(XScreenSaverSettingsPath(session), now);
}

std::string ListedCommand(const TSessionFacts& session, const std::string& saver) {
  return ListedProgram(session, saver) + " /S";
}

std::string ListedName(const std::string& saver) {
  std::string name = ExtractFileName(saver);
  // Only the last extension goes: "a.b.scr" gives "a.b". A name whose one dot leads it, such as
  // ".scr", stays whole instead of becoming empty.
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
    name.erase(dot);
  }
  std::erase_if(name, [](char c) { return c == '"' || c == '\\'; });
  return name;
}

void MakeListLink(const TSessionFacts& session, const std::string& saver) {
  const std::string link = ListedProgram(session, saver);
  if (link == saver) {
    return;
  }
  // XScreenSaver's settings program rewrites its file and breaks a line at
  // the first blank, quoted or not.
  if (ShellQuoted(link) != link) {
    // Thrown before the link is made, so a refusal leaves nothing behind to remove.
    throw Exception("XScreenSaver's settings cannot name " + saver + ": its path, and the folder " +
                    session.ConfigHome +
                    ", hold blanks or other characters it breaks lines at. Move the screen saver "
                    "to a folder whose path has none.");
  }
  MakeSaverLink(session, saver);
}

void RemoveListLink(const TSessionFacts& session, const std::string& saver) {
  if (ListedProgram(session, saver) != saver) {
    RemoveSaverLink(session, saver);
  }
}
