#include "native/WindowSystems.h"

#include <cstdlib>
#include <string>

#include "base/SysUtils.h"
#include "wayland/WaylandSystem.h"
#include "x11/X11System.h"

namespace {

// In the order they are tried: a compositor serves better than its XWayland,
// which cannot take the keyboard from it.
const TWindowSystemEntry* const WindowSystems[] = {&WaylandWindowSystem, &X11WindowSystem};

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The system LUMORA_WINDOW_SYSTEM names (any case), or nullptr for the usual choice.
const TWindowSystemEntry* Asked() {
  const std::string asked = LowerCase(Variable("LUMORA_WINDOW_SYSTEM"));
  for (const TWindowSystemEntry* system : WindowSystems) {
    if (asked == system->Name) {
      return system;
    }
  }
  return nullptr;
}

bool Tried(const TWindowSystemEntry& system, const TShowPlace& place) {
  const TWindowSystemEntry* asked = Asked();
  return (asked == nullptr || asked == &system) && system.Serves(place);
}

}  // namespace

std::unique_ptr<TWindowSystem> OpenWindowSystem(const TShowPlace& place) {
  for (const TWindowSystemEntry* system : WindowSystems) {
    if (Tried(*system, place)) {
      if (auto opened = system->Open(place)) {
        return opened;
      }
    }
  }
  return nullptr;
}

std::string WindowSystemsTried(const TShowPlace& place) {
  std::string tried;
  std::string hostSystems;
  for (const TWindowSystemEntry* system : WindowSystems) {
    if (Tried(*system, place)) {
      tried += (tried.empty() ? "" : ", ") + system->NotFound();
    }
    if (system->Serves(TShowPlace{TShowPlace::TKind::HostWindow, 0})) {
      hostSystems += (hostSystems.empty() ? "" : " or ") + std::string(system->Title);
    }
  }
  if (place.Hosted()) {
    tried += " (a host's window is an " + hostSystems + " window)";
  } else if (Asked() != nullptr) {
    tried += " (LUMORA_WINDOW_SYSTEM=" + Variable("LUMORA_WINDOW_SYSTEM") + ")";
  }
  return tried;
}
