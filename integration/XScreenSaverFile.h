// A saver's entry in XScreenSaver's settings file (~/.xscreensaver): added to
// the end of its programs list, and taken out again, changing nothing else of
// the file, so that taking it out gives back the file as it was.
#pragma once

#include <optional>
#include <string>

#include "base/SysUtils.h"

// The file has no programs list that can be read safely.
class EXScreenSaverFile : public Exception {
  using Exception::Exception;
};

// What adding an entry changed, to be undone exactly.
struct TProgramsEdit {
  std::string Line;  // the line added
  // The line before it as it was and as it is now (the same when untouched).
  std::string PreviousWas;
  std::string PreviousNow;
  // The "mode:" and "selected:" lines as they were and as they are now
  // (nothing: no such line).
  std::optional<std::string> ModeWas, ModeNow, SelectedWas, SelectedNow;
};

// The entry that runs command, as the list holds it: "Name"  command.
std::string ProgramEntryLine(const std::string& name, const std::string& command);

// text with line added as the last entry of the programs list, and with
// select, made the one entry shown ("one" mode). Throws EXScreenSaverFile.
std::string AddProgram(const std::string& text, const std::string& line, bool select,
                       TProgramsEdit& edit);

// text without what edit added (found by its line, or else by command),
// every other line as it is; text itself when nothing of it is left.
std::string RemoveProgram(const std::string& text, const TProgramsEdit& edit,
                          const std::string& command);
