// The saver file's own --install and --uninstall: it makes itself the
// desktop's screen saver, or stops being it, with no window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "integration/SaverUse.h"

// What the command line asks: nothing of this, a usage error, or a request.
struct TInstallRequest {
  enum class TKind { None, Install, Uninstall, Usage } Kind = TKind::None;
  TUseOptions Options;
  std::string Problem;  // for Usage: what is wrong
};

TInstallRequest ReadInstallRequest(const std::vector<std::string>& arguments);

// Carries the request out for the saver file at saverPath and says how it
// went; returns the exit status: 0 done, 1 nothing to register with or
// undo (and why), 2 a usage error.
int RunInstallRequest(const TInstallRequest& request, const std::string& saverPath,
                      const TSessionFacts& session);
