// The idle hosts, and the command lines by which the idle tools start a saver
// after a time without use: quoted for the shell and for the login entry that
// runs them, and that login entry's text.
#pragma once

#include <string>
#include <vector>

enum class TIdleHost { None, XScreenSaver, XssLock, Xautolock, Swayidle };

// The host's program, as its processes and the record name it ("none" for None).
std::string HostProgram(TIdleHost host);
// The host whose program that is; None for any other.
TIdleHost HostOfProgram(const std::string& program);
// The host's name for the user.
std::string IdleHostName(TIdleHost host);
// An idle tool, started by a login entry (XScreenSaver is not one).
bool IsIdleTool(TIdleHost host);

// text as one word for sh, in single quotes where it needs any.
std::string ShellQuoted(const std::string& text);
// The command that shows the saver full screen.
std::string SaverCommand(const std::string& saver);
// The command line as a desktop entry's Exec value (quoted and escaped).
std::string DesktopExec(const std::vector<std::string>& arguments);
// The command line as an exec line of sway's config file.
std::string SwayExecLine(const std::vector<std::string>& arguments);

// The idle time the tool can take: xautolock counts whole minutes, 60 at most.
int ToolIdleSeconds(TIdleHost host, int seconds);
// The idle time for the user, in whole minutes: "5 minutes".
std::string MinutesText(int seconds);
// The command line an idle tool's autostart entry runs.
std::vector<std::string> IdleToolCommand(TIdleHost host, const std::string& saver, int idleSeconds);
// The login entry (a desktop entry) that starts the tool with the saver.
std::string DesktopEntry(const std::string& saver, TIdleHost host, int idleSeconds);
