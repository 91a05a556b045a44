// The saver's window backend, on Xlib: the classes the shared units use.
#pragma once

#include "x11/Controls.h"
#include "x11/ExtCtrls.h"
#include "x11/Forms.h"
