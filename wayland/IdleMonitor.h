// A Wayland session's idle time, as the compositor tells it: through the
// standard ext-idle-notify where it is offered, else KDE's idle protocol
// (sway 1.7, KDE Plasma). The compositor's idle inhibitors (a video that
// plays) hold it off.
#pragma once

#include "toolkit/IdleMonitor.h"

// Its row of the saver's idle monitors: on a Wayland session.
extern const TIdleMonitorEntry WaylandIdleMonitor;
