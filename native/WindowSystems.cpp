/*
 * Chooses the window system by walking a table in order and opening the first entry that serves
 * the place, and words the failure when none opens. Both walks share Asked and Tried, so the
 * message names the same candidates the opening went through. The environment variable is read
 * anew on each call.
 */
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

// An unset variable reads as empty, since a std::string cannot be built from a null pointer.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The system LUMORA_WINDOW_SYSTEM names (any case), or nullptr for the usual choice.
const TWindowSystemEntry* Asked(TWindowSystemTable systems) {
  const std::string asked = LowerCase(Variable("LUMORA_WINDOW_SYSTEM"));
  for (const TWindowSystemEntry* system : systems) {
    // Only the asked name is lowered, so a table's Name has to be in lower case to match. An
    // unknown name matches no entry and leaves the usual choice.
    if (asked == system->Name) {
      return system;
    }
  }
  return nullptr;
}

bool Tried(const TWindowSystemEntry& system, const TShowPlace& place,
           const TWindowSystemEntry* asked) {
  // Asking for a system narrows the walk but does not override Serves: an asked system that cannot
  // serve the place is passed over as well.
  return (asked == nullptr || asked == &system) && system.Serves(place);
}

}  // namespace

std::unique_ptr<TWindowSystem> OpenWindowSystem(const TShowPlace& place) {
  return OpenWindowSystem(place, WindowSystems);
}

std::string WindowSystemsTried(const TShowPlace& place) {
  return WindowSystemsTried(place, WindowSystems);
}

std::unique_ptr<TWindowSystem> OpenWindowSystem(const TShowPlace& place,
                                                TWindowSystemTable systems) {
  const TWindowSystemEntry* asked = Asked(systems);
  for (const TWindowSystemEntry* system : systems) {
    if (Tried(*system, place, asked)) {
      if (auto opened = system->Open(place)) {
        return opened;
      }
    }
  }
  return nullptr;
}

std::string WindowSystemsTried(const TShowPlace& place, TWindowSystemTable systems) {
  const TWindowSystemEntry* asked = Asked(systems);
  std::string tried;
  std::string hostSystems;
  for (const TWindowSystemEntry* system : systems) {
    if (Tried(*system, place, asked)) {
      tried += (tried.empty() ? "" : ", ") + system->NotFound();
    }
    // Collected from the whole table, whatever was asked for, so the message can say which kinds
    // of window a host may offer.
    if (system->Serves(TShowPlace{TShowPlace::TKind::HostWindow, 0})) {
      hostSystems += (hostSystems.empty() ? "" : " or ") + std::string(system->Title);
    }
  }
  // For a hosted place the note on host windows takes precedence, even when the variable named a
  // system.
  if (place.Hosted()) {
    tried += " (a host's window is an " + hostSystems + " window)";
  } else if (asked != nullptr) {
    tried += " (LUMORA_WINDOW_SYSTEM=" + Variable("LUMORA_WINDOW_SYSTEM") + ")";
  }
  return tried;
}
