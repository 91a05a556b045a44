#include "native/WindowSystems.h"

#include <cstdlib>
#include <string>

namespace {

std::string Asked() {
  const char* asked = std::getenv("LUMORA_WINDOW_SYSTEM");
  return asked != nullptr ? asked : "";
}

}  // namespace

std::unique_ptr<TWindowSystem> OpenWindowSystem(const TX11Host& host) {
  const std::string asked = Asked();
  return asked == "wayland" ? nullptr : OpenX11System(host);
}
