// The desktop as the saver's X11 backend knows it: what the layer's own code
// asks of the window system (see core/Windows.h).
#pragma once

#include <functional>
#include <memory>

#include "core/Types.h"

// Registers, while it lives, a desktop whose screen size and pointer come
// from the application; none again when it goes.
class TX11DesktopRegistration {
 public:
  TX11DesktopRegistration(std::function<TPoint()> screenSize, std::function<void()> applyCursor);
  ~TX11DesktopRegistration();
  TX11DesktopRegistration(const TX11DesktopRegistration&) = delete;
  TX11DesktopRegistration& operator=(const TX11DesktopRegistration&) = delete;

 private:
  class TX11Desktop;
  std::unique_ptr<TX11Desktop> desktop_;
};
