// Waiting in tests: for an event or a deadline, never for a count of loop turns,
// which a faster or slower machine would turn into another wait.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>

namespace keys {

// Handles events until done() holds or the deadline passes.
inline bool WaitFor(const std::function<bool()>& done, int milliseconds = 5000) {
  const QDeadlineTimer deadline(milliseconds);
  QTimer wake;  // keeps the wait moving when no other event comes
  wake.start(5);
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return done();
}

// Handles events for the whole of a stretch of time.
inline void HandleEventsFor(int milliseconds) {
  WaitFor([] { return false; }, milliseconds);
}

}  // namespace keys
