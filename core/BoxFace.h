// TEMP stand-in until the real box face lands: plain panels without text.
#pragma once

#include <cstdint>

#include "core/Dialogs.h"
#include "core/Types.h"

// Lays out and paints a plain message box whose measures are all multiplied by scale. OkButton
// gives one rectangle, relative to the box's top left corner, to both HitsOk and Draw, so the area
// that takes a click is the area painted as the button.
class TBoxFace {
 public:
  TBoxFace(const TMessageBoxRequest&, int scale) : scale_(scale) {}
  TPoint Size() const { return {360 * scale_, 140 * scale_}; }
  TRect OkButton() const {
    // At scale 1 the button starts at (140, 98) and ends before (220, 124), centred with 16 pixels
    // left below it.
    return Bounds((Size().X - 80 * scale_) / 2, Size().Y - 42 * scale_, 80 * scale_, 26 * scale_);
  }
  bool HitsOk(TPoint inBox) const {
    const TRect ok = OkButton();
    return inBox.X >= ok.Left && inBox.X < ok.Right && inBox.Y >= ok.Top && inBox.Y < ok.Bottom;
  }
  // pixels[0] lies at origin, in the coordinates of target and clip; stride in pixels.
  void Draw(std::uint32_t* pixels, int stride, const TRect& target, TPoint origin,
            const TRect& clip) const {
    const TRect ok = OkButton();
    // Only pixels inside both target and clip are written, so the buffer has to cover just that
    // overlap.
    const TRect area = Intersection(target, clip);
    for (int y = area.Top; y < area.Bottom; ++y) {
      std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y - origin.Y) * stride;
      for (int x = area.Left; x < area.Right; ++x) {
        const int bx = x - target.Left;
        const int by = y - target.Top;
        std::uint32_t colour = 0xFFE0E0E0u;
        if (by < 20 * scale_) {
          colour = 0xFF203050u;
        } else if (bx >= ok.Left && bx < ok.Right && by >= ok.Top && by < ok.Bottom) {
          const bool edge =
              bx == ok.Left || bx == ok.Right - 1 || by == ok.Top || by == ok.Bottom - 1;
          colour = edge ? 0xFF303030u : 0xFFF8F8F8u;
        }
        row[x - origin.X] = colour;
      }
    }
  }

 private:
  int scale_;
};
