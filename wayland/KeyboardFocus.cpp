#include "wayland/KeyboardFocus.h"

#include <algorithm>

void TKeyboardGrant::Shown(Clock::time_point now) {
  if (!shown_) {
    shown_ = now;
  }
}

void TKeyboardGrant::Seen(bool keyboard, bool onShow, Clock::time_point now) {
  given_ = given_ || onShow;
  if (!keyboard) {
    keyboardSince_.reset();
  } else if (!keyboardSince_) {
    keyboardSince_ = now;
  }
}

TKeyboardGrant::Clock::time_point TKeyboardGrant::Deadline() const {
  if (given_ || !shown_ || !keyboardSince_) {
    return Clock::time_point::max();
  }
  return std::max(*shown_, *keyboardSince_) + Grace;
}

bool TKeyboardGrant::Refused(Clock::time_point now) const {
  const Clock::time_point deadline = Deadline();
  return deadline != Clock::time_point::max() && now >= deadline;
}

bool TKeyboardHold::AskAgain(bool onShow, bool showing) {
  const bool lost = held_ && !onShow;
  held_ = onShow;
  return lost && showing;
}
