#include "runtime/WhenIdle.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "base/Classes.h"
#include "base/SysUtils.h"
#include "native/IdleMonitors.h"
#include "runtime/WatcherLock.h"

namespace {

using Clock = TIdleMonitor::Clock;

std::optional<int> WholeNumber(const std::string& text, int most) {
  if (text.empty() || text.size() > 5 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int value = std::stoi(text);
  return value >= 1 && value <= most ? std::optional<int>(value) : std::nullopt;
}

// What came: an end signal, the session gone, or neither (look again).
enum class TWaitEnd { Looked, Ended };

// Waits for what the monitor tells or asks to be asked, or an end signal.
TWaitEnd WaitOnce(TIdleMonitor& monitor, TEndSignals& endSignals) {
  const Clock::time_point next = monitor.NextCheck();
  const int timeout =
      next == Clock::time_point::max()
          ? -1
          : static_cast<int>(std::max<std::int64_t>(
                0, std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count()));
  pollfd fds[2] = {{endSignals.ReadEnd(), POLLIN, 0}, {monitor.EventDescriptor(), POLLIN, 0}};
  poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout);
  if (endSignals.Arrived()) {
    return TWaitEnd::Ended;
  }
  monitor.Dispatch();
  return monitor.Gone() ? TWaitEnd::Ended : TWaitEnd::Looked;
}

// Waits until monitor's Idle() is idle; false when the watcher is to end first.
bool WaitUntil(TIdleMonitor& monitor, TEndSignals& endSignals, bool idle) {
  while (monitor.Idle() != idle) {
    if (WaitOnce(monitor, endSignals) == TWaitEnd::Ended) {
      return false;
    }
  }
  return true;
}

// How the child ended, once it has (and is gone).
std::optional<TShowEnd> Reaped(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, WNOHANG) != child) {
    return std::nullopt;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? TShowEnd::InOrder : TShowEnd::Failed;
}

}  // namespace

bool AsksWhenIdle(const std::vector<std::string>& arguments) {
  return !arguments.empty() && arguments[0] == "--when-idle";
}

std::optional<std::chrono::milliseconds> ReadIdleTime(const std::vector<std::string>& arguments) {
  if (!AsksWhenIdle(arguments) || arguments.size() != 2) {
    return std::nullopt;
  }
  const std::string& time = arguments[1];
  if (time.ends_with("s")) {
    const auto seconds = WholeNumber(time.substr(0, time.size() - 1), 86400);
    return seconds ? std::optional(std::chrono::milliseconds(*seconds * 1000LL)) : std::nullopt;
  }
  const auto minutes = WholeNumber(time, 1440);
  return minutes ? std::optional(std::chrono::milliseconds(*minutes * 60000LL)) : std::nullopt;
}

void WatchForIdle(TIdleMonitor& monitor, std::chrono::milliseconds idleTime,
                  TEndSignals& endSignals, const std::function<TShowEnd()>& runShow) {
  monitor.Watch(idleTime);
  while (WaitUntil(monitor, endSignals, true)) {
    const TShowEnd end = runShow();
    if (end == TShowEnd::EndSignal) {
      return;
    }
    // The user ended it: the next idle time counts from now. KWin tells no
    // input that came while a window kept the desktop awake, so the watch
    // that saw the idle time would never hear the session was used again.
    if (end == TShowEnd::InOrder) {
      monitor.Watch(idleTime);
    }
    // A show that ended without the user (it could not start) is not run
    // again before the session has been used.
    if (!WaitUntil(monitor, endSignals, false)) {
      return;
    }
  }
}

TShowEnd RunShowProcess(const std::string& saverPath, const std::string& program,
                        TEndSignals& endSignals) {
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    throw EInOutError(InOutCodeFromErrno(error), "the screen saver cannot be started",
                      ReasonFromErrno(error));
  }
  if (child == 0) {
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("/S"), nullptr};
    execv(saverPath.c_str(), argv);
    execv("/proc/self/exe", argv);  // the file was moved or deleted since: its image still runs
    _exit(127);
  }
  // Woken when the child ends (a descriptor for it), or looked at every
  // tenth of a second where the kernel has none to give.
  const FileDescriptor ended(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
  for (;;) {
    if (const std::optional<TShowEnd> end = Reaped(child)) {
      return *end;
    }
    pollfd fds[2] = {{endSignals.ReadEnd(), POLLIN, 0}, {ended.Get(), POLLIN, 0}};
    poll(fds, ended.Valid() ? 2 : 1, ended.Valid() ? -1 : 100);
    if (endSignals.Arrived()) {
      kill(child, SIGTERM);
      waitpid(child, nullptr, 0);
      return TShowEnd::EndSignal;
    }
  }
}

int RunWhenIdle(std::chrono::milliseconds idleTime, const std::string& saverPath,
                const std::string& program) {
  const std::string name = ExtractFileName(program);
  // Signals first: a watcher told to end while it looks around ends in order.
  TEndSignals endSignals;
  const std::unique_ptr<TIdleMonitor> monitor = OpenIdleMonitor();
  if (monitor == nullptr) {
    WriteErrorLine(name + ": this session tells no idle time that the screen saver can wait for (" +
                   IdleMonitorsTried() + ").");
    return 1;
  }
  TWatcherLock lock(WatcherLockPath());
  if (!lock.TakeFor(saverPath)) {
    WriteErrorLine(name + " waits for idle time already in this session.");
    return 0;
  }
  WatchForIdle(*monitor, idleTime, endSignals,
               [&] { return RunShowProcess(saverPath, program, endSignals); });
  return 0;
}
