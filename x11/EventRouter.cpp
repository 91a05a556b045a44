/*
 * Keeps a list of window and handler pairs and gives each event to the first pair whose window
 * matches, while the last window on the modal stack alone receives keys and mouse events.
 */
#include "x11/EventRouter.h"

#include <X11/Xlib.h>

void TEventRouter::ListenTo(unsigned long window, Handler handler) {
  listeners_.emplace_back(window, std::move(handler));
}

void TEventRouter::StopListening(unsigned long window) {
  std::erase_if(listeners_, [window](const auto& l) { return l.first == window; });
}

bool TEventRouter::InputBlocked(unsigned long window) const {
  return !modalWindows_.empty() && modalWindows_.back() != window;
}

void TEventRouter::Dispatch(const XEvent& event) const {
  const unsigned long window = event.xany.window;
  const bool input = event.type == KeyPress || event.type == KeyRelease ||
                     event.type == ButtonPress || event.type == ButtonRelease ||
                     event.type == MotionNotify;
  // Only input is held back: Expose, ConfigureNotify and the like still reach windows behind an
  // open box.
  if (input && InputBlocked(window)) {
    return;
  }
  for (const auto& [id, handler] : listeners_) {
    if (id == window) {
      const Handler copy = handler;  // the handler may stop listening
      copy(event);
      return;
    }
  }
}
