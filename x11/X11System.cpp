/*
 * Owns the connection to the X server and the router, and lends both to the windows and message
 * boxes it makes. Events are read from the connection's queue in DispatchEvents and handed to the
 * router, which leads them to the windows' handlers. OpenX11System opens the connection and then
 * records the place to show at, before a window can adopt it.
 */
#include "x11/X11System.h"

#include <cstdlib>
#include <string>

#include "x11/Dialogs.h"
#include "x11/Display.h"
#include "x11/EventRouter.h"
#include "x11/Window.h"

namespace {

class TX11System final : public TWindowSystem {
 public:
  explicit TX11System(std::unique_ptr<XConnection> connection)
      : connection_(std::move(connection)) {}

  std::unique_ptr<TNativeWindow> MakeWindow(TWindowEvents& events) override {
    // The window keeps references to the connection and router, so it must be destroyed before
    // this system.
    return std::make_unique<TX11Window>(*connection_, router_, events);
  }
  TPoint DesktopSize() const override {
    return {connection_->ScreenWidth(), connection_->ScreenHeight()};
  }
  int EventDescriptor() const override { return ConnectionNumber(connection_->display); }
  // Xlib may already hold events in its own queue while the descriptor has nothing to read, so ask
  // this before waiting on the descriptor.
  bool EventsQueued() override { return XPending(connection_->display) != 0; }
  void DispatchEvents() override {
    Display* const display = connection_->display;
    // XNextEvent blocks on an empty queue, so it is called only while something is pending.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      router_.Dispatch(event);
    }
  }
  void Flush() override { XFlush(connection_->display); }
  void Sync() override { XSync(connection_->display, False); }
  bool Gone() const override { return connection_->hostGone; }
  bool Hosted() const override { return connection_->host != 0; }
  TModalResult ShowMessageBox(const TMessageBoxRequest& request,
                              const std::function<bool()>& handleMessage) override {
    return ShowMessageBoxOnScreen(*connection_, router_, request, handleMessage);
  }

  void ShowAt(const TShowPlace& place) {
    if (place.Kind == TShowPlace::TKind::HostWindow) {
      connection_->host = place.HostWindow;
    } else if (place.Kind == TShowPlace::TKind::RootWindow) {
      // The root window is treated as a host's, so TX11Window::Adopt takes it and never destroys
      // it.
      connection_->host =
          RootWindowOfScreen(ScreenOfDisplay(connection_->display, connection_->screen));
    }
  }

 private:
  std::unique_ptr<XConnection> connection_;
  TEventRouter router_;
};

}  // namespace

std::unique_ptr<TWindowSystem> OpenX11System(const TShowPlace& place) {
  std::unique_ptr<XConnection> connection = OpenConnection();
  if (connection == nullptr) {
    return nullptr;
  }
  auto system = std::make_unique<TX11System>(std::move(connection));
  system->ShowAt(place);
  return system;
}

namespace {

bool X11Serves(const TShowPlace&) {
  return true;
}

std::string X11NotFound() {
  const char* display = std::getenv("DISPLAY");
  // A std::string cannot be built from a null pointer, so an unset DISPLAY leaves the end of the
  // message empty.
  return std::string("no X server at DISPLAY=") + (display != nullptr ? display : "");
}

}  // namespace

const TWindowSystemEntry X11WindowSystem = {"x11", "X11", X11Serves, OpenX11System, X11NotFound};
