/*
 * Connects to the compositor named by WAYLAND_DISPLAY, binds the globals the saver uses and
 * follows each output. The registry listener passes new globals to Announced and lost ones to
 * Removed. An output's listeners gather values in a pending copy, which Done publishes as a whole
 * before the owner hears of it through TConnectionEvents. Listeners carry the object's bare
 * address, so connections and outputs must stay where they were made.
 */
#include "wayland/Connection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The versions the saver speaks: later ones would send events it has no use for.
constexpr std::uint32_t CompositorVersion = 4;  // damage_buffer
constexpr std::uint32_t LayerShellVersion = 4;
constexpr std::uint32_t WindowManagerVersion = 2;
constexpr std::uint32_t OutputManagerVersion = 3;
constexpr std::uint32_t OutputVersion = 3;
constexpr std::uint32_t SeatVersion = 5;

// Takes the lower of the two versions, since binding above what the compositor offers is a
// protocol error: offered 2 and wanted 4 binds 2. Code that depends on a later version must
// therefore ask the proxy for its own.
template <class T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
        std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

TOutput* OutputOf(void* data) {
  return static_cast<TOutput*>(data);
}

TWaylandConnection* ConnectionOf(void* data) {
  return static_cast<TWaylandConnection*>(data);
}

// Transforms 0 to 3 are plain and 4 to 7 flipped, so the low bit marks a quarter turn, where width
// and height change places: 3 and 5 are odd, 2 is not.
bool Odd(std::int32_t transform) {
  return (transform & 1) != 0;  // 90 and 270 degrees, flipped or not
}

}  // namespace

// ---- TOutput ----

const wl_output_listener TOutput::OutputListener{
    [](void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
       const char*, const char*,
       std::int32_t transform) { OutputOf(data)->pending_.Turned = Odd(transform); },
    [](void* data, wl_output* output, std::uint32_t flags, std::int32_t width, std::int32_t height,
       std::int32_t) {
      // An output may list several modes; only the one in use gives the size.
      if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) {
        return;
      }
      OutputOf(data)->pending_.ModeSize = {width, height};
      if (wl_output_get_version(output) < 2) {
        OutputOf(data)->Done();  // no done event to wait for
      }
    },
    [](void* data, wl_output*) { OutputOf(data)->Done(); },
    [](void* data, wl_output*, std::int32_t factor) { OutputOf(data)->pending_.Scale = factor; },
    [](void*, wl_output*, const char*) {},
    [](void*, wl_output*, const char*) {}};

const zxdg_output_v1_listener TOutput::LogicalListener{
    [](void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
      // Position and size come as separate events, so each keeps the other's half: position 1920,0
      // is first stored with size 0 x 0, and a later size of 1280 x 720 leaves 1920,0 as it was.
      TOutputInfo& pending = OutputOf(data)->pending_;
      const TRect old = pending.Logical.value_or(TRect{});
      pending.Logical = Bounds(x, y, old.Width(), old.Height());
    },
    [](void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
      TOutputInfo& pending = OutputOf(data)->pending_;
      const TRect old = pending.Logical.value_or(TRect{});
      pending.Logical = Bounds(old.Left, old.Top, width, height);
    },
    // From version 3 on the output's own done event ends a change.
    [](void* data, zxdg_output_v1* logical) {
      if (zxdg_output_v1_get_version(logical) < 3) {
        OutputOf(data)->Done();
      }
    },
    [](void*, zxdg_output_v1*, const char*) {}, [](void*, zxdg_output_v1*, const char*) {}};

TOutput::TOutput(std::uint32_t name, wl_output* output, std::function<void(TOutput&)> changed)
    : name_(name), output_(output), changed_(std::move(changed)) {
  // The proxy keeps this pointer for later events; the connection holds its outputs by unique_ptr,
  // so its vector can grow without moving them.
  wl_output_add_listener(output, &OutputListener, this);
}

// Announced calls this from two places, because the manager may be announced before or after an
// output. The check makes a repeated call harmless, and once logical_ is set, Done holds back
// until a place has come.
void TOutput::FollowLogicalPlace(zxdg_output_manager_v1* manager) {
  if (logical_ == nullptr) {
    logical_.reset(zxdg_output_manager_v1_get_xdg_output(manager, output_.get()));
    zxdg_output_v1_add_listener(logical_.get(), &LogicalListener, this);
  }
}

// Readers of Info see the old description until the new one is complete. pending_ is copied and
// not cleared, because a later change may send only some of the values and the rest must carry
// over.
void TOutput::Done() {
  // Not described yet; an output whose logical place was asked for waits for
  // it, so that the desktop is not laid out once without it.
  if (pending_.ModeSize.X <= 0 || pending_.ModeSize.Y <= 0 || (logical_ && !pending_.Logical)) {
    return;
  }
  // Both are set before changed_ runs: a handler that asks for PlaceOf or DesktopSize gets an
  // answer built from ready outputs and their info_ only.
  info_ = pending_;
  ready_ = true;
  changed_(*this);
}

// ---- TWaylandConnection ----

const wl_registry_listener TWaylandConnection::RegistryListener{
    [](void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
      ConnectionOf(data)->Announced(name, interface, version);
    },
    [](void* data, wl_registry*, std::uint32_t name) { ConnectionOf(data)->Removed(name); }};

// The compositor pings to see whether the program still responds; without the pong it may treat
// the windows as hung.
const xdg_wm_base_listener TWaylandConnection::WindowManagerListener{
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }};

std::unique_ptr<TWaylandConnection> TWaylandConnection::Open(TConnectionEvents& events,
                                                             TInputSink& input) {
  // Given a null name, wl_display_connect would try a default socket, so an unset variable is
  // taken here to mean no compositor.
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') {
    return nullptr;
  }
  std::unique_ptr<TWaylandLibrary> library = LoadWaylandClient();
  if (library == nullptr) {
    return nullptr;
  }
  // The call goes through the library just loaded, so loading has to come first.
  wl_display* display = wl_display_connect(name);
  if (display == nullptr) {
    return nullptr;
  }
  // From here on the connection owns the library and the display, so the early returns below also
  // close them.
  auto connection =
      std::make_unique<TWaylandConnection>(TKey{}, std::move(library), display, events, input);
  // The globals, then what the outputs say of themselves (their xdg-output
  // places are asked for as the first answers come).
  for (int i = 0; i < 2; ++i) {
    // The owner's OutputChanged can already run in here, before Open has returned the connection
    // to it.
    if (wl_display_roundtrip(display) < 0) {
      return nullptr;
    }
  }
  // Neither an output nor a seat is required, as Announced takes them whenever they appear.
  const bool usable = connection->compositor_ && connection->shm_ &&
                      (connection->layerShell_ || connection->windowManager_);
  return usable ? std::move(connection) : nullptr;
}

TWaylandConnection::TWaylandConnection(TKey, std::unique_ptr<TWaylandLibrary> library,
                                       wl_display* display, TConnectionEvents& events,
                                       TInputSink& input)
    : library_(std::move(library)),
      display_(display),
      events_(events),
      input_(input),
      registry_(wl_display_get_registry(display)) {
  // No event is lost by listening only now: the globals are first delivered when Open makes its
  // round trip.
  wl_registry_add_listener(registry_.get(), &RegistryListener, this);
}

// The owner is not told of these outputs going, unlike in Removed.
TWaylandConnection::~TWaylandConnection() {
  // Everything bound goes before the connection does (members end in reverse order).
  outputs_.clear();
  seat_.reset();
}

// Runs for the globals there at the start and for later ones. Of each kind but outputs the first
// is kept, and another is passed over while it is held; every output is taken.
void TWaylandConnection::Announced(std::uint32_t name, const char* interface,
                                   std::uint32_t version) {
  wl_registry* const registry = registry_.get();
  const auto is = [interface](const wl_interface& wanted) {
    return std::strcmp(interface, wanted.name) == 0;
  };
  if (is(wl_compositor_interface) && !compositor_) {
    // A surface gets its version from the compositor global, and damage_buffer needs 4. With 3 on
    // offer nothing is bound, and Open returns nullptr.
    if (version >= CompositorVersion) {
      compositor_.reset(
          Bind<wl_compositor>(registry, name, wl_compositor_interface, version, CompositorVersion));
    }
  } else if (is(wl_shm_interface) && !shm_) {
    shm_.reset(Bind<wl_shm>(registry, name, wl_shm_interface, version, 1));
  } else if (is(zwlr_layer_shell_v1_interface) && !layerShell_) {
    layerShell_.reset(Bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface,
                                                version, LayerShellVersion));
  } else if (is(xdg_wm_base_interface) && !windowManager_) {
    windowManager_.reset(
        Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, WindowManagerVersion));
    xdg_wm_base_add_listener(windowManager_.get(), &WindowManagerListener, this);
  } else if (is(zxdg_output_manager_v1_interface) && !outputManager_) {
    outputManager_.reset(Bind<zxdg_output_manager_v1>(
        registry, name, zxdg_output_manager_v1_interface, version, OutputManagerVersion));
    for (const auto& output : outputs_) {
      output->FollowLogicalPlace(outputManager_.get());
    }
  } else if (is(xdg_activation_v1_interface) && !activation_) {
    activation_.reset(
        Bind<xdg_activation_v1>(registry, name, xdg_activation_v1_interface, version, 1));
  } else if (is(wl_output_interface)) {
    outputs_.push_back(std::make_unique<TOutput>(
        name, Bind<wl_output>(registry, name, wl_output_interface, version, OutputVersion),
        [this](TOutput& output) { events_.OutputChanged(output); }));
    if (outputManager_) {
      outputs_.back()->FollowLogicalPlace(outputManager_.get());
    }
  } else if (is(wl_seat_interface) && !seat_) {
    // Kept because a removal names the global by this number alone.
    seatName_ = name;
    seat_ = std::make_unique<TSeat>(
        Bind<wl_seat>(registry, name, wl_seat_interface, version, SeatVersion), input_);
  }
}

void TWaylandConnection::Removed(std::uint32_t name) {
  const auto gone = std::find_if(outputs_.begin(), outputs_.end(),
                                 [name](const auto& output) { return output->Name() == name; });
  if (gone != outputs_.end()) {
    // The owner hears of it first while the output and its proxy still exist, to let go of them,
    // and again after the erase, when the desktop's size no longer counts it.
    events_.OutputGoing(**gone);
    outputs_.erase(gone);
    events_.OutputGone();
  } else if (seat_ && name == seatName_) {
    seat_.reset();
  }
}

std::vector<TOutput*> TWaylandConnection::ReadyOutputs() const {
  std::vector<TOutput*> ready;
  for (const auto& output : outputs_) {
    if (output->Ready()) {
      ready.push_back(output.get());
    }
  }
  return ready;
}

// The places follow the order of ReadyOutputs, and PlaceOf relies on that to use an index from one
// list in the other.
std::vector<TRect> TWaylandConnection::Places() const {
  std::vector<TOutputInfo> infos;
  for (const TOutput* output : ReadyOutputs()) {
    infos.push_back(output->Info());
  }
  return DesktopPlaces(infos);
}

// The index counts ready outputs only: if the first of two is not ready yet, the second has index
// 0 in both lists.
TRect TWaylandConnection::PlaceOf(const TOutput& output) const {
  const std::vector<TOutput*> ready = ReadyOutputs();
  const auto found = std::find(ready.begin(), ready.end(), &output);
  return found != ready.end() ? Places()[static_cast<std::size_t>(found - ready.begin())] : TRect{};
}

TPoint TWaylandConnection::DesktopSize() const {
  return DesktopSizeOf(Places());
}
