// The user's own processes, as /proc shows them: which run, starting a tool
// apart from this process or for its exit status, and ending the idle
// watchers and tools that run a saver.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Whether a process of this user runs the program of that name (as the
// system names it, in /proc/PID/comm).
bool OwnProcessRuns(const std::string& name);

// Ends this user's idle watchers and idle tools that run saver (started now
// or at a login; the watcher named by the saver's path or its link), and
// waits a little for them to go: xautolock refuses to start while another
// one runs.
void StopIdleTools(const std::string& saver, const std::string& link);

// Starts the command apart from this process (its own session, no terminal,
// no child of ours left behind when it ends). Raises EInOutError.
void StartDetached(const std::vector<std::string>& arguments);

// Runs the command, its output dropped, and returns its exit status; nothing
// when it could not start, ended by a signal, or ran longer than limit (it is
// killed then).
std::optional<int> RunForStatus(const std::vector<std::string>& arguments,
                                std::chrono::milliseconds limit);
