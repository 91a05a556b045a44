/*
 * Gathers the changed parts of a window into one rectangle and repaints them at the pace frames_
 * sets. Invalidate widens dirty_, PaintIfDue decides whether the frame may be painted yet, and
 * PaintNow lets events_ draw into pixels_ before Present gets the result.
 */
#include "core/WindowSystem.h"

#include <algorithm>

namespace {

TRect Union(const TRect& a, const TRect& b) {
  // An empty rectangle must not count as a point at the origin: joining the cleared dirty_ with
  // (50, 50, 60, 60) would otherwise give (0, 0, 60, 60).
  if (a.Width() <= 0 || a.Height() <= 0) {
    return b;
  }
  if (b.Width() <= 0 || b.Height() <= 0) {
    return a;
  }
  return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom));
}

}  // namespace

void TNativeWindow::Create(const TRect&, const std::string&, bool) {}

bool TNativeWindow::Adopt(TRect&) {
  return false;
}

void TNativeWindow::SetTitle(const std::string&) {}

void TNativeWindow::TakeInput(bool) {}

void TNativeWindow::ApplyCursor(bool) {}

void TNativeWindow::Present(const TPixelImage&, const TRect&) {}

void TNativeWindow::Invalidate(const TRect& rect) {
  dirty_ = Union(dirty_, rect);
}

void TNativeWindow::PaintNow(int width, int height, bool visible) {
  if (!PaintPending()) {
    return;
  }
  const TRect dirty = dirty_;
  // Cleared before WindowPaint runs, so an area invalidated during painting stays pending for
  // another frame.
  dirty_ = TRect{};
  frames_.Painted(Clock::now());
  if (!CanPresent() || !visible) {
    return;  // nothing on screen to paint
  }
  if (pixels_.Width() != width || pixels_.Height() != height) {
    pixels_ = TPixelImage(width, height);
  }
  // A picture passing the window's edge leaves a changed area partly outside it.
  const TRect inside = Intersection(dirty, Rect(0, 0, width, height));
  if (inside.Width() <= 0 || inside.Height() <= 0) {
    return;
  }
  events_.WindowPaint(pixels_, inside);
  Present(pixels_, inside);
}

TNativeWindow::Clock::time_point TNativeWindow::PaintIfDue(Clock::time_point now, int width,
                                                           int height, bool visible) {
  if (!PaintPending()) {
    // The latest possible time means that no paint is waiting, so there is no deadline.
    return Clock::time_point::max();
  }
  if (!frames_.Due(now)) {
    return frames_.NextFrame();
  }
  PaintNow(width, height, visible);
  return Clock::time_point::max();
}
