#include "native/WindowSystems.h"

#include <cstdlib>
#include <string>

#include "wayland/WaylandSystem.h"

namespace {

std::string Asked() {
  const char* asked = std::getenv("LUMORA_WINDOW_SYSTEM");
  return asked != nullptr ? asked : "";
}

}  // namespace

std::unique_ptr<TWindowSystem> OpenWindowSystem(const TX11Host& host) {
  const std::string asked = Asked();
  if (host.Kind == TX11Host::TKind::None && asked != "x11") {
    if (auto wayland = OpenWaylandSystem()) {
      return wayland;
    }
  }
  return asked == "wayland" ? nullptr : OpenX11System(host);
}
