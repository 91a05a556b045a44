/*
 * Lays the outputs out in one desktop that starts at 0,0, measures it, and plans how a moved
 * rectangle is served within one output's buffer. DesktopSizeOf and PlanCopy work on places such
 * as DesktopPlaces gives.
 */
#include "wayland/Outputs.h"

#include <algorithm>
#include <climits>

namespace {

TPoint LogicalSize(const TOutputInfo& output) {
  // 3840x2160 at scale 2, turned, gives 1920x1080 and then 1080x1920. A scale below 1 counts as 1,
  // so nothing is divided by zero.
  const int scale = std::max(1, output.Scale);
  const TPoint size{output.ModeSize.X / scale, output.ModeSize.Y / scale};
  return output.Turned ? TPoint{size.Y, size.X} : size;
}

std::vector<TRect> SideBySide(std::span<const TOutputInfo> outputs) {
  std::vector<TRect> places;
  int x = 0;
  for (const TOutputInfo& output : outputs) {
    const TPoint size = LogicalSize(output);
    places.push_back(Bounds(x, 0, size.X, size.Y));
    x += size.X;
  }
  return places;
}

}  // namespace

std::vector<TRect> DesktopPlaces(std::span<const TOutputInfo> outputs) {
  const bool logical = std::all_of(outputs.begin(), outputs.end(),
                                   [](const TOutputInfo& output) { return output.Logical; });
  if (!logical) {
    return SideBySide(outputs);
  }
  std::vector<TRect> places;
  // Outputs at x -1920 and 0 give a topLeft.X of -1920 and end up at 0 and 1920. The corner is
  // known only after the last output, hence the second pass.
  TPoint topLeft{INT_MAX, INT_MAX};
  for (const TOutputInfo& output : outputs) {
    places.push_back(*output.Logical);
    topLeft = {std::min(topLeft.X, output.Logical->Left), std::min(topLeft.Y, output.Logical->Top)};
  }
  for (TRect& place : places) {
    place = Bounds(place.Left - topLeft.X, place.Top - topLeft.Y, place.Width(), place.Height());
  }
  return places;
}

TPoint DesktopSizeOf(std::span<const TRect> places) {
  TPoint size;
  for (const TRect& place : places) {
    size = {std::max(size.X, place.Right), std::max(size.Y, place.Bottom)};
  }
  return size;
}

// Example: place is at 100,0 with size 100x100, and from spans x 80 to 130 and goes to 100. dx is
// 20 and the target is 0 to 50 in the buffer. Its source, -20 to 30, is cut to 0 to 30, so 20 to
// 50 is copied, and 0 to 20, desktop 100 to 120, is missed.
TCopyPlan PlanCopy(const TRect& from, TPoint to, const TRect& place, TPoint size) {
  const int dx = to.X - from.Left;
  const int dy = to.Y - from.Top;
  TCopyPlan plan;
  const TRect surface = Bounds(0, 0, size.X, size.Y);
  const TRect target = Intersection(
      Moved(Intersection(Moved(from, dx, dy), place), -place.Left, -place.Top), surface);
  // Nothing of the destination lies on this output, so there is nothing to copy or paint.
  if (target.Width() <= 0) {
    return plan;
  }
  plan.Source = Intersection(Moved(target, -dx, -dy), surface);
  plan.Copied = plan.Source.Width() > 0 ? Moved(plan.Source, dx, dy) : TRect{};
  // What of the target has no copied pixel (all of it when none was copied).
  plan.Missed =
      Difference(Moved(target, place.Left, place.Top), Moved(plan.Copied, place.Left, place.Top));
  return plan;
}
