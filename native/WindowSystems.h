// Which window system the saver shows on.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "toolkit/WindowSystem.h"

// The first system of the table (Wayland, then X11) that serves place and
// opens: not hosted, the Wayland compositor named by WAYLAND_DISPLAY where one
// runs, else the X server named by DISPLAY; hosted, X11, where the host's
// window is. LUMORA_WINDOW_SYSTEM=x11 or wayland asks for that one only.
// nullptr when there is none.
std::unique_ptr<TWindowSystem> OpenWindowSystem(const TShowPlace& place);
// What was tried when OpenWindowSystem found none, in words for the user.
std::string WindowSystemsTried(const TShowPlace& place);

// The same over a table of one's own, tried in its order (tests hand in doubles).
using TWindowSystemTable = std::span<const TWindowSystemEntry* const>;
std::unique_ptr<TWindowSystem> OpenWindowSystem(const TShowPlace& place,
                                                TWindowSystemTable systems);
std::string WindowSystemsTried(const TShowPlace& place, TWindowSystemTable systems);
