#include "integration/XScreenSaverHost.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "base/Classes.h"
#include "base/SysUtils.h"
#include "integration/IdleTools.h"

namespace {

bool IsLink(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::string ListLinkFolder(const TSessionFacts& session) {
  return LumoraConfigFolder(session) + "/savers";
}

// XScreenSaver's settings program rewrites its file and breaks a line at
// the first blank, quoted or not: a saver whose path needs quoting is named
// there by a link of a plain name, in Lumora's own configuration folder.
std::string ListLink(const TSessionFacts& session, const std::string& saver) {
  std::uint32_t hash = 2166136261u;  // FNV-1a: another folder's saver of the same name differs
  for (const char c : saver) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  std::string name = ExtractFileName(saver);
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || (std::isalnum(byte) == 0 && c != '.' && c != '-' && c != '_')) {
      c = '_';
    }
  }
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%08x-", hash);
  return ListLinkFolder(session) + "/" + prefix + name;
}

// The program XScreenSaver's list names for the saver.
std::string ListedProgram(const TSessionFacts& session, const std::string& saver) {
  return ShellQuoted(saver) == saver ? saver : ListLink(session, saver);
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
  ReplaceFileText(XScreenSaverSettingsPath(session) + ".lumora-backup", was);
  ReplaceFileText(XScreenSaverSettingsPath(session), now);
}

std::string ListedCommand(const TSessionFacts& session, const std::string& saver) {
  return ListedProgram(session, saver) + " /S";
}

std::string ListedName(const std::string& saver) {
  std::string name = ExtractFileName(saver);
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
  if (ShellQuoted(link) != link) {
    throw Exception("XScreenSaver's settings cannot name " + saver + ": its path, and the folder " +
                    session.ConfigHome +
                    ", hold blanks or other characters it breaks lines at. Move the screen saver "
                    "to a folder whose path has none.");
  }
  CreateDirWithParents(ListLinkFolder(session));
  unlink(link.c_str());
  if (symlink(saver.c_str(), link.c_str()) != 0) {
    const int error = errno;
    throw EInOutError(InOutCodeFromErrno(error), "cannot make the link " + link,
                      ReasonFromErrno(error));
  }
}

void RemoveListLink(const TSessionFacts& session, const std::string& saver) {
  if (ListedProgram(session, saver) != saver) {
    unlink(ListLink(session, saver).c_str());
    rmdir(ListLinkFolder(session).c_str());  // only when nothing else is in it
  }
}
