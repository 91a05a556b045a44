// Which window system the saver shows on.
#pragma once

#include <memory>
#include <string>

#include "core/WindowSystem.h"
#include "x11/X11System.h"

// Not hosted: the Wayland compositor named by WAYLAND_DISPLAY where one runs,
// else the X server named by DISPLAY (LUMORA_WINDOW_SYSTEM=x11 or wayland asks
// for one of them only). Hosted: always X11, where the host's window is.
// nullptr when there is none.
std::unique_ptr<TWindowSystem> OpenWindowSystem(const TX11Host& host);
// What was tried when OpenWindowSystem found none, in words for the user.
std::string WindowSystemsTried(const TX11Host& host);
