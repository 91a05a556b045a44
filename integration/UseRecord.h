// The record of what was added to make each saver the screen saver
// (screen-saver-use in Lumora's configuration folder), so that exactly that
// can be taken out again.
#pragma once

#include <string>
#include <vector>

#include "integration/IdleTools.h"
#include "integration/Session.h"
#include "integration/XScreenSaverFile.h"

// One saver's registration: where, and what to take out again.
struct TUseRecord {
  std::string Saver;
  TIdleHost Host = TIdleHost::None;
  TProgramsEdit Edit;  // XScreenSaver's
};

// The records; none before the first is written. Raises EInOutError.
std::vector<TUseRecord> ReadUseRecords(const TSessionFacts& session);
// Makes records the whole record; with none left, the record goes, and its
// folder with it when nothing else is in it. Raises EInOutError.
void WriteUseRecords(const TSessionFacts& session, const std::vector<TUseRecord>& records);
