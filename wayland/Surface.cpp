#include "wayland/Surface.h"

#include <algorithm>
#include <cstring>

namespace {

TOutputSurface* SurfaceOf(void* data) {
  return static_cast<TOutputSurface*>(data);
}

TRect Moved(const TRect& rect, int dx, int dy) {
  return Bounds(rect.Left + dx, rect.Top + dy, rect.Width(), rect.Height());
}

constexpr char Namespace[] = "lumora-saver";

}  // namespace

const zwlr_layer_surface_v1_listener TOutputSurface::LayerListener{
    [](void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
       std::uint32_t height) {
      zwlr_layer_surface_v1_ack_configure(layer, serial);
      SurfaceOf(data)->Configure({static_cast<int>(width), static_cast<int>(height)});
    },
    [](void* data, zwlr_layer_surface_v1*) {
      TOutputSurface* const self = SurfaceOf(data);
      self->owner_->SurfaceClosed(*self);  // self is gone now
    }};

const xdg_surface_listener TOutputSurface::XdgSurfaceListener{
    [](void* data, xdg_surface* surface, std::uint32_t serial) {
      xdg_surface_ack_configure(surface, serial);
      SurfaceOf(data)->Configure(SurfaceOf(data)->toplevelSize_);
    }};

const xdg_toplevel_listener TOutputSurface::ToplevelListener{
    [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
      SurfaceOf(data)->toplevelSize_ = {width, height};
    },
    [](void* data, xdg_toplevel*) { SurfaceOf(data)->owner_->SurfaceCloseAsked(); },
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {}};

const wl_callback_listener TOutputSurface::FrameListener{
    [](void* data, wl_callback*, std::uint32_t) { SurfaceOf(data)->FrameDone(); }};

TOutputSurface::TOutputSurface(const TWaylandConnection& connection, TOutput& output,
                               const std::string& caption, TSurfaceOwner& owner)
    : connection_(connection),
      output_(output),
      owner_(&owner),
      surface_(wl_compositor_create_surface(connection.Compositor())) {
  if (connection.LayerShell() != nullptr) {
    MakeLayer();
  } else {
    MakeToplevel(caption);
  }
  // No buffer yet: the compositor answers with the surface's size.
  wl_surface_commit(surface_.get());
}

void TOutputSurface::MakeLayer() {
  layer_.reset(zwlr_layer_shell_v1_get_layer_surface(connection_.LayerShell(), surface_.get(),
                                                     output_.Proxy(),
                                                     ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, Namespace));
  zwlr_layer_surface_v1* const layer = layer_.get();
  // The whole output: held to every edge, no size of its own, over every panel.
  zwlr_layer_surface_v1_set_anchor(
      layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                 ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_size(layer, 0, 0);
  zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
  // Every key comes to the saver, none to the window beneath.
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  zwlr_layer_surface_v1_add_listener(layer, &LayerListener, this);
}

void TOutputSurface::MakeToplevel(const std::string& caption) {
  xdgSurface_.reset(xdg_wm_base_get_xdg_surface(connection_.WindowManager(), surface_.get()));
  xdg_surface_add_listener(xdgSurface_.get(), &XdgSurfaceListener, this);
  toplevel_.reset(xdg_surface_get_toplevel(xdgSurface_.get()));
  xdg_toplevel_add_listener(toplevel_.get(), &ToplevelListener, this);
  xdg_toplevel_set_title(toplevel_.get(), caption.c_str());
  xdg_toplevel_set_app_id(toplevel_.get(), Namespace);
  xdg_toplevel_set_fullscreen(toplevel_.get(), output_.Proxy());
}

void TOutputSurface::SetTitle(const std::string& caption) {
  if (toplevel_) {
    xdg_toplevel_set_title(toplevel_.get(), caption.c_str());
  }
}

void TOutputSurface::Configure(TPoint size) {
  // No size of the compositor's own choosing: the output's.
  const TRect place = Place();
  if (size.X <= 0 || size.Y <= 0) {
    size = {place.Width(), place.Height()};
  }
  if (size != size_) {
    buffers_ = {};
    size_ = size;
  }
  configured_ = true;
  owner_->SurfaceConfigured(*this);
}

TShmBuffer* TOutputSurface::FreeBuffer() {
  for (auto& buffer : buffers_) {
    if (buffer == nullptr) {
      buffer = TShmBuffer::Make(connection_.Shm(), size_, [this] { Released(); });
    }
    if (buffer != nullptr && !buffer->Busy()) {
      return buffer.get();
    }
  }
  return nullptr;
}

void TOutputSurface::Present(const TPixelImage& pixels, const TRect& area, const TShownBox* box) {
  const TRect place = Place();
  const TRect onOutput = Intersection(area, place);
  if (onOutput.Width() <= 0) {
    return;
  }
  TShmBuffer* const buffer = frame_ || !configured_ ? nullptr : FreeBuffer();
  if (buffer == nullptr) {
    // Not ready for a frame (a hidden output sends no frame callbacks): the
    // other outputs go on, and this one catches up when it is ready.
    owed_ = UnionRect(owed_, onOutput);
    return;
  }
  const TRect local =
      Intersection(Moved(onOutput, -place.Left, -place.Top), Bounds(0, 0, size_.X, size_.Y));
  if (local.Width() <= 0) {
    return;
  }
  Draw(*buffer, pixels, local, place, box);
  for (auto& other : buffers_) {
    if (other != nullptr && other.get() != buffer) {
      other->Owe(local);
    }
  }
  wl_surface* const surface = surface_.get();
  wl_surface_attach(surface, buffer->Buffer(), 0, 0);
  wl_surface_damage_buffer(surface, local.Left, local.Top, local.Width(), local.Height());
  frame_.reset(wl_surface_frame(surface));
  wl_callback_add_listener(frame_.get(), &FrameListener, this);
  wl_surface_commit(surface);
  buffer->Committed();
}

void TOutputSurface::Draw(TShmBuffer& buffer, const TPixelImage& pixels, const TRect& local,
                          const TRect& place, const TShownBox* box) {
  // What changed, and what this buffer missed while the other one was shown.
  const TRect copy = Intersection(UnionRect(local, buffer.Owed()), Bounds(0, 0, size_.X, size_.Y));
  const TRect source = Intersection(Moved(copy, place.Left, place.Top),
                                    Bounds(0, 0, pixels.Width(), pixels.Height()));
  for (int y = source.Top; y < source.Bottom; ++y) {
    std::uint32_t* const row = buffer.Pixels() +
                               static_cast<std::ptrdiff_t>(y - place.Top) * buffer.Stride() +
                               (source.Left - place.Left);
    std::memcpy(row, pixels.Row(y) + source.Left,
                static_cast<std::size_t>(source.Width()) * sizeof(std::uint32_t));
  }
  if (box != nullptr) {
    box->Face.Draw(buffer.Pixels(), buffer.Stride(), Bounds(0, 0, size_.X, size_.Y),
                   {box->Place.Left - place.Left, box->Place.Top - place.Top}, copy);
  }
  buffer.Drawn();
}

TRect TOutputSurface::TakeOwed() {
  const TRect owed = owed_;
  owed_ = TRect{};
  return owed;
}

void TOutputSurface::FrameDone() {
  frame_.reset();
  owner_->SurfaceReady(*this);
}

void TOutputSurface::Released() {
  if (!frame_ && owed_.Width() > 0) {
    owner_->SurfaceReady(*this);
  }
}
