// A message-driven timer as every backend keeps it, and the timers of a
// backend that runs its own message loop.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

// Enabled or not, its period, and its handler. Disabling it and enabling it
// again restarts its period; an interval of 0 or less never ticks. A tick whose
// handler is still running (a box opened inside it) gets no second tick.
class TCustomTimer {
 public:
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  std::function<void()> OnTimer;
  // One tick now, as the message loop would deliver it (errors go to the error box).
  void Fire();
  bool Running() const { return enabled_ && interval_ > 0; }

 protected:
  TCustomTimer() = default;
  ~TCustomTimer() = default;
  TCustomTimer(const TCustomTimer&) = delete;
  TCustomTimer& operator=(const TCustomTimer&) = delete;
  // The period starts again from now (or the timer stops): the backend's clock follows.
  virtual void Restart() = 0;
  bool Firing() const { return firing_; }

 private:
  bool enabled_ = true;
  int interval_ = 1000;
  bool firing_ = false;
};

// A timer that a backend's own message loop ticks.
class TLoopTimer : public TCustomTimer {
 public:
  using Clock = std::chrono::steady_clock;
  // When the next tick is due; only while it runs.
  Clock::time_point Due() const { return due_; }
  // The message loop's tick: fires when due and sets the next time.
  void TickIfDue(Clock::time_point now);

 protected:
  TLoopTimer() = default;
  ~TLoopTimer() = default;
  void Restart() override;

 private:
  Clock::time_point due_;
};

// The timers a message loop ticks: each registers while it exists.
class TLoopTimers {
 public:
  void Add(TLoopTimer* timer) { timers_.push_back(timer); }
  void Remove(TLoopTimer* timer);
  // Ticks every timer that is due; a tick may remove a timer (its window freed).
  void FireDue();
  // The earliest time a running timer is due, or time_point::max().
  TLoopTimer::Clock::time_point NextDue() const;

 private:
  std::vector<TLoopTimer*> timers_;
};
