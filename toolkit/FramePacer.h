// How often a window repaints: changes that come faster than a frame are
// painted together, so a step timer of 1 ms neither floods the display nor
// starves input. Every window backend paces its windows so.
#pragma once

#include <chrono>

class TFramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto MinFrameInterval = std::chrono::milliseconds(8);

  // The earliest time the next frame may be painted.
  Clock::time_point NextFrame() const { return last_ + MinFrameInterval; }
  bool Due(Clock::time_point now) const { return now >= NextFrame(); }
  void Painted(Clock::time_point now) { last_ = now; }

 private:
  Clock::time_point last_;
};
