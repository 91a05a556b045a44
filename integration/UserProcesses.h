// The user's own processes, as /proc shows them: which run, starting a tool
// apart from this process, and ending the idle tools that run a saver.
#pragma once

#include <string>
#include <vector>

// Whether a process of this user runs the program of that name (as the
// system names it, in /proc/PID/comm).
bool OwnProcessRuns(const std::string& name);

// Ends the idle tools of this user that run saver (started now or at a
// login), and waits a little for them to go: xautolock refuses to start
// while another one runs.
void StopIdleTools(const std::string& saver);

// Starts the command apart from this process (its own session, no terminal,
// no child of ours left behind when it ends). Raises EInOutError.
void StartDetached(const std::vector<std::string>& arguments);
