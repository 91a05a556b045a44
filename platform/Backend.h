// The window classes the shared units are written against: TControl,
// TGraphicControl, TPanel, TTimer, TForm and TApplication. The build picks the
// backend, and this is the one place that choice is made: Qt 6 for the
// builder, the saver's own window classes over X11 or Wayland (LUMORA_BACKEND_NATIVE,
// set by the saver's build).
// platform/Conformance.h states what both must offer alike.
#pragma once

#ifdef LUMORA_BACKEND_NATIVE
#include "native/Backend.h"
#else
#include "qt/Backend.h"
#endif
