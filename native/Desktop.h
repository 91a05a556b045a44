// The desktop as the saver's window classes know it: what the layer's own code
// asks of the window system (see core/Windows.h).
#pragma once

#include <functional>
#include <memory>

#include "core/Types.h"

// Registers, while it lives, a desktop whose screen size and pointer come
// from the application; none again when it goes.
class TDesktopRegistration {
 public:
  TDesktopRegistration(std::function<TPoint()> screenSize, std::function<void()> applyCursor);
  ~TDesktopRegistration();
  TDesktopRegistration(const TDesktopRegistration&) = delete;
  TDesktopRegistration& operator=(const TDesktopRegistration&) = delete;

 private:
  class TSaverDesktop;
  std::unique_ptr<TSaverDesktop> desktop_;
};
