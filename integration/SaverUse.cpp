#include "integration/SaverUse.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "base/Classes.h"
#include "base/SysUtils.h"
#include "integration/XScreenSaverFile.h"

namespace {

// ---- files ----

std::optional<std::string> ReadFile(const std::string& path) {
  const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    return std::nullopt;
  }
  std::string text;
  char buffer[8192];
  while (true) {
    const ssize_t n = read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return std::nullopt;
    }
    if (n == 0) {
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

bool IsLink(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

void MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      throw EInOutError(errno, "cannot create the folder " + part, std::strerror(errno));
    }
    if (slash == std::string::npos) {
      return;
    }
  }
}

// Writes text to path all at once: a reader sees the old file or the new one,
// never a part of it, and a failed write leaves the old one.
void ReplaceFile(const std::string& path, const std::string& text) {
  std::string temporary = path + ".lumora-XXXXXX";
  FileDescriptor fd(mkstemp(temporary.data()));
  if (fd.Get() < 0) {
    throw EInOutError(errno, "cannot write " + path, std::strerror(errno));
  }
  bool written = false;
  const auto removeUnlessWritten = [&] {
    if (!written) {
      unlink(temporary.c_str());
    }
  };
  struct stat old {};
  const mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd.Get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      const int error = errno;
      removeUnlessWritten();
      throw EInOutError(error, "cannot write " + path, std::strerror(error));
    }
    done += static_cast<std::size_t>(n);
  }
  if (fchmod(fd.Get(), mode) != 0 || fsync(fd.Get()) != 0 || !fd.Close() ||
      rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    removeUnlessWritten();
    throw EInOutError(error, "cannot write " + path, std::strerror(error));
  }
  written = true;
}

// ---- processes ----

std::vector<std::string> CommandLineOf(const std::string& pid) {
  const auto text = ReadFile("/proc/" + pid + "/cmdline");
  std::vector<std::string> arguments;
  if (!text) {
    return arguments;
  }
  std::size_t start = 0;
  for (std::size_t end = text->find('\0'); end != std::string::npos;
       end = text->find('\0', start)) {
    arguments.push_back(text->substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

// Calls visit with the pid and command line of each process of this user.
void ForEachOwnProcess(const std::function<void(pid_t, const std::vector<std::string>&)>& visit) {
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) {
    return;
  }
  while (const dirent* entry = readdir(proc.get())) {
    const std::string name = entry->d_name;
    struct stat status {};
    if (name.find_first_not_of("0123456789") != std::string::npos ||
        stat(("/proc/" + name).c_str(), &status) != 0 || status.st_uid != getuid()) {
      continue;
    }
    visit(static_cast<pid_t>(std::stol(name)), CommandLineOf(name));
  }
}

// Gone, or ended and waiting for its parent to take note.
bool Ended(pid_t pid) {
  const auto stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t state = stat ? stat->rfind(") ") : std::string::npos;
  return state == std::string::npos || stat->compare(state + 2, 1, "Z") == 0;
}

// Ends the idle tools of this user that run saver (started now or at a
// login), and waits a little for them to go: xautolock refuses to start
// while another one runs.
void StopIdleTools(const std::string& saver) {
  const std::string command = ShellQuoted(saver) + " /S";
  std::vector<pid_t> stopped;
  ForEachOwnProcess([&](pid_t pid, const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
      return;
    }
    const std::string program = ExtractFileName(arguments[0]);
    if (program != "xss-lock" && program != "xautolock" && program != "swayidle") {
      return;
    }
    // xss-lock takes the saver and /S as arguments, the others one command.
    const bool runsSaver =
        std::any_of(arguments.begin() + 1, arguments.end(),
                    [&](const std::string& a) { return a == saver || a == command; });
    if (runsSaver && kill(pid, SIGTERM) == 0) {
      stopped.push_back(pid);
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!std::all_of(stopped.begin(), stopped.end(), Ended) &&
         std::chrono::steady_clock::now() < deadline) {
    usleep(20000);
  }
}

// Starts the command apart from this process (its own session, no terminal,
// no child of ours left behind when it ends).
void StartDetached(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    throw EInOutError(errno, "cannot start " + arguments[0], std::strerror(errno));
  }
  if (child == 0) {
    setsid();
    if (fork() == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execvp(argv[0], argv.data());
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

bool ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  for (const std::string& folder : SplitString(path != nullptr ? path : "/usr/bin:/bin", ':')) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    struct stat status {};
    if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

bool XScreenSaverDaemonRunning() {
  bool running = false;
  ForEachOwnProcess([&](pid_t pid, const std::vector<std::string>&) {
    const auto name = ReadFile("/proc/" + std::to_string(pid) + "/comm");
    running = running || (name && *name == "xscreensaver\n");
  });
  return running;
}

// ---- the record of what was added ----

// One saver's registration: where, and what to take out again.
struct TRecord {
  std::string Saver;
  TIdleHost Host = TIdleHost::None;
  TProgramsEdit Edit;  // XScreenSaver's
};

std::string RecordPath(const TSessionFacts& session) {
  return session.ConfigHome + "/lumora/screen-saver-use";
}

std::string Escaped(const std::string& value) {
  std::string out;
  for (const char c : value) {
    out += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
  }
  return out;
}

std::string Unescaped(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      out += value[++i] == 'n' ? '\n' : value[i];
    } else {
      out += value[i];
    }
  }
  return out;
}

const std::vector<std::pair<TIdleHost, std::string>>& HostKeys() {
  static const std::vector<std::pair<TIdleHost, std::string>> keys = {
      {TIdleHost::XScreenSaver, "xscreensaver"},
      {TIdleHost::XssLock, "xss-lock"},
      {TIdleHost::Xautolock, "xautolock"},
      {TIdleHost::Swayidle, "swayidle"}};
  return keys;
}

std::string HostKey(TIdleHost host) {
  for (const auto& [known, name] : HostKeys()) {
    if (known == host) {
      return name;
    }
  }
  return "none";
}

// The record's keys for what an XScreenSaver edit holds: a line, or a line
// that may be absent.
struct TEditField {
  const char* Key;
  std::string TProgramsEdit::*Line;
  std::optional<std::string> TProgramsEdit::*MaybeLine;
};
constexpr TEditField EditFields[] = {
    {"line", &TProgramsEdit::Line, nullptr},
    {"previous-was", &TProgramsEdit::PreviousWas, nullptr},
    {"previous-now", &TProgramsEdit::PreviousNow, nullptr},
    {"mode-was", nullptr, &TProgramsEdit::ModeWas},
    {"mode-now", nullptr, &TProgramsEdit::ModeNow},
    {"selected-was", nullptr, &TProgramsEdit::SelectedWas},
    {"selected-now", nullptr, &TProgramsEdit::SelectedNow},
};

std::vector<TRecord> ReadRecords(const TSessionFacts& session) {
  std::vector<TRecord> records;
  const auto text = ReadFile(RecordPath(session));
  if (!text) {
    return records;
  }
  for (const std::string& line : SplitString(*text, '\n')) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      continue;
    }
    const std::string key = line.substr(0, equals);
    const std::string value = Unescaped(line.substr(equals + 1));
    if (key == "saver") {
      records.push_back(TRecord{value, TIdleHost::None, {}});
    } else if (records.empty()) {
      continue;
    }
    TRecord& r = records.back();
    if (key == "host") {
      for (const auto& [host, name] : HostKeys()) {
        if (name == value) {
          r.Host = host;
        }
      }
    }
    for (const TEditField& field : EditFields) {
      if (key != field.Key) {
        continue;
      }
      if (field.Line != nullptr) {
        r.Edit.*field.Line = value;
      } else {
        r.Edit.*field.MaybeLine = value;
      }
    }
  }
  return records;
}

void WriteRecords(const TSessionFacts& session, const std::vector<TRecord>& records) {
  std::string text;
  const auto add = [&text](const std::string& key, const std::optional<std::string>& value) {
    if (value) {
      text += key + "=" + Escaped(*value) + "\n";
    }
  };
  for (const TRecord& r : records) {
    add("saver", r.Saver);
    add("host", HostKey(r.Host));
    for (const TEditField& field :
         r.Host == TIdleHost::XScreenSaver ? EditFields : std::span<const TEditField>()) {
      add(field.Key, field.Line != nullptr ? std::optional<std::string>(r.Edit.*field.Line)
                                           : r.Edit.*field.MaybeLine);
    }
  }
  if (records.empty()) {
    unlink(RecordPath(session).c_str());
    rmdir((session.ConfigHome + "/lumora").c_str());  // only when nothing else is in it
    return;
  }
  MakeFolders(session.ConfigHome + "/lumora");
  ReplaceFile(RecordPath(session), text);
}

// ---- the hosts ----

std::string XScreenSaverPath(const TSessionFacts& session) {
  return session.Home + "/.xscreensaver";
}

std::string AutostartPath(const TSessionFacts& session) {
  return session.ConfigHome + "/autostart/lumora-saver.desktop";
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
  return session.ConfigHome + "/lumora/savers/" + prefix + name;
}

// The program XScreenSaver's list names for the saver.
std::string ListedProgram(const TSessionFacts& session, const std::string& saver) {
  return ShellQuoted(saver) == saver ? saver : ListLink(session, saver);
}

std::string SaverCommand(const std::string& saver) {
  return ShellQuoted(saver) + " /S";
}

// The name XScreenSaver lists the saver under: the file's name without its
// extension, without what would end the quotes.
std::string ListedName(const std::string& saver) {
  std::string name = ExtractFileName(saver);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
    name.erase(dot);
  }
  std::erase_if(name, [](char c) { return c == '"' || c == '\\'; });
  return name;
}

std::string Minutes(int seconds) {
  const int minutes = (seconds + 59) / 60;
  return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

std::string DesktopEntry(const std::string& saver, TIdleHost host, int idleSeconds) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Lumora screen saver\n"
         "Comment=Shows the screen saver " +
         ExtractFileName(saver) + " after " + Minutes(idleSeconds) + " without use (through " +
         IdleHostName(host) +
         ")\n"
         "Exec=" +
         DesktopExec(IdleToolCommand(host, saver, idleSeconds)) +
         "\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

// Takes out of the XScreenSaver settings text what each record added.
std::string WithoutEntries(const TSessionFacts& session, std::string text,
                           const std::vector<TRecord>& records) {
  for (const TRecord& r : records) {
    if (r.Host == TIdleHost::XScreenSaver) {
      text = RemoveProgram(text, r.Edit, ListedProgram(session, r.Saver) + " /S");
    }
  }
  return text;
}

// The link that named the saver in XScreenSaver's list, gone.
void RemoveListLink(const TSessionFacts& session, const std::string& saver) {
  if (ListedProgram(session, saver) != saver) {
    unlink(ListLink(session, saver).c_str());
    rmdir((session.ConfigHome + "/lumora/savers").c_str());  // only when nothing else is in it
  }
}

// Makes the link that names the saver in XScreenSaver's list, if it needs one.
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
  MakeFolders(session.ConfigHome + "/lumora/savers");
  unlink(link.c_str());
  if (symlink(saver.c_str(), link.c_str()) != 0) {
    throw EInOutError(errno, "cannot make the link " + link, std::strerror(errno));
  }
}

// Saves the XScreenSaver settings, with the file as it was beside it.
void SaveXScreenSaverFile(const TSessionFacts& session, const std::string& was,
                          const std::string& now) {
  if (now == was) {
    return;
  }
  ReplaceFile(XScreenSaverPath(session) + ".lumora-backup", was);
  ReplaceFile(XScreenSaverPath(session), now);
}

// Takes the login entry away, and ends the idle tools it started.
void RemoveAutostart(const TSessionFacts& session, const std::vector<TRecord>& records) {
  for (const TRecord& r : records) {
    if (r.Host != TIdleHost::XScreenSaver && r.Host != TIdleHost::None) {
      const auto entry = ReadFile(AutostartPath(session));
      if (entry && entry->find(ShellQuoted(r.Saver)) != std::string::npos) {
        unlink(AutostartPath(session).c_str());
        rmdir((session.ConfigHome + "/autostart").c_str());  // only when nothing else is in it
      }
      StopIdleTools(r.Saver);
    }
  }
}

std::vector<TRecord> Matching(const std::vector<TRecord>& records,
                              const std::function<bool(const TRecord&)>& match) {
  std::vector<TRecord> found;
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

std::string XScreenSaverWithoutSettings(const std::string& path) {
  return "XScreenSaver runs, but has written no settings file (" + path +
         ") yet: open its settings (xscreensaver-settings), change any setting so that it "
         "saves them, then try again.";
}

std::string UseWithXScreenSaver(const std::string& saver, const TUseOptions& options,
                                const TSessionFacts& session, std::vector<TRecord> records) {
  const std::string path = XScreenSaverPath(session);
  if (IsLink(path)) {
    throw ESaverUse(path +
                    " is a link: Lumora changes no file it leads to. Add this line to "
                    "XScreenSaver's programs list yourself:\n" +
                    SaverCommand(saver));
  }
  const auto was = ReadFile(path);
  if (!was) {
    throw ESaverUse(XScreenSaverWithoutSettings(path));
  }
  const std::vector<TRecord> own =
      Matching(records, [&](const TRecord& r) { return r.Saver == saver; });
  RemoveAutostart(session, own);
  TRecord record{saver, TIdleHost::XScreenSaver, {}};
  std::string now;
  try {
    now = AddProgram(WithoutEntries(session, *was, own),
                     ProgramEntryLine(ListedName(saver), ListedProgram(session, saver) + " /S"),
                     options.Select, record.Edit);
  } catch (const EXScreenSaverFile& error) {
    throw ESaverUse(path + " is left as it is: " + error.what() + ".");
  }
  MakeListLink(session, saver);
  SaveXScreenSaverFile(session, *was, now);
  std::erase_if(records, [&](const TRecord& r) { return r.Saver == saver; });
  records.push_back(record);
  WriteRecords(session, records);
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

// The idle time the tool can take: xautolock counts whole minutes, 60 at most.
int ToolIdleSeconds(TIdleHost host, int seconds) {
  return host == TIdleHost::Xautolock ? std::clamp((seconds + 59) / 60, 1, 60) * 60 : seconds;
}

std::string UseWithIdleTool(const std::string& saver, TIdleHost host, const TUseOptions& options,
                            const TSessionFacts& session, std::vector<TRecord> records) {
  const int idle = ToolIdleSeconds(host, options.IdleSeconds);
  // One login entry: it serves one saver, whichever it was before.
  const std::vector<TRecord> replaced = Matching(records, [&](const TRecord& r) {
    return r.Saver == saver || (r.Host != TIdleHost::XScreenSaver && r.Host != TIdleHost::None);
  });
  RemoveAutostart(session, replaced);
  const std::vector<TRecord> ownInList =
      Matching(replaced, [&](const TRecord& r) { return r.Host == TIdleHost::XScreenSaver; });
  if (!ownInList.empty()) {
    if (const auto was = ReadFile(XScreenSaverPath(session));
        was && !IsLink(XScreenSaverPath(session))) {
      SaveXScreenSaverFile(session, *was, WithoutEntries(session, *was, ownInList));
    }
    RemoveListLink(session, saver);
  }
  MakeFolders(session.ConfigHome + "/autostart");
  ReplaceFile(AutostartPath(session), DesktopEntry(saver, host, idle));
  std::erase_if(records, [&](const TRecord& r) {
    return std::any_of(replaced.begin(), replaced.end(), [&](const TRecord& old) {
      return old.Saver == r.Saver && old.Host == r.Host;
    });
  });
  records.push_back(TRecord{saver, host, {}});
  WriteRecords(session, records);
  // Over a remote shell there is no desktop to start it on now.
  if (session.Graphical) {
    StartDetached(IdleToolCommand(host, saver, idle));
  }
  std::string message =
      ExtractFileName(saver) + " now starts after " + Minutes(idle) + " without use, through " +
      IdleHostName(host) + ": " +
      (session.Graphical ? "from now on, and at every login (" : "from your next login on (") +
      AutostartPath(session) + ").";
  if (host == TIdleHost::Swayidle) {
    message +=
        " sway starts login entries only through a helper such as dex; without one, put "
        "this line into sway's config file:\nexec";
    for (const std::string& argument : IdleToolCommand(host, saver, idle)) {
      const bool plain = ShellQuoted(argument) == argument;
      message += " " + (plain || argument.find_first_of("\"$`\\!") != std::string::npos
                            ? ShellQuoted(argument)
                            : "\"" + argument + "\"");
    }
  }
  return message;
}

}  // namespace

TSessionFacts CurrentSession() {
  TSessionFacts session;
  const char* home = std::getenv("HOME");
  session.Home = home != nullptr ? home : "";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  session.ConfigHome =
      config != nullptr && config[0] == '/' ? std::string(config) : session.Home + "/.config";
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  session.Wayland = wayland != nullptr && wayland[0] != '\0';
  const char* display = std::getenv("DISPLAY");
  session.Graphical = session.Wayland || (display != nullptr && display[0] != '\0');
  session.XScreenSaverRunning = XScreenSaverDaemonRunning();
  session.Installed = ProgramOnPath;
  return session;
}

TIdleHost FindIdleHost(const TSessionFacts& session) {
  struct stat status {};
  const bool settingsFile = lstat(XScreenSaverPath(session).c_str(), &status) == 0;
  if (session.XScreenSaverRunning || (settingsFile && !session.Wayland)) {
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

std::string IdleHostName(TIdleHost host) {
  return host == TIdleHost::XScreenSaver ? "XScreenSaver" : HostKey(host);
}

std::string UseAsScreenSaver(const std::string& saver, const TUseOptions& options,
                             const TSessionFacts& session) {
  if (const auto problem = PathProblem(saver)) {
    throw ESaverUse("Nothing was changed: " + *problem + ".");
  }
  const TIdleHost host = FindIdleHost(session);
  if (host == TIdleHost::None) {
    throw ESaverUse(
        std::string("Nothing on this desktop starts a screen saver when the computer is "
                    "idle, so nothing was changed. Install ") +
        (session.Wayland ? "swayidle"
                         : "xss-lock, or xscreensaver and start it (xscreensaver "
                           "--no-splash &, or log in again),") +
        " with your package manager, then try again.");
  }
  const std::vector<TRecord> records = ReadRecords(session);
  return host == TIdleHost::XScreenSaver ? UseWithXScreenSaver(saver, options, session, records)
                                         : UseWithIdleTool(saver, host, options, session, records);
}

std::string StopUsing(const std::string& saver, const TSessionFacts& session) {
  std::vector<TRecord> records = ReadRecords(session);
  const std::vector<TRecord> own =
      Matching(records, [&](const TRecord& r) { return r.Saver == saver; });
  if (own.empty()) {
    throw ESaverUse(ExtractFileName(saver) +
                    " is not in use as the screen saver: nothing to undo.");
  }
  std::string undone;
  if (const auto inList =
          Matching(own, [](const TRecord& r) { return r.Host == TIdleHost::XScreenSaver; });
      !inList.empty()) {
    const std::string path = XScreenSaverPath(session);
    const auto was = ReadFile(path);
    const std::string now = was && !IsLink(path) ? WithoutEntries(session, *was, inList) : "";
    if (was && !IsLink(path) && now != *was) {
      SaveXScreenSaverFile(session, *was, now);
      undone = "its entry in " + path + " is taken out";
    } else {
      undone = "its entry was no longer in " + path;
    }
    RemoveListLink(session, saver);
  }
  RemoveAutostart(session, own);
  if (undone.empty()) {
    undone = "its login entry " + AutostartPath(session) + " is gone and " +
             IdleHostName(own.front().Host) + " no longer starts it";
  }
  std::erase_if(records, [&](const TRecord& r) { return r.Saver == saver; });
  WriteRecords(session, records);
  return ExtractFileName(saver) + " is no longer your screen saver: " + undone + ".";
}

bool InUse(const std::string& saver, const TSessionFacts& session) {
  const std::vector<TRecord> records = ReadRecords(session);
  return std::any_of(records.begin(), records.end(),
                     [&](const TRecord& r) { return r.Saver == saver; });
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
