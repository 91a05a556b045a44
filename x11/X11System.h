// The X server as the saver's window system: its windows, its event stream,
// the screen's size and the saver's message box.
#pragma once

#include <memory>

#include "core/WindowSystem.h"

// Where the show goes on X11: a window of its own, or a host's window (a
// screen-saver host such as XScreenSaver, or the root window), whose size it
// takes; it takes no input there and ends in order when that window goes.
struct TX11Host {
  enum class TKind { None, Window, Root };
  TKind Kind = TKind::None;
  unsigned long Window = 0;  // for TKind::Window
};

// The server named by $DISPLAY, or nullptr when there is none.
std::unique_ptr<TWindowSystem> OpenX11System(const TX11Host& host);
