#include "x11/ExtCtrls.h"

#include <algorithm>

#include "x11/Forms.h"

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
  const TRect r = WindowRect();
  for (int y = area.Top; y < area.Bottom; ++y) {
    std::uint32_t* row = pixels.MutableRow(y);
    for (int x = area.Left; x < area.Right; ++x) {
      const bool topLeft = x == r.Left || y == r.Top;
      const bool bottomRight = x == r.Right - 1 || y == r.Bottom - 1;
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
    Application->AddTimer(this);
  }
  Restart();
}

TTimer::~TTimer() {
  if (Application != nullptr) {
    Application->RemoveTimer(this);
  }
}

void TTimer::Fire() {
  // A timer whose handler is still running (a box opened inside the tick) is
  // not fired again until it returns.
  if (!OnTimer || firing_) {
    return;
  }
  firing_ = true;
  GuardedLater(OnTimer);
  firing_ = false;
}

void TTimer::TickIfDue(Clock::time_point now) {
  if (!Running() || now < due_ || firing_) {
    return;
  }
  // The next tick a full period after this one was due; a late loop does not
  // make up for lost ticks in a burst.
  due_ += std::chrono::milliseconds(interval_);
  if (due_ <= now) {
    due_ = now + std::chrono::milliseconds(interval_);
  }
  Fire();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) {
    return;
  }
  enabled_ = enabled;
  Restart();
}

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) {
    return;
  }
  interval_ = milliseconds;
  Restart();
}

void TTimer::Restart() {
  due_ = Clock::now() + std::chrono::milliseconds(std::max(interval_, 0));
}
