// X11's idle time, from the X server's screen-saver extension (MIT-SCREEN-SAVER).
#pragma once

#include "toolkit/IdleMonitor.h"

// Its row of the saver's idle monitors: on an X11 session, through libXss,
// loaded at run time so that a saver file starts where it is missing.
extern const TIdleMonitorEntry X11IdleMonitor;
