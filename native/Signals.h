// SIGTERM, SIGINT and SIGHUP as messages of the loop: a host that ends the saver
// (a screen locker, XScreenSaver, a terminal) sees it end in order.
#pragma once

// While it exists, the three signals only mark that they came; the message loop
// watches ReadEnd() and asks Arrived().
class TEndSignals {
 public:
  TEndSignals();
  ~TEndSignals();
  TEndSignals(const TEndSignals&) = delete;
  TEndSignals& operator=(const TEndSignals&) = delete;

  // A descriptor that becomes readable when a signal came.
  int ReadEnd() const { return read_; }
  // True (once) when a signal came since the last call.
  bool Arrived();

 private:
  int read_ = -1;
};
