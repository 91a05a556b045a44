// The saver's window system on a Wayland desktop.
#pragma once

#include <memory>

#include "toolkit/WindowSystem.h"

// nullptr when there is no Wayland session (WAYLAND_DISPLAY unset or empty),
// no libwayland-client, no compositor to connect to, or the compositor lacks
// wl_compositor, wl_shm, or both the layer shell and xdg-shell: the saver then
// runs on X11.
std::unique_ptr<TWindowSystem> OpenWaylandSystem();

// Its row of the saver's window systems: it serves the saver's own windows
// only (a host's window is an X11 window).
extern const TWindowSystemEntry WaylandWindowSystem;
