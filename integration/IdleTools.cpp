#include "integration/IdleTools.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/Classes.h"

namespace {

struct THostProgram {
  TIdleHost Host;
  const char* Program;
};
constexpr THostProgram HostPrograms[] = {
    {TIdleHost::XScreenSaver, "xscreensaver"}, {TIdleHost::XssLock, "xss-lock"},
    {TIdleHost::Xautolock, "xautolock"},       {TIdleHost::Swayidle, "swayidle"},
    {TIdleHost::Watcher, "when-idle"},
};

}  // namespace

std::string HostProgram(TIdleHost host) {
  for (const THostProgram& known : HostPrograms) {
    if (known.Host == host) {
      return known.Program;
    }
  }
  return "none";
}

TIdleHost HostOfProgram(const std::string& program) {
  for (const THostProgram& known : HostPrograms) {
    if (known.Program == program) {
      return known.Host;
    }
  }
  return TIdleHost::None;
}

std::string IdleHostName(TIdleHost host) {
  switch (host) {
    case TIdleHost::XScreenSaver:
      return "XScreenSaver";
    case TIdleHost::Watcher:
      return "the screen saver itself";
    default:
      return HostProgram(host);
  }
}

bool IsIdleTool(TIdleHost host) {
  return host != TIdleHost::XScreenSaver && host != TIdleHost::None;
}

std::string ShellQuoted(const std::string& text) {
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x80 && std::isalnum(byte) != 0) || std::strchr("_@%+=:,./-", c) != nullptr;
  });
  if (plain) {
    return text;
  }
  std::string quoted = "'";
  for (const char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

std::string SaverCommand(const std::string& saver) {
  return ShellQuoted(saver) + " /S";
}

std::string DesktopExec(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    const bool reserved =
        argument.empty() || argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
    std::string word = reserved ? "\"" : "";
    for (const char c : argument) {
      if (reserved && std::strchr("\"`$\\", c) != nullptr) {
        word += '\\';
      }
      word += c == '%' ? std::string("%%") : std::string(1, c);
    }
    line += (line.empty() ? "" : " ") + word + (reserved ? "\"" : "");
  }
  // The entry file's own escapes come on top of the command line's quoting.
  std::string escaped;
  for (const char c : line) {
    escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  }
  return escaped;
}

std::string MinutesText(int seconds) {
  const int minutes = (seconds + 59) / 60;
  return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

std::vector<std::string> WatcherCommand(const std::string& program, int idleSeconds) {
  const std::string time =
      idleSeconds % 60 == 0 ? std::to_string(idleSeconds / 60) : std::to_string(idleSeconds) + "s";
  return {program, "--when-idle", time};
}

std::string DesktopEntry(const std::string& saver, const std::string& program, int idleSeconds) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Lumora screen saver\n"
         "Comment=Shows the screen saver " +
         ExtractFileName(saver) + " after " + MinutesText(idleSeconds) +
         " without use\n"
         "Exec=" +
         DesktopExec(WatcherCommand(program, idleSeconds)) +
         "\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}
