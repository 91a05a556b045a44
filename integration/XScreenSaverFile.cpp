#include "integration/XScreenSaverFile.h"

#include <cstddef>
#include <vector>

namespace {

// The file's lines; joined again with '\n' they give the text back exactly
// (a last empty line stands for the final newline).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += (i == 0 ? "" : "\n") + lines[i];
  }
  return text;
}

std::string TrimmedLeft(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : line.substr(first);
}

bool IsSetting(const std::string& line, const std::string& name) {
  return TrimmedLeft(line).starts_with(name + ":");
}

// An odd number of backslashes at the end: the value goes on on the next line
// (an even number is escaped backslashes).
bool Continues(const std::string& line) {
  std::size_t count = 0;
  for (auto c = line.rbegin(); c != line.rend() && *c == '\\'; ++c) {
    ++count;
  }
  return count % 2 == 1;
}

// The list's text on one line: the key and a continuation taken off.
std::string ListPart(const std::string& line, bool first) {
  std::string part = first ? TrimmedLeft(line).substr(std::string("programs:").size()) : line;
  if (Continues(part)) {
    part.pop_back();
  }
  return part;
}

// The entries the text holds: parts between "\n" escapes with more than blanks.
int EntriesIn(const std::string& listText) {
  int entries = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = listText.find("\\n", start);
    const std::string entry = listText.substr(start, end == std::string::npos ? end : end - start);
    if (entry.find_first_not_of(" \t") != std::string::npos) {
      ++entries;
    }
    if (end == std::string::npos) {
      return entries;
    }
    start = end + 2;
  }
}

struct TProgramsList {
  std::size_t First = 0;  // the "programs:" line
  std::size_t Last = 0;   // its last line (the first one that does not go on)
};

TProgramsList FindPrograms(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsSetting(lines[i], "programs")) {
      continue;
    }
    std::size_t last = i;
    while (Continues(lines[last])) {
      if (++last == lines.size()) {
        throw EXScreenSaverFile("its programs list does not end");
      }
    }
    return {i, last};
  }
  // Without the list the daemon shows its own; a list of ours alone would
  // hide every one of them.
  throw EXScreenSaverFile("it holds no programs list");
}

std::optional<std::size_t> FindSetting(const std::vector<std::string>& lines,
                                       const std::string& name) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (IsSetting(lines[i], name)) {
      return i;
    }
  }
  return std::nullopt;
}

// Puts line (name's setting, laid out as the daemon writes it) in place of
// name's line, or adds it before the end of the file; what was there goes to
// was, what is there now to now.
void SetSetting(std::vector<std::string>& lines, const std::string& name, const std::string& line,
                std::optional<std::string>& was, std::optional<std::string>& now) {
  now = line;
  if (const auto at = FindSetting(lines, name)) {
    was = lines[*at];
    lines[*at] = *now;
  } else {
    was.reset();
    // Before the final newline's empty line, so the file still ends with one.
    const bool endsWithNewline = lines.size() > 1 && lines.back().empty();
    lines.insert(endsWithNewline ? lines.end() - 1 : lines.end(), *now);
  }
}

// Gives name's line back as it was, if it is still what the edit made it.
void RestoreSetting(std::vector<std::string>& lines, const std::string& name,
                    const std::optional<std::string>& was, const std::optional<std::string>& now) {
  const auto at = FindSetting(lines, name);
  if (!now || !at || lines[*at] != *now) {
    return;
  }
  if (was) {
    lines[*at] = *was;
  } else {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
  }
}

}  // namespace

std::string ProgramEntryLine(const std::string& name, const std::string& command) {
  return "  \"" + name + "\"  " + command + "\t\\n";
}

std::string AddProgram(const std::string& text, const std::string& line, bool select,
                       TProgramsEdit& edit) {
  std::vector<std::string> lines = Lines(text);
  const TProgramsList list = FindPrograms(lines);
  edit = TProgramsEdit{};
  std::string before;  // the list's text before the new entry
  for (std::size_t i = list.First; i < list.Last; ++i) {
    before += ListPart(lines[i], i == list.First);
  }
  const std::string lastPart = ListPart(lines[list.Last], list.Last == list.First);
  std::size_t at = 0;
  if (list.Last != list.First && EntriesIn(lastPart) == 0) {
    // The list ends in a line of its own: the entry goes before it, going on.
    at = list.Last;
    edit.Line = line + "\\";
  } else {
    // The last line holds an entry: it goes on to the new one, which ends the list.
    edit.PreviousWas = lines[list.Last];
    std::string trimmed = lastPart;
    trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
    lines[list.Last] += trimmed.empty() || trimmed.ends_with("\\n") ? "\\" : " \\n\\";
    edit.PreviousNow = lines[list.Last];
    before += lastPart;
    at = list.Last + 1;
    edit.Line = line;
  }
  const int index = EntriesIn(before);
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), edit.Line);
  if (select) {
    SetSetting(lines, "mode", "mode:\t\tone", edit.ModeWas, edit.ModeNow);
    SetSetting(lines, "selected", "selected:\t" + std::to_string(index), edit.SelectedWas,
               edit.SelectedNow);
  }
  return Joined(lines);
}

std::string RemoveProgram(const std::string& text, const TProgramsEdit& edit,
                          const std::string& command) {
  std::vector<std::string> lines = Lines(text);
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < lines.size() && !found; ++i) {
    if (lines[i] == edit.Line) {
      found = i;
    }
  }
  for (std::size_t i = 0; i < lines.size() && !found && !command.empty(); ++i) {
    if (lines[i].find(command) != std::string::npos) {
      found = i;
    }
  }
  if (found) {
    if (*found > 0 && !edit.PreviousNow.empty() && lines[*found - 1] == edit.PreviousNow) {
      lines[*found - 1] = edit.PreviousWas;
    } else if (*found > 0 && !Continues(lines[*found]) && Continues(lines[*found - 1])) {
      lines[*found - 1].pop_back();  // the list now ends a line earlier
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*found));
  }
  RestoreSetting(lines, "mode", edit.ModeWas, edit.ModeNow);
  RestoreSetting(lines, "selected", edit.SelectedWas, edit.SelectedNow);
  return Joined(lines);
}
