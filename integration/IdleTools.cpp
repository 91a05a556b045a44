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
    {TIdleHost::XScreenSaver, "xscreensaver"},
    {TIdleHost::XssLock, "xss-lock"},
    {TIdleHost::Xautolock, "xautolock"},
    {TIdleHost::Swayidle, "swayidle"},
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
  return host == TIdleHost::XScreenSaver ? "XScreenSaver" : HostProgram(host);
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

std::string SwayExecLine(const std::vector<std::string>& arguments) {
  std::string line = "exec";
  for (const std::string& argument : arguments) {
    const bool plain = ShellQuoted(argument) == argument;
    line += " " + (plain || argument.find_first_of("\"$`\\!") != std::string::npos
                       ? ShellQuoted(argument)
                       : "\"" + argument + "\"");
  }
  return line;
}

int ToolIdleSeconds(TIdleHost host, int seconds) {
  return host == TIdleHost::Xautolock ? std::clamp((seconds + 59) / 60, 1, 60) * 60 : seconds;
}

std::string MinutesText(int seconds) {
  const int minutes = (seconds + 59) / 60;
  return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

std::vector<std::string> IdleToolCommand(TIdleHost host, const std::string& saver,
                                         int idleSeconds) {
  const std::string seconds = std::to_string(idleSeconds);
  switch (host) {
    case TIdleHost::XssLock:
      // xss-lock follows the X server's own screen-saver timer. xset comes
      // in another package than xss-lock: without it the timer stays as it
      // is, and xss-lock must start all the same.
      return {"sh", "-c", "xset s " + seconds + "; exec xss-lock -- " + SaverCommand(saver)};
    case TIdleHost::Xautolock:
      return {"xautolock", "-time", std::to_string(ToolIdleSeconds(host, idleSeconds) / 60),
              "-locker", SaverCommand(saver)};
    case TIdleHost::Swayidle:
      return {"swayidle", "timeout", seconds, SaverCommand(saver)};
    default:
      return {};
  }
}

std::string DesktopEntry(const std::string& saver, TIdleHost host, int idleSeconds) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Lumora screen saver\n"
         "Comment=Shows the screen saver " +
         ExtractFileName(saver) + " after " + MinutesText(idleSeconds) + " without use (through " +
         IdleHostName(host) +
         ")\n"
         "Exec=" +
         DesktopExec(IdleToolCommand(host, saver, idleSeconds)) +
         "\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}
