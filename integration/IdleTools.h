// The idle hosts: what starts a saver when the computer is idle. Today that
// is XScreenSaver or the saver itself (--when-idle, from a login entry);
// earlier versions wrote login entries for xss-lock, xautolock and swayidle,
// which are still known so that they can be taken out. Also the command line
// of the login entry and that entry's text.
#pragma once

#include <string>
#include <vector>

enum class TIdleHost { None, XScreenSaver, XssLock, Xautolock, Swayidle, Watcher };

// The host's name in the record ("none" for None); for the idle tools, their
// program as their processes name it.
std::string HostProgram(TIdleHost host);
// The host of that record name or program; None for any other.
TIdleHost HostOfProgram(const std::string& program);
// The host's name for the user.
std::string IdleHostName(TIdleHost host);
// Started by a login entry: the saver's own watcher, or an earlier version's
// idle tool (XScreenSaver is none).
bool IsIdleTool(TIdleHost host);

// text as one word for sh, in single quotes where it needs any.
std::string ShellQuoted(const std::string& text);
// The command that shows the saver full screen.
std::string SaverCommand(const std::string& saver);
// The command line as a desktop entry's Exec value (quoted and escaped).
std::string DesktopExec(const std::vector<std::string>& arguments);

// The idle time for the user, in whole minutes: "5 minutes".
std::string MinutesText(int seconds);
// The command line by which the saver (named by program) waits for idle
// time itself: whole minutes as minutes, else seconds.
std::vector<std::string> WatcherCommand(const std::string& program, int idleSeconds);
// The login entry (a desktop entry) that starts the saver's watcher.
std::string DesktopEntry(const std::string& saver, const std::string& program, int idleSeconds);
