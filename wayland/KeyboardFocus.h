// Whether the show has the keyboard, and what it does when it has not.
// Keys typed while the keyboard is elsewhere reach a window beneath the show,
// so the show asks for it again where it can, and gives up where it cannot.
#pragma once

#include <chrono>
#include <optional>

// A full-screen toplevel (a compositor without the layer shell, as mutter)
// gets the keyboard only if the compositor gives it, which it may refuse to a
// window mapped just after a key elsewhere. Refused once the windows have
// shown for a grace period without it while the seat has a keyboard (a seat
// that gets one later gets the grace period from then); a seat without a
// keyboard refuses nothing.
class TKeyboardGrant {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds Grace{3};

  // The show's windows are on screen: the first time counts.
  void Shown(Clock::time_point now);
  // The seat as it is now: whether it has a keyboard, and whether that is on
  // one of the show's surfaces.
  void Seen(bool keyboard, bool onShow, Clock::time_point now);
  // When the grace period ends; time_point::max() while none runs.
  Clock::time_point Deadline() const;
  bool Refused(Clock::time_point now) const;

 private:
  std::optional<Clock::time_point> shown_;
  std::optional<Clock::time_point> keyboardSince_;
  bool given_ = false;
};

// An overlay that asked for every key may still lose the keyboard: KWin gives
// it to a window mapped later. The show asks for it again, once each time it
// lost it, so that two such clients cannot pass it back and forth for ever.
class TKeyboardHold {
 public:
  // The seat as it is now (its keyboard on one of the show's surfaces or
  // not), and whether the show is on screen; true when it is to ask again.
  bool AskAgain(bool onShow, bool showing);

 private:
  bool held_ = false;
};
