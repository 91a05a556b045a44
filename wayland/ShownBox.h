// The message box while it shows: drawn over the show on the saver's own
// surfaces, at its place in the desktop.
#pragma once

#include "toolkit/BoxFace.h"

struct TShownBox {
  TBoxFace Face;
  TRect Place;  // desktop coordinates
};
