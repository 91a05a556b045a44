/*
 * Finds the session's source of idle time by walking a table in order until an entry both serves
 * the session and opens. The calls without arguments pass the built-in table to the ones that take
 * a table. Nothing is kept between calls, so a later walk asks the entries anew.
 */
#include "native/IdleMonitors.h"

#include "gnome/IdleMonitor.h"
#include "wayland/IdleMonitor.h"
#include "x11/IdleMonitor.h"

namespace {

// The first that serves the session and opens is it: GNOME's service first,
// as it knows the session manager's inhibitors, on Wayland and X11 alike.
const TIdleMonitorEntry* const IdleMonitors[] = {&GnomeIdleMonitor, &WaylandIdleMonitor,
                                                 &X11IdleMonitor};

}  // namespace

std::unique_ptr<TIdleMonitor> OpenIdleMonitor() {
  return OpenIdleMonitor(IdleMonitors);
}

std::string IdleMonitorTitle() {
  return IdleMonitorTitle(IdleMonitors);
}

std::string IdleMonitorsTried() {
  return IdleMonitorsTried(IdleMonitors);
}

std::unique_ptr<TIdleMonitor> OpenIdleMonitor(TIdleMonitorTable monitors) {
  for (const TIdleMonitorEntry* monitor : monitors) {
    if (monitor->Serves()) {
      if (auto opened = monitor->Open()) {
        return opened;
      }
    }
  }
  return nullptr;
}

std::string IdleMonitorTitle(TIdleMonitorTable monitors) {
  for (const TIdleMonitorEntry* monitor : monitors) {
    // Opens the monitor only to learn that it can; the temporary is destroyed within this
    // condition.
    if (monitor->Serves() && monitor->Open() != nullptr) {
      return monitor->Title;
    }
  }
  return "";
}

std::string IdleMonitorsTried(TIdleMonitorTable monitors) {
  std::string tried;
  for (const TIdleMonitorEntry* monitor : monitors) {
    // Serving entries are not opened here, so the wording fits only after OpenIdleMonitor has
    // returned nullptr.
    tried += (tried.empty() ? "" : "; ") + std::string(monitor->Title) +
             (monitor->Serves() ? ": not there" : ": not for this session");
  }
  return tried;
}
