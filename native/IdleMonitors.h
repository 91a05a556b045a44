// How the saver that watches for idle itself learns the session's idle time.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "toolkit/IdleMonitor.h"

using TIdleMonitorTable = std::span<const TIdleMonitorEntry* const>;

// The first way of the table that serves this session and opens; nullptr
// when there is none.
std::unique_ptr<TIdleMonitor> OpenIdleMonitor();
std::unique_ptr<TIdleMonitor> OpenIdleMonitor(TIdleMonitorTable monitors);
// The title of the way OpenIdleMonitor would take; empty when there is none.
std::string IdleMonitorTitle();
std::string IdleMonitorTitle(TIdleMonitorTable monitors);
// What was tried when OpenIdleMonitor found none, in words for the user.
std::string IdleMonitorsTried();
std::string IdleMonitorsTried(TIdleMonitorTable monitors);
