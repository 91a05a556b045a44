#include "integration/UserProcesses.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include "base/Classes.h"
#include "base/SysUtils.h"
#include "integration/IdleTools.h"

namespace {

// A file of the process's /proc folder; nothing once the process has ended,
// which it may do at any time, even while the file is read.
std::optional<std::string> ProcessFile(pid_t pid, const std::string& name) {
  try {
    return ReadFileText("/proc/" + std::to_string(pid) + "/" + name);
  } catch (const EInOutError&) {
    return std::nullopt;
  }
}

std::vector<std::string> CommandLineOf(pid_t pid) {
  const auto text = ProcessFile(pid, "cmdline");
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

// Calls visit with the pid of each process of this user.
void ForEachOwnProcess(const std::function<void(pid_t)>& visit) {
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
    visit(static_cast<pid_t>(std::stol(name)));
  }
}

// Gone, or ended and waiting for its parent to take note.
bool Ended(pid_t pid) {
  const auto stat = ProcessFile(pid, "stat");
  const std::size_t state = stat ? stat->rfind(") ") : std::string::npos;
  return state == std::string::npos || stat->compare(state + 2, 1, "Z") == 0;
}

// The saver waiting for idle time itself, by its path or its link.
bool WatchesFor(const std::vector<std::string>& arguments, const std::string& saver,
                const std::string& link) {
  return arguments.size() >= 2 && (arguments[0] == saver || arguments[0] == link) &&
         arguments[1] == "--when-idle";
}

// An idle tool that runs saver: xss-lock takes the saver and /S as
// arguments, the others one command.
bool RunsSaver(const std::vector<std::string>& arguments, const std::string& saver) {
  if (arguments.empty() || !IsIdleTool(HostOfProgram(ExtractFileName(arguments[0])))) {
    return false;
  }
  const std::string command = SaverCommand(saver);
  return std::any_of(arguments.begin() + 1, arguments.end(),
                     [&](const std::string& a) { return a == saver || a == command; });
}

// execv's view of the arguments, which live as long as they do.
std::vector<char*> ArgumentVector(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  return argv;
}

// Its standard streams on /dev/null, as a child started for its result or
// apart from us has them.
void QuietStreams() {
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  if (null > STDERR_FILENO) {
    close(null);
  }
}

}  // namespace

bool OwnProcessRuns(const std::string& name) {
  bool running = false;
  ForEachOwnProcess([&](pid_t pid) {
    const auto comm = ProcessFile(pid, "comm");
    running = running || (comm && *comm == name + "\n");
  });
  return running;
}

void StopIdleTools(const std::string& saver, const std::string& link) {
  std::vector<pid_t> stopped;
  ForEachOwnProcess([&](pid_t pid) {
    const std::vector<std::string> arguments = CommandLineOf(pid);
    if ((WatchesFor(arguments, saver, link) || RunsSaver(arguments, saver)) &&
        kill(pid, SIGTERM) == 0) {
      stopped.push_back(pid);
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!std::all_of(stopped.begin(), stopped.end(), Ended) &&
         std::chrono::steady_clock::now() < deadline) {
    usleep(20000);
  }
}

void StartDetached(const std::vector<std::string>& arguments) {
  std::vector<char*> argv = ArgumentVector(arguments);
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    throw EInOutError(InOutCodeFromErrno(error), "cannot start " + arguments[0],
                      ReasonFromErrno(error));
  }
  if (child == 0) {
    setsid();
    if (fork() == 0) {
      QuietStreams();
      execvp(argv[0], argv.data());
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

std::optional<int> RunForStatus(const std::vector<std::string>& arguments,
                                std::chrono::milliseconds limit) {
  std::vector<char*> argv = ArgumentVector(arguments);
  const pid_t child = fork();
  if (child < 0) {
    return std::nullopt;
  }
  if (child == 0) {
    QuietStreams();
    execv(argv[0], argv.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  pid_t ended = 0;
  for (;;) {
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0 && std::chrono::steady_clock::now() < deadline) {
      usleep(10000);
    } else if (ended >= 0 || errno != EINTR) {
      break;
    }
  }
  if (ended != child) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return std::nullopt;
  }
  return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}
