// A link of a plain name to a saver file, in Lumora's configuration folder:
// what XScreenSaver's list and the login entry name the saver by, so that no
// program reading them has to quote or unescape the saver's own path.
#pragma once

#include <string>

#include "integration/Session.h"

// The link's path: a hash of the saver's path, then its file name with
// every character but letters, digits, '.', '-' and '_' made '_'.
std::string SaverLink(const TSessionFacts& session, const std::string& saver);
// Makes the link (again). Raises EInOutError.
void MakeSaverLink(const TSessionFacts& session, const std::string& saver);
// The link gone, and its folder when nothing else is in it.
void RemoveSaverLink(const TSessionFacts& session, const std::string& saver);
