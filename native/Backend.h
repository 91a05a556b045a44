// The saver's window backend, on X11 or Wayland: the classes the shared units use.
#pragma once

#include "native/Controls.h"
#include "native/ExtCtrls.h"
#include "native/Forms.h"
