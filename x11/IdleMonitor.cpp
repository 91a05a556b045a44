#include "x11/IdleMonitor.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// libXss's functions the monitor asks, looked up in the library loaded now.
struct TScreenSaverFunctions {
  decltype(&::XScreenSaverQueryExtension) QueryExtension = nullptr;
  decltype(&::XScreenSaverAllocInfo) AllocInfo = nullptr;
  decltype(&::XScreenSaverQueryInfo) QueryInfo = nullptr;
};

struct TLibraryCloser {
  void operator()(void* handle) const { dlclose(handle); }
};
using TLibrary = std::unique_ptr<void, TLibraryCloser>;

template <class Function>
bool Find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

struct TDisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// The X server asked how long since its last input, as often as the answer
// can change: at the moment the idle time would be reached, and while it is
// reached, every second (any input ends it).
class TX11IdleMonitor final : public TIdleMonitor {
 public:
  TX11IdleMonitor(TLibrary library, const TScreenSaverFunctions& functions,
                  std::unique_ptr<Display, TDisplayCloser> display)
      : library_(std::move(library)),
        functions_(functions),
        display_(std::move(display)),
        info_(functions_.AllocInfo()) {}

  void Watch(std::chrono::milliseconds after) override { after_ = after; }

  bool Idle() override { return IdleFor() >= after_; }

  int EventDescriptor() const override { return ConnectionNumber(display_.get()); }

  void Dispatch() override {
    // Nothing is asked to be told; what comes is read so that it does not pile up.
    while (XPending(display_.get()) > 0) {
      XEvent event;
      XNextEvent(display_.get(), &event);
    }
  }

  Clock::time_point NextCheck() override {
    const std::chrono::milliseconds idle = IdleFor();
    const auto wait = idle >= after_ ? std::chrono::milliseconds(1000) : after_ - idle;
    return Clock::now() + wait;
  }

  // A server that goes ends the watcher at once (EndWithTheSession).
  bool Gone() const override { return false; }

 private:
  std::chrono::milliseconds IdleFor() {
    if (info_ == nullptr ||
        functions_.QueryInfo(display_.get(), DefaultRootWindow(display_.get()), info_.get()) == 0) {
      return std::chrono::milliseconds(0);
    }
    return std::chrono::milliseconds(info_->idle);
  }

  struct TInfoFree {
    void operator()(XScreenSaverInfo* info) const { XFree(info); }
  };

  TLibrary library_;
  TScreenSaverFunctions functions_;
  std::unique_ptr<Display, TDisplayCloser> display_;
  std::unique_ptr<XScreenSaverInfo, TInfoFree> info_;
  std::chrono::milliseconds after_{0};
};

// The display went away: the session is over, and the watcher with it.
[[noreturn]] int EndWithTheSession(Display*) {
  std::_Exit(0);
}

bool X11Serves() {
  // XWayland tells only of input to X11 windows: a Wayland session's own
  // input would never count.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return wayland == nullptr || *wayland == '\0';
}

// The X server of the session, when it runs the screen-saver extension and
// libXss is there. The watcher asking it has nothing else on that server: it
// ends (status 0) when the server goes.
std::unique_ptr<TIdleMonitor> OpenX11IdleMonitor() {
  TLibrary library(dlopen("libXss.so.1", RTLD_NOW | RTLD_LOCAL));
  TScreenSaverFunctions functions;
  if (library == nullptr ||
      !Find(library.get(), "XScreenSaverQueryExtension", functions.QueryExtension) ||
      !Find(library.get(), "XScreenSaverAllocInfo", functions.AllocInfo) ||
      !Find(library.get(), "XScreenSaverQueryInfo", functions.QueryInfo)) {
    return nullptr;
  }
  std::unique_ptr<Display, TDisplayCloser> display(XOpenDisplay(nullptr));
  XSetIOErrorHandler(EndWithTheSession);
  int event = 0;
  int error = 0;
  if (display == nullptr || functions.QueryExtension(display.get(), &event, &error) == 0) {
    return nullptr;
  }
  return std::make_unique<TX11IdleMonitor>(std::move(library), functions, std::move(display));
}

}  // namespace

const TIdleMonitorEntry X11IdleMonitor = {"X11's screen-saver extension", X11Serves,
                                          OpenX11IdleMonitor};
