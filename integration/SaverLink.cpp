#include "integration/SaverLink.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "base/Classes.h"
#include "base/SysUtils.h"

namespace {

std::string SaverLinkFolder(const TSessionFacts& session) {
  return LumoraConfigFolder(session) + "/savers";
}

}  // namespace

std::string SaverLink(const TSessionFacts& session, const std::string& saver) {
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
  return SaverLinkFolder(session) + "/" + prefix + name;
}

void MakeSaverLink(const TSessionFacts& session, const std::string& saver) {
  const std::string link = SaverLink(session, saver);
  CreateDirWithParents(SaverLinkFolder(session));
  unlink(link.c_str());
  if (symlink(saver.c_str(), link.c_str()) != 0) {
    const int error = errno;
    throw EInOutError(InOutCodeFromErrno(error), "cannot make the link " + link,
                      ReasonFromErrno(error));
  }
}

void RemoveSaverLink(const TSessionFacts& session, const std::string& saver) {
  unlink(SaverLink(session, saver).c_str());
  rmdir(SaverLinkFolder(session).c_str());  // only when nothing else is in it
}
