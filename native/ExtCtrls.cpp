/*
 * Paints a panel's fill and bevel, and ties each timer to the control that owns it and to the
 * application's loop. A timer registers when made and leaves the loop when destroyed, usually by
 * its owner going.
 */
#include "native/ExtCtrls.h"

#include <algorithm>

#include "native/Application.h"

TPanel::TPanel(TControl* parent) : TControl(parent) {}

void TPanel::PaintSelf(TPixelImage& pixels, const TRect& area) {
  TControl::PaintSelf(pixels, area);
  if (BevelOuter == TBevelCut::bvNone) {
    return;
  }
  // A one-pixel bevel: light on the top and left edges, dark on the others (or the reverse).
  const bool raised = BevelOuter == TBevelCut::bvRaised;
  const std::uint32_t light = PixelOf(clWhite);
  const std::uint32_t dark = PixelOf(clGray);
  // The edges come from the whole panel, not from area, so a partial repaint draws no bevel line
  // across its middle.
  const TRect r = WindowRect();
  for (int y = area.Top; y < area.Bottom; ++y) {
    std::uint32_t* row = pixels.MutableRow(y);
    for (int x = area.Left; x < area.Right; ++x) {
      const bool topLeft = x == r.Left || y == r.Top;
      const bool bottomRight = x == r.Right - 1 || y == r.Bottom - 1;
      // Tested first, so the top right and bottom left corners take the colour of the bottom and
      // right edges.
      if (bottomRight) {
        row[x] = raised ? dark : light;
      } else if (topLeft) {
        row[x] = raised ? light : dark;
      }
    }
  }
}

TTimer::TTimer(TControl* owner) {
  if (owner != nullptr) {
    owner->Own(this);
  }
  if (Application != nullptr) {
    Application->Timers().Add(this);
  }
  Restart();
}

TTimer::~TTimer() {
  if (Application != nullptr) {
    Application->Timers().Remove(this);
  }
}
