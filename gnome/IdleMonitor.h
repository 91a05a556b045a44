// GNOME's idle time, from its compositor's idle monitor on the session bus
// (org.gnome.Mutter.IdleMonitor), held off while the session manager says
// idle is inhibited (a video that plays).
#pragma once

#include "toolkit/IdleMonitor.h"

// Its row of the saver's idle monitors: where the session bus has the
// service, GNOME on Wayland and on X11 alike.
extern const TIdleMonitorEntry GnomeIdleMonitor;
