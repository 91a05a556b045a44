/*
 * Learns of idle time from the compositor's events instead of asking for it.
 * OpenWaylandIdleMonitor loads the library, connects and waits one roundtrip, in which Announced
 * binds the seat and the idle protocols; without a seat and one such protocol it gives nullptr.
 * Watch then asks to be told after a given time, and the listeners set and clear idle_ when
 * Dispatch runs them. So Idle is as fresh as the last dispatch.
 */
#include "wayland/IdleMonitor.h"

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "wayland/Client.h"

namespace {

bool WaylandSession() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != '\0';
}

// The compositor told: idle, or in use again.
template <class Monitor>
Monitor* MonitorOf(void* data) {
  return static_cast<Monitor*>(data);
}

class TWaylandIdleMonitor final : public TIdleMonitor {
 public:
  // Members are built in declaration order: library_ fills the function table before
  // wl_display_get_registry has to call through it. The monitor takes over the connection too.
  TWaylandIdleMonitor(std::unique_ptr<TWaylandLibrary> library, wl_display* display)
      : library_(std::move(library)),
        display_(display),
        registry_(wl_display_get_registry(display)) {
    wl_registry_add_listener(registry_.get(), &RegistryListener, this);
  }
  ~TWaylandIdleMonitor() override {
    // Everything bound goes before the connection does.
    kdeTimeout_.reset();
    notification_.reset();
    kdeIdle_.reset();
    notifier_.reset();
    seat_.reset();
    registry_.reset();
    wl_display_disconnect(display_);
  }
  TWaylandIdleMonitor(const TWaylandIdleMonitor&) = delete;
  TWaylandIdleMonitor& operator=(const TWaylandIdleMonitor&) = delete;

  // The compositor can tell of a seat's idle time.
  bool CanTell() const { return seat_ && (notifier_ || kdeIdle_); }
  wl_display* Display() const { return display_; }

  // Replaces the last watch: its proxies go first, so no late event of theirs can touch idle_
  // again. The branch without notifier_ uses kdeIdle_ untested, which holds because CanTell was
  // checked at opening.
  void Watch(std::chrono::milliseconds after) override {
    idle_ = false;
    notification_.reset();
    kdeTimeout_.reset();
    const auto timeout = static_cast<std::uint32_t>(after.count());
    if (notifier_) {
      notification_.reset(
          ext_idle_notifier_v1_get_idle_notification(notifier_.get(), timeout, seat_.get()));
      ext_idle_notification_v1_add_listener(notification_.get(), &NotificationListener, this);
    } else {
      kdeTimeout_.reset(org_kde_kwin_idle_get_idle_timeout(kdeIdle_.get(), seat_.get(), timeout));
      org_kde_kwin_idle_timeout_add_listener(kdeTimeout_.get(), &KdeTimeoutListener, this);
    }
    // Requests wait in a buffer on our side; without the flush the compositor would hear of this
    // one only at a later flush.
    wl_display_flush(display_);
  }

  bool Idle() override { return idle_; }

  int EventDescriptor() const override { return wl_display_get_fd(display_); }

  void Dispatch() override {
    if (Gone()) {
      return;
    }
    // prepare_read refuses while events are still queued, so those are dispatched first, until the
    // queue is empty.
    while (wl_display_prepare_read(display_) != 0) {
      if (wl_display_dispatch_pending(display_) < 0) {
        gone_ = true;
        return;
      }
    }
    wl_display_flush(display_);
    pollfd ready{wl_display_get_fd(display_), POLLIN, 0};
    // The timeout of 0 makes this a look, not a wait. A prepared read has to end in read_events or
    // cancel_read, so each branch calls one of them.
    if (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
      if (wl_display_read_events(display_) < 0) {
        gone_ = true;
      }
    } else {
      wl_display_cancel_read(display_);
    }
    // A hang-up with data still to read is not yet the end: the last events are read first.
    if ((ready.revents & (POLLHUP | POLLERR)) != 0 && (ready.revents & POLLIN) == 0) {
      gone_ = true;
    }
    // read_events only queues what it read; this call runs the listeners for it.
    if (wl_display_dispatch_pending(display_) < 0) {
      gone_ = true;
    }
  }

  // The compositor tells each change: nothing to ask it.
  Clock::time_point NextCheck() override { return Clock::time_point::max(); }

  bool Gone() const override { return gone_ || wl_display_get_error(display_) != 0; }

 private:
  void Announced(std::uint32_t name, const char* interface, std::uint32_t version) {
    const auto is = [interface](const wl_interface& wanted) {
      return std::strcmp(interface, wanted.name) == 0;
    };
    wl_registry* const registry = registry_.get();
    // The first of each kind is kept and later ones are passed over, so with two seats the one
    // announced first is watched. Version 1 is asked for, which any announced version covers.
    if (is(wl_seat_interface) && !seat_) {
      seat_.reset(static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1)));
    } else if (is(ext_idle_notifier_v1_interface) && !notifier_) {
      notifier_.reset(static_cast<ext_idle_notifier_v1*>(
          wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1)));
    } else if (is(org_kde_kwin_idle_interface) && !kdeIdle_) {
      kdeIdle_.reset(static_cast<org_kde_kwin_idle*>(
          wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1)));
    }
    (void)version;
  }

  static const wl_registry_listener RegistryListener;
  static const ext_idle_notification_v1_listener NotificationListener;
  static const org_kde_kwin_idle_timeout_listener KdeTimeoutListener;

  // The library outlives every proxy and the display.
  std::unique_ptr<TWaylandLibrary> library_;
  wl_display* display_;
  TProxy<wl_registry> registry_;
  TProxy<wl_seat> seat_;
  TProxy<ext_idle_notifier_v1> notifier_;
  TProxy<org_kde_kwin_idle> kdeIdle_;
  TProxy<ext_idle_notification_v1> notification_;
  TProxy<org_kde_kwin_idle_timeout> kdeTimeout_;
  bool idle_ = false;
  bool gone_ = false;
};

// Removed globals are ignored, but the handler has to be there: libwayland aborts on an event
// whose listener entry is null.
const wl_registry_listener TWaylandIdleMonitor::RegistryListener{
    [](void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
      MonitorOf<TWaylandIdleMonitor>(data)->Announced(name, interface, version);
    },
    [](void*, wl_registry*, std::uint32_t) {}};

const ext_idle_notification_v1_listener TWaylandIdleMonitor::NotificationListener{
    [](void* data, ext_idle_notification_v1*) {
      MonitorOf<TWaylandIdleMonitor>(data)->idle_ = true;
    },
    [](void* data, ext_idle_notification_v1*) {
      MonitorOf<TWaylandIdleMonitor>(data)->idle_ = false;
    }};

const org_kde_kwin_idle_timeout_listener TWaylandIdleMonitor::KdeTimeoutListener{
    [](void* data, org_kde_kwin_idle_timeout*) {
      MonitorOf<TWaylandIdleMonitor>(data)->idle_ = true;
    },
    [](void* data, org_kde_kwin_idle_timeout*) {
      MonitorOf<TWaylandIdleMonitor>(data)->idle_ = false;
    }};

// The compositor of the session, when it tells idle time.
std::unique_ptr<TIdleMonitor> OpenWaylandIdleMonitor() {
  std::unique_ptr<TWaylandLibrary> library = LoadWaylandClient();
  if (library == nullptr) {
    return nullptr;
  }
  wl_display* display = wl_display_connect(std::getenv("WAYLAND_DISPLAY"));
  if (display == nullptr) {
    return nullptr;
  }
  // From here the monitor owns the connection, so giving up below also disconnects and unloads the
  // library.
  auto monitor = std::make_unique<TWaylandIdleMonitor>(std::move(library), display);
  // The globals are announced and bound within this roundtrip; before it CanTell is false.
  if (wl_display_roundtrip(display) < 0 || !monitor->CanTell()) {
    return nullptr;
  }
  return monitor;
}

}  // namespace

const TIdleMonitorEntry WaylandIdleMonitor = {
    "the compositor's idle protocols (ext-idle-notify, KDE's idle)", WaylandSession,
    OpenWaylandIdleMonitor};
