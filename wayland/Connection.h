// The connection to the compositor: the library loaded, the globals it offers
// bound, and its outputs followed as they come, change and go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "wayland/Client.h"
#include "wayland/Outputs.h"
#include "wayland/Seat.h"

// One of the compositor's outputs, and what it has told of itself.
class TOutput {
 public:
  // changed runs each time the output has told all of a change (its first
  // description included).
  TOutput(std::uint32_t name, wl_output* output, std::function<void(TOutput&)> changed);
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;

  std::uint32_t Name() const { return name_; }
  wl_output* Proxy() const { return output_.get(); }
  // It has described itself once at least.
  bool Ready() const { return ready_; }
  const TOutputInfo& Info() const { return info_; }
  // Its logical place, from the compositor's xdg-output.
  void FollowLogicalPlace(zxdg_output_manager_v1* manager);

 private:
  void Done();

  static const wl_output_listener OutputListener;
  static const zxdg_output_v1_listener LogicalListener;

  std::uint32_t name_;
  TProxy<wl_output> output_;
  TProxy<zxdg_output_v1> logical_;
  std::function<void(TOutput&)> changed_;
  TOutputInfo pending_;
  TOutputInfo info_;
  bool ready_ = false;
};

// What the connection tells its owner.
class TConnectionEvents {
 public:
  // An output has described itself: the first time, or a change.
  virtual void OutputChanged(TOutput& output) = 0;
  // An output is going; it is still there until OutputGone.
  virtual void OutputGoing(TOutput& output) = 0;
  virtual void OutputGone() = 0;

 protected:
  ~TConnectionEvents() = default;
};

class TWaylandConnection {
 public:
  // nullptr when there is no library, no compositor, or it lacks what the
  // saver needs: wl_compositor, wl_shm, and the layer shell or xdg-shell.
  static std::unique_ptr<TWaylandConnection> Open(TConnectionEvents& events, TInputSink& input);
  ~TWaylandConnection();
  TWaylandConnection(const TWaylandConnection&) = delete;
  TWaylandConnection& operator=(const TWaylandConnection&) = delete;

  wl_display* Display() const { return display_.get(); }
  wl_compositor* Compositor() const { return compositor_.get(); }
  wl_shm* Shm() const { return shm_.get(); }
  // One of these two is there.
  zwlr_layer_shell_v1* LayerShell() const { return layerShell_.get(); }
  xdg_wm_base* WindowManager() const { return windowManager_.get(); }
  // Where the compositor offers it: a toplevel raised and given the keyboard
  // with a token from the program that started the saver.
  xdg_activation_v1* Activation() const { return activation_.get(); }
  TSeat* Seat() const { return seat_.get(); }

  // The outputs that have described themselves, in the order announced.
  std::vector<TOutput*> ReadyOutputs() const;
  // Where an output lies in the desktop (empty for one not ready).
  TRect PlaceOf(const TOutput& output) const;
  TPoint DesktopSize() const;

 private:
  struct TDisconnect {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
  };
  struct TKey {};

 public:
  TWaylandConnection(TKey, std::unique_ptr<TWaylandLibrary> library, wl_display* display,
                     TConnectionEvents& events, TInputSink& input);

 private:
  static const wl_registry_listener RegistryListener;
  static const xdg_wm_base_listener WindowManagerListener;
  void Announced(std::uint32_t name, const char* interface, std::uint32_t version);
  void Removed(std::uint32_t name);
  std::vector<TRect> Places() const;

  // The library outlives every proxy and the display.
  std::unique_ptr<TWaylandLibrary> library_;
  std::unique_ptr<wl_display, TDisconnect> display_;
  TConnectionEvents& events_;
  TInputSink& input_;
  TProxy<wl_registry> registry_;
  TProxy<wl_compositor> compositor_;
  TProxy<wl_shm> shm_;
  TProxy<zwlr_layer_shell_v1> layerShell_;
  TProxy<xdg_wm_base> windowManager_;
  TProxy<zxdg_output_manager_v1> outputManager_;
  TProxy<xdg_activation_v1> activation_;
  std::uint32_t seatName_ = 0;
  std::unique_ptr<TSeat> seat_;
  std::vector<std::unique_ptr<TOutput>> outputs_;
};
