// The saver as its own idle watcher: NAME.SCR --when-idle TIME waits until
// the session has gone without use for TIME, shows the saver (a process of
// its own, started with /S), and after the user's input waits for the next
// time, for as long as the session lasts.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "native/Signals.h"
#include "toolkit/IdleMonitor.h"

// The command line asks for the watcher.
bool AsksWhenIdle(const std::vector<std::string>& arguments);
// The idle time of "--when-idle TIME": whole minutes from 1 to 1440 ("10"),
// or seconds from 1 to 86400 ("30s"); nothing when it is no such time.
std::optional<std::chrono::milliseconds> ReadIdleTime(const std::vector<std::string>& arguments);

// How a show ended: in order (status 0: by the user's input as a rule), on
// its own (it could not start, or failed), or with the watcher's end signal.
enum class TShowEnd { InOrder, Failed, EndSignal };

// Waits until monitor says the session has gone without use for idleTime,
// runs runShow, waits until the session is used again, and over again.
// Returns when an end signal comes, the session goes, or runShow says an
// end signal came while the show ran.
void WatchForIdle(TIdleMonitor& monitor, std::chrono::milliseconds idleTime,
                  TEndSignals& endSignals, const std::function<TShowEnd()>& runShow);

// Runs the show as a process of its own (saverPath started with /S, program
// as its name) until it ends; an end signal that comes first ends the show too.
TShowEnd RunShowProcess(const std::string& saverPath, const std::string& program,
                        TEndSignals& endSignals);

// The whole command for the saver at saverPath; returns the exit status: 0
// when it ends with the session or on SIGTERM, or when this saver is watched
// already; 1 when the session tells no idle time.
int RunWhenIdle(std::chrono::milliseconds idleTime, const std::string& saverPath,
                const std::string& program);
