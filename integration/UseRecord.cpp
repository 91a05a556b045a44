/*
 * Turns the list of registrations into text and back, and keeps that text in one file below the
 * user's configuration folder. Writing replaces the whole list, so a caller changing one record
 * reads them all, edits the list and writes it back. One table of keys and member pointers drives
 * both directions, which keeps the reader and writer in step.
 */
#include "integration/UseRecord.h"

#include <unistd.h>

#include <optional>
#include <span>

#include "base/Classes.h"
#include "base/SysUtils.h"

namespace {

std::string RecordPath(const TSessionFacts& session) {
  return LumoraConfigFolder(session) + "/screen-saver-use";
}

// One record per line and key=value, so a value's line breaks are escaped.
std::string Escaped(const std::string& value) {
  std::string out;
  for (const char c : value) {
    out += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
  }
  return out;
}

std::string Unescaped(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept.
    if (value[i] == '\\' && i + 1 < value.size()) {
      out += value[++i] == 'n' ? '\n' : value[i];
    } else {
      out += value[i];
    }
  }
  return out;
}

// The record's keys for what an XScreenSaver edit holds: a line, or a line
// that may be absent.
struct TEditField {
  // Exactly one of the two member pointers is set in each row; the other is null.
  const char* Key;
  std::string TProgramsEdit::*Line;
  std::optional<std::string> TProgramsEdit::*MaybeLine;
};
constexpr TEditField EditFields[] = {
    {"line", &TProgramsEdit::Line, nullptr},
    {"previous-was", &TProgramsEdit::PreviousWas, nullptr},
    {"previous-now", &TProgramsEdit::PreviousNow, nullptr},
    {"mode-was", nullptr, &TProgramsEdit::ModeWas},
    {"mode-now", nullptr, &TProgramsEdit::ModeNow},
    {"selected-was", nullptr, &TProgramsEdit::SelectedWas},
    {"selected-now", nullptr, &TProgramsEdit::SelectedNow},
};

// Takes one key's value into the record it belongs to.
void Take(TUseRecord& record, const std::string& key, const std::string& value) {
  if (key == "host") {
    record.Host = HostOfProgram(value);
  }
  // A key found in no row is ignored.
  for (const TEditField& field : EditFields) {
    if (key != field.Key) {
      continue;
    }
    if (field.Line != nullptr) {
      record.Edit.*field.Line = value;
    } else {
      record.Edit.*field.MaybeLine = value;
    }
  }
}

std::vector<TUseRecord> Parsed(const std::string& text) {
  std::vector<TUseRecord> records;
  for (const std::string& line : SplitString(text, '\n')) {
    // The first '=' splits the line, so a value may itself contain '='.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      continue;
    }
    const std::string key = line.substr(0, equals);
    const std::string value = Unescaped(line.substr(equals + 1));
    // A saver line opens a new record and the lines after it fill that one, so Text must write
    // this key first.
    if (key == "saver") {
      records.push_back(TUseRecord{value, TIdleHost::None, {}});
    } else if (!records.empty()) {
      Take(records.back(), key, value);
    }
  }
  return records;
}

std::string Text(const std::vector<TUseRecord>& records) {
  std::string text;
  const auto add = [&text](const std::string& key, const std::optional<std::string>& value) {
    // An absent line is left out altogether, while an empty one is written as "key=", so the two
    // stay distinct when read back.
    if (value) {
      text += key + "=" + Escaped(*value) + "\n";
    }
  };
  for (const TUseRecord& r : records) {
    add("saver", r.Saver);
    add("host", HostProgram(r.Host));
    for (const TEditField& field :
         r.Host == TIdleHost::XScreenSaver ? EditFields : std::span<const TEditField>()) {
      add(field.Key, field.Line != nullptr ? std::optional<std::string>(r.Edit.*field.Line)
                                           : r.Edit.*field.MaybeLine);
    }
  }
  return text;
}

}  // namespace

std::vector<TUseRecord> ReadUseRecords(const TSessionFacts& session) {
  const auto text = ReadFileText(RecordPath(session));
  return text ? Parsed(*text) : std::vector<TUseRecord>();
}

void WriteUseRecords(const TSessionFacts& session, const std::vector<TUseRecord>& records) {
  if (records.empty()) {
    // The file goes first, since rmdir fails on a folder that still holds it.
    unlink(RecordPath(session).c_str());
    rmdir(LumoraConfigFolder(session).c_str());  // only when nothing else is in it
    return;
  }
  CreateDirWithParents(LumoraConfigFolder(session));
  ReplaceFileText(RecordPath(session), Text(records));
}
