// The saver's window system on a Wayland desktop.
#pragma once

#include <memory>

#include "core/WindowSystem.h"

// nullptr when there is no Wayland session (WAYLAND_DISPLAY unset or empty),
// no libwayland-client, no compositor to connect to, or the compositor lacks
// wl_compositor, wl_shm, or both the layer shell and xdg-shell: the saver then
// runs on X11.
std::unique_ptr<TWindowSystem> OpenWaylandSystem();
