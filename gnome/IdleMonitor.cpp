#include "gnome/IdleMonitor.h"

#include <cstdlib>

#include "gnome/Bus.h"

namespace {

constexpr const char* MutterService = "org.gnome.Mutter.IdleMonitor";
constexpr const char* MutterCore = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* MutterInterface = "org.gnome.Mutter.IdleMonitor";
constexpr const char* SessionService = "org.gnome.SessionManager";
constexpr const char* SessionPath = "/org/gnome/SessionManager";
constexpr std::uint32_t InhibitIdle = 8;  // the session manager's flag for "do not go idle"

// The compositor asked how long since the last input, as often as the
// answer can change: at the moment the idle time would be reached, and
// while it is reached, every second.
class TGnomeIdleMonitor final : public TIdleMonitor {
 public:
  explicit TGnomeIdleMonitor(std::unique_ptr<TSessionBus> bus) : bus_(std::move(bus)) {}

  void Watch(std::chrono::milliseconds after) override { after_ = after; }

  bool Idle() override { return IdleFor() >= after_ && !Inhibited(); }

  // Only the bus going wakes the watcher; the idle time itself is asked.
  int EventDescriptor() const override { return bus_->Descriptor(); }
  void Dispatch() override { bus_->Read(); }

  Clock::time_point NextCheck() override {
    const std::optional<std::uint64_t> idle = IdleTime();
    const std::chrono::milliseconds idleFor(static_cast<std::int64_t>(idle.value_or(0)));
    const auto wait =
        !idle || idleFor >= after_ ? std::chrono::milliseconds(1000) : after_ - idleFor;
    return Clock::now() + wait;
  }

  bool Gone() const override { return !bus_->Connected(); }

  // The compositor answers.
  bool Tells() { return IdleTime().has_value(); }

 private:
  std::optional<std::uint64_t> IdleTime() {
    return bus_->CallForUint64(MutterService, MutterCore, MutterInterface, "GetIdletime");
  }
  std::chrono::milliseconds IdleFor() {
    return std::chrono::milliseconds(static_cast<std::int64_t>(IdleTime().value_or(0)));
  }
  // Without a session manager (a bare compositor) nothing is inhibited.
  bool Inhibited() {
    return bus_
        ->CallForBool(SessionService, SessionPath, SessionService, "IsInhibited", InhibitIdle)
        .value_or(false);
  }

  std::unique_ptr<TSessionBus> bus_;
  std::chrono::milliseconds after_{0};
};

bool HasSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return (address != nullptr && *address != '\0') || (runtime != nullptr && *runtime != '\0');
}

std::unique_ptr<TIdleMonitor> OpenGnomeIdleMonitor() {
  std::unique_ptr<TSessionBus> bus = TSessionBus::Connect();
  if (bus == nullptr) {
    return nullptr;
  }
  auto monitor = std::make_unique<TGnomeIdleMonitor>(std::move(bus));
  return monitor->Tells() ? std::move(monitor) : nullptr;
}

}  // namespace

const TIdleMonitorEntry GnomeIdleMonitor = {"GNOME's idle monitor on the session bus",
                                            HasSessionBus, OpenGnomeIdleMonitor};
