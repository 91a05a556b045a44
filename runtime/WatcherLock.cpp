/*
 * Keeps idle watchers to one per display by an flock on a file that also names its holder.
 * WatcherLockPath picks the file, and TakeFor checks its folder, opens it and tries the lock. If
 * another process holds it, the text in the file decides between giving way to the same saver and
 * ending a different one. The text is rewritten only once the lock is held.
 */
#include "runtime/WatcherLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "base/SysUtils.h"

namespace {

// The holder's process and saver, as it wrote them ("PID\nSAVER\n").
struct THolder {
  pid_t Pid = 0;
  std::string Saver;
};

THolder ReadHolder(int fd) {
  std::string text(4096, '\0');
  const ssize_t n = pread(fd, text.data(), text.size(), 0);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  const std::vector<std::string> lines = SplitString(text, '\n');
  THolder holder;
  // At most nine digits pass, so the largest value, 999999999, fits a 32-bit pid_t. Text that is
  // empty or half written leaves Pid at 0 and Saver empty.
  if (lines.size() >= 2 && !lines[0].empty() &&
      lines[0].find_first_not_of("0123456789") == std::string::npos && lines[0].size() < 10) {
    holder.Pid = static_cast<pid_t>(std::stol(lines[0]));
    holder.Saver = lines[1];
  }
  return holder;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A display's name as part of a file name: "wayland-1", ":0" as "_0".
std::string FileNamePart(std::string name) {
  for (char& c : name) {
    if (c == '/' || c == ':' || c == '.') {
      c = '_';
    }
  }
  return name.empty() ? "none" : name;
}

// The folder of the lock, made where it is missing: the user's alone, so
// that no one else can put a file or a link in its place.
void EnsurePrivateFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    const int error = errno;
    throw EInOutError(InOutCodeFromErrno(error), "the folder " + folder + " cannot be made",
                      ReasonFromErrno(error));
  }
  struct stat info {};
  // lstat looks at the name itself, so a link is refused even if it leads to a good folder. Any
  // group or other permission bit fails too: 0750 & 077 leaves 050.
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & 077) != 0) {
    throw EInOutError(ioAccessDenied, "the folder " + folder + " cannot be used",
                      "it is not a folder of yours alone");
  }
}

}  // namespace

TWatcherLock::TWatcherLock(std::string path) : path_(std::move(path)) {}

bool TWatcherLock::TryLock() {
  return flock(fd_.Get(), LOCK_EX | LOCK_NB) == 0;
}

void TWatcherLock::WriteHolder(const std::string& saver) {
  const std::string text = std::to_string(getpid()) + "\n" + saver + "\n";
  // Emptied first, or a shorter entry would keep the tail of a longer one before it.
  if (ftruncate(fd_.Get(), 0) != 0 ||
      pwrite(fd_.Get(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    const int error = errno;
    throw EInOutError(InOutCodeFromErrno(error), "the file " + path_ + " cannot be written",
                      ReasonFromErrno(error));
  }
}

bool TWatcherLock::TakeFor(const std::string& saver, std::chrono::milliseconds wait) {
  std::string folder = ExtractFilePath(path_);
  folder.pop_back();  // its "/": a link of that name is not followed
  EnsurePrivateFolder(folder);
  // There is no O_TRUNC, since the holder's text must survive to be read below. O_CLOEXEC keeps
  // the show's process, which is forked and then runs a new image, from holding the lock on.
  fd_ = FileDescriptor(open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd_.Valid()) {
    const int error = errno;
    throw EInOutError(InOutCodeFromErrno(error), "the file " + path_ + " cannot be opened",
                      ReasonFromErrno(error));
  }
  if (!TryLock()) {
    const THolder holder = ReadHolder(fd_.Get());
    if (holder.Saver == saver) {
      return false;
    }
    // With Pid 0, kill would signal this process's own group.
    if (holder.Pid > 0) {
      kill(holder.Pid, SIGTERM);
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // The lock is tried before the clock is read, so even a zero wait gets one more attempt.
    while (!TryLock()) {
      if (std::chrono::steady_clock::now() >= deadline) {
        throw Exception("The screen saver " + ExtractFileName(holder.Saver) +
                        " watches for idle time already and did not stop for this one.");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  WriteHolder(saver);
  return true;
}

std::string WatcherLockPath() {
  const std::string runtime = Variable("XDG_RUNTIME_DIR");
  // A relative XDG_RUNTIME_DIR counts as unset. User 1000 on display ":0" then gets
  // /tmp/lumora-1000/lumora-when-idle-_0.lock.
  const std::string folder =
      !runtime.empty() && runtime[0] == '/' ? runtime : "/tmp/lumora-" + std::to_string(getuid());
  const std::string display =
      !Variable("WAYLAND_DISPLAY").empty() ? Variable("WAYLAND_DISPLAY") : Variable("DISPLAY");
  return folder + "/lumora-when-idle-" + FileNamePart(display) + ".lock";
}
