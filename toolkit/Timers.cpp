#include "toolkit/Timers.h"

#include <algorithm>

#include "toolkit/Dialogs.h"

void TCustomTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) {
    return;
  }
  enabled_ = enabled;
  Restart();
}

void TCustomTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) {
    return;
  }
  interval_ = milliseconds;
  Restart();
}

void TCustomTimer::Fire() {
  // A box opened inside the tick would otherwise let the same tick come again
  // and again behind it.
  if (!OnTimer || firing_) {
    return;
  }
  firing_ = true;
  GuardedLater(OnTimer);
  firing_ = false;
}

void TLoopTimer::TickIfDue(Clock::time_point now) {
  if (!Running() || now < due_ || Firing()) {
    return;
  }
  // The next tick a full period after this one was due; a late loop does not
  // make up for lost ticks in a burst.
  due_ += std::chrono::milliseconds(Interval());
  if (due_ <= now) {
    due_ = now + std::chrono::milliseconds(Interval());
  }
  Fire();
}

void TLoopTimer::Restart() {
  due_ = Clock::now() + std::chrono::milliseconds(std::max(Interval(), 0));
}

void TLoopTimers::Remove(TLoopTimer* timer) {
  std::erase(timers_, timer);
}

void TLoopTimers::FireDue() {
  const auto now = TLoopTimer::Clock::now();
  const std::vector<TLoopTimer*> timers = timers_;
  for (TLoopTimer* timer : timers) {
    if (std::find(timers_.begin(), timers_.end(), timer) != timers_.end()) {
      timer->TickIfDue(now);
    }
  }
}

TLoopTimer::Clock::time_point TLoopTimers::NextDue() const {
  auto next = TLoopTimer::Clock::time_point::max();
  for (const TLoopTimer* timer : timers_) {
    if (timer->Running()) {
      next = std::min(next, timer->Due());
    }
  }
  return next;
}
