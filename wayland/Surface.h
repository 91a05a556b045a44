// One window's surface on one output: an overlay layer where the compositor
// offers the layer shell, else a full-screen toplevel. It shows that output's
// part of the window's pixels through two shared-memory buffers, one frame
// at a time as the compositor asks for them. The buffers are at scale 1, the
// output's logical size: on a scaled (HiDPI) output the compositor enlarges them.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/PixelImage.h"
#include "wayland/Connection.h"
#include "wayland/ShmBuffer.h"
#include "wayland/ShownBox.h"

class TOutputSurface;

// What a surface tells its window.
class TSurfaceOwner {
 public:
  // The compositor has given the surface its size (the first time, or a new one).
  virtual void SurfaceConfigured(TOutputSurface& surface) = 0;
  // The compositor is ready for a frame again, and the surface may owe one.
  virtual void SurfaceReady(TOutputSurface& surface) = 0;
  // The toplevel's close button or the like.
  virtual void SurfaceCloseAsked() = 0;
  // The compositor took the surface away (its output went): drop it.
  virtual void SurfaceClosed(TOutputSurface& surface) = 0;

 protected:
  ~TSurfaceOwner() = default;
};

class TOutputSurface {
 public:
  TOutputSurface(const TWaylandConnection& connection, TOutput& output, const std::string& caption,
                 TSurfaceOwner& owner);
  TOutputSurface(const TOutputSurface&) = delete;
  TOutputSurface& operator=(const TOutputSurface&) = delete;

  TOutput& Output() const { return output_; }
  wl_surface* Surface() const { return surface_.get(); }
  // Another owner hears of the surface from now on (its window went first).
  void SetOwner(TSurfaceOwner& owner) { owner_ = &owner; }
  bool Configured() const { return configured_; }
  // A frame of it has gone to the compositor.
  bool Shown() const { return front_ != nullptr; }
  // Its place in the desktop.
  TRect Place() const { return connection_.PlaceOf(output_); }
  void SetTitle(const std::string& caption);
  // An overlay asks for every key once more (a toplevel's keyboard is the
  // compositor's to give).
  void AskForKeyboard();

  // Draws into the next frame the part of area (desktop coordinates) that
  // lies on this output, from pixels (the whole desktop) with the box over
  // them; while the compositor is not ready for a frame, the area is owed
  // instead.
  void Present(const TPixelImage& pixels, const TRect& area, const TShownBox* box);
  // Moves, in the next frame, the pixels at from (desktop coordinates) to
  // to, as far as both lie on this output; says which parts of to on this
  // output it could not fill so (their source is elsewhere).
  std::vector<TRect> Copy(const TRect& from, TPoint to);
  // Shows the frame drawn since the last one, if any.
  void EndFrame();
  // Until when the next frame is better held back: the compositor has not
  // yet asked for it (an output that never asks, being off, is waited for a
  // little only). time_point::min() when it may be drawn now.
  std::chrono::steady_clock::time_point HoldFramesUntil() const;
  // What it owes, in desktop coordinates; owed no more.
  TRect TakeOwed();

 private:
  static const zwlr_layer_surface_v1_listener LayerListener;
  static const xdg_surface_listener XdgSurfaceListener;
  static const xdg_toplevel_listener ToplevelListener;
  static const wl_callback_listener FrameListener;

  void MakeLayer();
  void MakeToplevel(const std::string& caption);
  void Configure(TPoint size);
  TShmBuffer* FreeBuffer();
  // The buffer the next frame is drawn in; nullptr while the compositor is
  // not ready for one. What it missed of the last frame is brought up by
  // CatchUp before anything is drawn in it.
  TShmBuffer* Drawing();
  // Copies from the last frame what the buffer drawn in missed, but for the
  // part except (which the caller fills itself).
  void CatchUp(const TRect& except);
  void Draw(TShmBuffer& buffer, const TPixelImage& pixels, const TRect& local, const TRect& place,
            const TShownBox* box);
  void FrameDone();
  void Released();

  const TWaylandConnection& connection_;
  TOutput& output_;
  TSurfaceOwner* owner_;
  TProxy<wl_surface> surface_;
  TProxy<zwlr_layer_surface_v1> layer_;
  TProxy<xdg_surface> xdgSurface_;
  TProxy<xdg_toplevel> toplevel_;
  TProxy<wl_callback> frame_;
  std::array<std::unique_ptr<TShmBuffer>, 2> buffers_;
  TShmBuffer* front_ = nullptr;    // the last frame shown
  TShmBuffer* drawing_ = nullptr;  // the next one, while it is drawn
  TRect damage_;                   // what changed in it (buffer coordinates)
  TRect catchUp_;                  // what it still misses of the last frame
  std::chrono::steady_clock::time_point frameAsked_;
  TPoint size_;
  TPoint toplevelSize_;  // asked for by the toplevel's configure, until its surface's
  bool configured_ = false;
  TRect owed_;
};
