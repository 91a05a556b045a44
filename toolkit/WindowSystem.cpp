#include "toolkit/WindowSystem.h"

#include <algorithm>

namespace {

// More rectangles than this are painted as the one box around them all.
constexpr std::size_t MaxDirtyRects = 8;

bool Empty(const TRect& r) {
  return r.Width() <= 0 || r.Height() <= 0;
}

bool Contains(const TRect& outer, const TRect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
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

std::vector<TRect> TNativeWindow::CopyOnScreen(const TRect& from, TPoint to) {
  return {Bounds(to.X, to.Y, from.Width(), from.Height())};
}

void TNativeWindow::Invalidate(const TRect& rect) {
  if (Empty(rect)) {
    return;
  }
  for (const TRect& known : dirty_) {
    if (Contains(known, rect)) {
      return;
    }
  }
  std::erase_if(dirty_, [&rect](const TRect& known) { return Contains(rect, known); });
  dirty_.push_back(rect);
  if (dirty_.size() > MaxDirtyRects) {
    TRect all;
    for (const TRect& known : dirty_) {
      all = UnionRect(all, known);
    }
    dirty_.assign(1, all);
  }
}

bool TNativeWindow::DirtyMeets(const TRect& rect) const {
  return std::any_of(dirty_.begin(), dirty_.end(),
                     [&rect](const TRect& known) { return !Empty(Intersection(known, rect)); });
}

void TNativeWindow::MoveArea(const TRect& from, const TRect& to, const TRect& clip) {
  if (from == to) {
    return;
  }
  // The screen must show at from what is to go to to: nothing waiting to be
  // painted there, and a move still pending must have ended there.
  const bool chains = move_.has_value() && move_->To == from && move_->Clip == clip;
  if (CanCopyOnScreen() && from.Width() == to.Width() && from.Height() == to.Height() &&
      (!move_.has_value() || chains) && !DirtyMeets(from)) {
    move_ = TMove{chains ? move_->From : from, to, clip};
    return;
  }
  if (move_.has_value()) {
    Invalidate(move_->From);
    Invalidate(move_->To);
    move_.reset();
  }
  Invalidate(from);
  Invalidate(to);
}

void TNativeWindow::CopyPendingMove(const TRect& window) {
  const TMove move = *move_;
  move_.reset();
  if (DirtyMeets(move.From)) {
    // Since the move, part of where the pixels were has changed or has been
    // lost on screen (under a box): they cannot be copied from there.
    Invalidate(move.From);
    Invalidate(move.To);
    return;
  }
  const int dx = move.To.Left - move.From.Left;
  const int dy = move.To.Top - move.From.Top;
  // Only what is on screen can be copied: the part of to whose source lies
  // in what shows of the pixels (a picture at the window's or its parent's
  // edge is partly off it).
  const TRect seen = Intersection(window, move.Clip);
  const TRect shown = Intersection(move.To, seen);
  const TRect source = Intersection(Moved(shown, -dx, -dy), seen);
  const TRect copied = Moved(source, dx, dy);
  if (!Empty(source)) {
    for (const TRect& missed : CopyOnScreen(source, TPoint{copied.Left, copied.Top})) {
      Invalidate(missed);
    }
  }
  for (const TRect& unseen : Difference(shown, copied)) {
    Invalidate(unseen);
  }
  for (const TRect& bare : Difference(Intersection(move.From, seen), move.To)) {
    Invalidate(bare);
  }
}

void TNativeWindow::PaintNow(int width, int height, bool visible) {
  if (!PaintPending()) {
    return;
  }
  frames_.Painted(Clock::now());
  if (!CanPresent() || !visible) {
    dirty_.clear();  // nothing on screen to paint: it is painted whole when it shows
    move_.reset();
    return;
  }
  const TRect window = Rect(0, 0, width, height);
  if (move_.has_value()) {
    CopyPendingMove(window);
  }
  if (pixels_.Width() != width || pixels_.Height() != height) {
    pixels_ = TPixelImage(width, height);
  }
  std::vector<TRect> dirty = std::move(dirty_);
  dirty_.clear();
  if (!CanCopyOnScreen()) {
    // One frame, one area: a system that shows whole frames gets the box
    // around what changed.
    TRect all;
    for (const TRect& rect : dirty) {
      all = UnionRect(all, rect);
    }
    dirty.assign(1, all);
  }
  for (const TRect& rect : dirty) {
    // A picture passing the window's edge leaves a changed area partly outside it.
    const TRect inside = Intersection(rect, window);
    if (!Empty(inside)) {
      events_.WindowPaint(pixels_, inside);
      Present(pixels_, inside);
    }
  }
  FrameEnd();
}

TNativeWindow::Clock::time_point TNativeWindow::PaintIfDue(Clock::time_point now, int width,
                                                           int height, bool visible) {
  if (!PaintPending()) {
    return Clock::time_point::max();
  }
  if (!frames_.Due(now)) {
    return frames_.NextFrame();
  }
  PaintNow(width, height, visible);
  return Clock::time_point::max();
}
