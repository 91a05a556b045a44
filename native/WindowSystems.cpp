#include "native/WindowSystems.h"

#include <cstdlib>
#include <string>

#include "core/SysUtils.h"
#include "wayland/WaylandSystem.h"

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// LUMORA_WINDOW_SYSTEM in lower case: "x11", "wayland", or anything else for
// the usual choice.
std::string Asked() {
  return LowerCase(Variable("LUMORA_WINDOW_SYSTEM"));
}

bool WaylandTried(const TX11Host& host) {
  return host.Kind == TX11Host::TKind::None && Asked() != "x11";
}

}  // namespace

std::unique_ptr<TWindowSystem> OpenWindowSystem(const TX11Host& host) {
  const std::string asked = Asked();
  if (WaylandTried(host)) {
    if (auto wayland = OpenWaylandSystem()) {
      return wayland;
    }
  }
  return asked == "wayland" ? nullptr : OpenX11System(host);
}

std::string WindowSystemsTried(const TX11Host& host) {
  std::string tried;
  if (WaylandTried(host)) {
    tried = "no Wayland compositor at WAYLAND_DISPLAY=" + Variable("WAYLAND_DISPLAY");
  }
  if (Asked() != "wayland") {
    tried += (tried.empty() ? "no X server at DISPLAY=" : ", no X server at DISPLAY=") +
             Variable("DISPLAY");
  }
  if (host.Kind != TX11Host::TKind::None) {
    tried += " (a host's window is an X11 window)";
  } else if (Asked() == "x11" || Asked() == "wayland") {
    tried += " (LUMORA_WINDOW_SYSTEM=" + Variable("LUMORA_WINDOW_SYSTEM") + ")";
  }
  return tried;
}
