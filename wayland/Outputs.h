// Where the compositor's outputs lie in the saver's desktop: the desktop is
// their union, its top-left corner is 0,0, and each output's surface shows its
// part of it.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "base/Types.h"

// What the compositor told of one output.
struct TOutputInfo {
  TPoint ModeSize;  // the current mode, in pixels
  int Scale = 1;
  bool Turned = false;  // rotated a quarter turn: width and height swap
  // Its place in the compositor's space, where it says so (xdg-output).
  std::optional<TRect> Logical;
};

// The outputs' places in desktop coordinates, in the order given. Where every
// output has a logical place those are used; else each is its mode's size over
// its scale, side by side left to right.
std::vector<TRect> DesktopPlaces(std::span<const TOutputInfo> outputs);
// The size of their union.
TPoint DesktopSizeOf(std::span<const TRect> places);

// A move within one output's buffer: the pixels at from (desktop
// coordinates) now belong at to. Source and Copied are in the buffer's own
// coordinates (the output at place, its buffer size in pixels); Missed is
// what of the destination on this output has no source on it (desktop
// coordinates), to be painted instead.
struct TCopyPlan {
  TRect Source;
  TRect Copied;
  std::vector<TRect> Missed;
};
TCopyPlan PlanCopy(const TRect& from, TPoint to, const TRect& place, TPoint size);
