// The window classes the shared units are written against: TControl,
// TGraphicControl, TPanel, TTimer, TForm and TApplication. The build picks the
// backend, and this is the one place that choice is made: Qt 6 for the
// builder, Xlib for the saver (LUMORA_BACKEND_X11, set by the saver's build).
// platform/Conformance.h states what both must offer alike.
#pragma once

#ifdef LUMORA_BACKEND_X11
#include "x11/Backend.h"
#else
#include "qt/Backend.h"
#endif
