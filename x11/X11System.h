// The X server as the saver's window system: its windows, its event stream,
// the screen's size and the saver's message box.
#pragma once

#include <memory>

#include "toolkit/WindowSystem.h"

// The server named by $DISPLAY, showing at place (its root window, or a
// host's window, is taken over), or nullptr when there is none.
std::unique_ptr<TWindowSystem> OpenX11System(const TShowPlace& place);

// Its row of the saver's window systems: it serves every place.
extern const TWindowSystemEntry X11WindowSystem;
