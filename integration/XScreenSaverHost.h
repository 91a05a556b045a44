// XScreenSaver as the idle host, on disk: its settings file, read but never
// through a link and saved with the file as it was beside it, and how its
// programs list names a saver.
#pragma once

#include <optional>
#include <string>

#include "integration/Session.h"

std::string XScreenSaverSettingsPath(const TSessionFacts& session);
// Whether there is a settings file (or a link in its place).
bool XScreenSaverSettingsExist(const TSessionFacts& session);
// A link may lead anywhere: Lumora changes no file it leads to.
bool XScreenSaverSettingsAreLink(const TSessionFacts& session);
// The settings; nothing when there is no file, or a link in its place.
// Raises EInOutError.
std::optional<std::string> ReadXScreenSaverSettings(const TSessionFacts& session);
// Saves the settings now, with the file as it was beside it (nothing when
// they are unchanged). Raises EInOutError.
void SaveXScreenSaverSettings(const TSessionFacts& session, const std::string& was,
                              const std::string& now);

// The command XScreenSaver's list runs the saver by.
std::string ListedCommand(const TSessionFacts& session, const std::string& saver);
// The name XScreenSaver lists the saver under: the file's name without its
// extension, without what would end the quotes.
std::string ListedName(const std::string& saver);
// Makes the link that names the saver in XScreenSaver's list, if it needs
// one. Raises Exception when no such link can be named there.
void MakeListLink(const TSessionFacts& session, const std::string& saver);
// The link that named the saver in XScreenSaver's list, gone.
void RemoveListLink(const TSessionFacts& session, const std::string& saver);
