// How long the session has gone without use, as the desktop tells it: what
// the saver that starts itself when the computer is idle (--when-idle) asks
// of the desktop, and the table row by which each way of telling is chosen.
#pragma once

#include <chrono>
#include <memory>
#include <string>

class TIdleMonitor {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~TIdleMonitor() = default;

  // From now on Idle() says whether the session has gone without use for
  // after at least. Whatever keeps the desktop awake (a video that plays)
  // counts as use.
  virtual void Watch(std::chrono::milliseconds after) = 0;
  virtual bool Idle() = 0;
  // The descriptor to wait on for what the desktop tells; -1 for none.
  virtual int EventDescriptor() const = 0;
  // Reads what the desktop told.
  virtual void Dispatch() = 0;
  // When Idle() may have changed without anything told (a desktop that is
  // asked rather than telling); time_point::max() when only events change it.
  virtual Clock::time_point NextCheck() = 0;
  // The session has ended (its display or its bus went away).
  virtual bool Gone() const = 0;
};

// A way of telling idle time as a row of the table the saver chooses from
// (native/IdleMonitors.cpp).
struct TIdleMonitorEntry {
  const char* Title;  // as the user knows it: "X11's screen-saver extension"
  // Whether it can tell this session's idle time at all (XWayland sees none
  // of a Wayland session's input).
  bool (*Serves)();
  // The monitor, or nullptr when it is not there.
  std::unique_ptr<TIdleMonitor> (*Open)();
};
