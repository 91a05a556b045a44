/*
 * Carries a window's pixels to the compositor one frame at a time. The constructor commits a
 * surface without a buffer, and the configure that answers it sets the size and tells the owner.
 * Present and Copy then both draw in the buffer Drawing hands out and gather what changed in
 * damage_, until EndFrame commits it and asks for a frame callback. While that callback is
 * outstanding, or no buffer is free, areas collect in owed_; FrameDone or Released then prompts
 * the owner, who can fetch them with TakeOwed.
 */
#include "wayland/Surface.h"

#include <algorithm>
#include <cstring>

namespace {

// The data pointer is the this given when each listener was added, so a surface must stay at one
// address while its proxies live.
TOutputSurface* SurfaceOf(void* data) {
  return static_cast<TOutputSurface*>(data);
}

// Copies area of one buffer to at in another.
void CopyBetween(TShmBuffer& from, TShmBuffer& to, const TRect& area, TPoint at) {
  // Stride counts pixels, not bytes, as Pixels() points to 32-bit values. The buffers must be two
  // different ones, since memcpy allows no overlap, and nothing is clipped here.
  for (int y = 0; y < area.Height(); ++y) {
    std::memcpy(
        to.Pixels() + static_cast<std::ptrdiff_t>(at.Y + y) * to.Stride() + at.X,
        from.Pixels() + static_cast<std::ptrdiff_t>(area.Top + y) * from.Stride() + area.Left,
        static_cast<std::size_t>(area.Width()) * sizeof(std::uint32_t));
  }
}

constexpr char Namespace[] = "lumora-saver";

}  // namespace

const zwlr_layer_surface_v1_listener TOutputSurface::LayerListener{
    [](void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
       std::uint32_t height) {
      // The acknowledgement has to reach the compositor before the commit that answers this
      // configure, and the owner may draw as soon as Configure calls it.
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
      // Only kept here: the xdg_surface configure that closes the sequence applies it.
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
  // Zero leaves both lengths to the compositor, which the protocol allows only with opposite edges
  // anchored, as above.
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

void TOutputSurface::AskForKeyboard() {
  if (!layer_) {
    return;
  }
  // The compositor hears a change only: none of the keys, then all again.
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      layer_.get(), ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
  // Interactivity is pending state until a commit. Without this one the second setting would
  // replace the first, and the compositor would see no change.
  wl_surface_commit(surface_.get());
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      layer_.get(), ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  wl_surface_commit(surface_.get());
}

void TOutputSurface::Configure(TPoint size) {
  // No size of the compositor's own choosing: the output's.
  const TRect place = Place();
  // One missing length replaces both: 0 by 0, or 800 by 0, becomes 1920 by 1080 on an output of
  // that size.
  if (size.X <= 0 || size.Y <= 0) {
    size = {place.Width(), place.Height()};
  }
  // front_ and drawing_ point into buffers_, so they are cleared along with it. A frame callback
  // still awaited stays, and Drawing refuses until it comes. The same size again keeps buffers and
  // any frame begun.
  if (size != size_) {
    front_ = nullptr;
    drawing_ = nullptr;
    catchUp_ = TRect{};
    buffers_ = {};
    size_ = size;
  }
  // Set before the owner is told, because Drawing gives no buffer while it is false.
  configured_ = true;
  owner_->SurfaceConfigured(*this);
}

TShmBuffer* TOutputSurface::FreeBuffer() {
  for (auto& buffer : buffers_) {
    if (buffer == nullptr) {
      // Buffers are made on first need, at the current size. If one can't be made its slot stays
      // empty, the other is tried, and the next call tries again.
      buffer = TShmBuffer::Make(connection_.Shm(), size_, [this] { Released(); });
    }
    if (buffer != nullptr && !buffer->Busy()) {
      return buffer.get();
    }
  }
  return nullptr;
}

TShmBuffer* TOutputSurface::Drawing() {
  // All drawing between two EndFrame calls goes into the same buffer.
  if (drawing_ != nullptr) {
    return drawing_;
  }
  // A hidden output sends no frame callbacks: the other outputs go on, and
  // this one catches up when it is ready.
  TShmBuffer* const buffer = frame_ || !configured_ ? nullptr : FreeBuffer();
  if (buffer == nullptr) {
    return nullptr;
  }
  // What this buffer missed while the other one was shown comes from that
  // one: the window's pixels are not all a copy of the screen.
  const TRect missed = Intersection(buffer->Owed(), Bounds(0, 0, size_.X, size_.Y));
  // Nothing to catch up on the first frame, or when the buffer is itself the last one shown.
  catchUp_ = front_ != nullptr && front_ != buffer ? missed : TRect{};
  buffer->Drawn();
  drawing_ = buffer;
  damage_ = TRect{};
  return drawing_;
}

void TOutputSurface::CatchUp(const TRect& except) {
  if (catchUp_.Width() <= 0 || drawing_ == nullptr || front_ == nullptr) {
    catchUp_ = TRect{};
    return;
  }
  for (const TRect& part : Difference(catchUp_, except)) {
    CopyBetween(*front_, *drawing_, part, {part.Left, part.Top});
  }
  catchUp_ = TRect{};
}

void TOutputSurface::Present(const TPixelImage& pixels, const TRect& area, const TShownBox* box) {
  const TRect place = Place();
  const TRect onOutput = Intersection(area, place);
  if (onOutput.Width() <= 0) {
    return;
  }
  TShmBuffer* const buffer = Drawing();
  if (buffer == nullptr) {
    // Kept in desktop coordinates, unlike damage_ and catchUp_, which are in the buffer's.
    owed_ = UnionRect(owed_, onOutput);
    return;
  }
  // With the output at 1920 across, an area from 2000 to 2100 becomes 80 to 180 here. It is
  // clipped to size_ too, as the configured size may differ from the output's.
  const TRect local =
      Intersection(Moved(onOutput, -place.Left, -place.Top), Bounds(0, 0, size_.X, size_.Y));
  if (local.Width() <= 0) {
    return;
  }
  // Must come before Draw: done later, it would lay the last frame's older pixels over the new
  // ones.
  CatchUp(TRect{});
  Draw(*buffer, pixels, local, place, box);
  damage_ = UnionRect(damage_, local);
}

std::vector<TRect> TOutputSurface::Copy(const TRect& from, TPoint to) {
  const TRect place = Place();
  TCopyPlan plan = PlanCopy(from, to, place, size_);
  if (plan.Source.Width() <= 0 && plan.Missed.empty()) {
    return {};  // nothing of the destination lies on this output
  }
  TShmBuffer* const buffer = Drawing();
  if (buffer == nullptr) {
    // Painted whole when the compositor is ready again.
    const TRect destination = Bounds(to.X, to.Y, from.Width(), from.Height());
    owed_ = UnionRect(owed_, Intersection(UnionRect(destination, from), place));
    return {};
  }
  const TRect& source = plan.Source;
  const TRect& copied = plan.Copied;
  const int rows = source.Height();
  // A catch-up still pending means nothing has been drawn in this frame yet, so front_ holds the
  // current pixels and this buffer does not.
  if (catchUp_.Width() > 0 && front_ != nullptr) {
    // The buffer is yet to be brought up to the last frame: the moved pixels
    // come straight from that frame, around them the rest it missed, and
    // nothing is copied twice.
    CopyBetween(*front_, *buffer, source, {copied.Left, copied.Top});
    CatchUp(copied);
    if (rows > 0) {
      damage_ = UnionRect(damage_, copied);
    }
    return std::move(plan.Missed);
  }
  // Rows in the order that reads each before it is written over.
  const bool down = copied.Top > source.Top;
  for (int i = 0; i < rows; ++i) {
    // Three rows moved down by one go 2, 1, 0; going 0, 1, 2 would overwrite row 1 before it was
    // read.
    const int y = down ? rows - 1 - i : i;
    // memmove, because in a purely sideways move a row overlaps itself.
    std::memmove(buffer->Pixels() + static_cast<std::ptrdiff_t>(copied.Top + y) * buffer->Stride() +
                     copied.Left,
                 buffer->Pixels() + static_cast<std::ptrdiff_t>(source.Top + y) * buffer->Stride() +
                     source.Left,
                 static_cast<std::size_t>(source.Width()) * sizeof(std::uint32_t));
  }
  if (rows > 0) {
    damage_ = UnionRect(damage_, copied);
  }
  return std::move(plan.Missed);
}

std::chrono::steady_clock::time_point TOutputSurface::HoldFramesUntil() const {
  constexpr auto LongestWait = std::chrono::milliseconds(100);
  // Passing this time does not free the surface: while frame_ stands Drawing still returns
  // nullptr, and what is presented is owed.
  return frame_ ? frameAsked_ + LongestWait : std::chrono::steady_clock::time_point::min();
}

void TOutputSurface::EndFrame() {
  if (drawing_ == nullptr) {
    return;
  }
  // Present can take a buffer and return without catching up, when its area lies outside size_.
  // Finishing here leaves the buffer level with the last frame even if it isn't shown.
  CatchUp(TRect{});
  TShmBuffer* const buffer = drawing_;
  drawing_ = nullptr;
  if (damage_.Width() <= 0) {
    return;  // nothing changed here: the buffer stays free
  }
  // The other buffer lacks this frame's changes; Drawing reads them back when its turn comes.
  for (auto& other : buffers_) {
    if (other != nullptr && other.get() != buffer) {
      other->Owe(damage_);
    }
  }
  wl_surface* const surface = surface_.get();
  wl_surface_attach(surface, buffer->Buffer(), 0, 0);
  wl_surface_damage_buffer(surface, damage_.Left, damage_.Top, damage_.Width(), damage_.Height());
  // The callback request belongs to the next commit, so it has to precede it.
  frame_.reset(wl_surface_frame(surface));
  wl_callback_add_listener(frame_.get(), &FrameListener, this);
  frameAsked_ = std::chrono::steady_clock::now();
  wl_surface_commit(surface);
  buffer->Committed();
  front_ = buffer;
}

void TOutputSurface::Draw(TShmBuffer& buffer, const TPixelImage& pixels, const TRect& local,
                          const TRect& place, const TShownBox* box) {
  const TRect copy = local;
  // Back in desktop coordinates and clipped to the image; buffer pixels beyond the image stay as
  // they were.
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
    // The box goes over the fresh pixels, within the same area. Its position may be negative: a
    // box at 1900 on an output starting at 1920 is drawn from -20.
    box->Face.Draw(buffer.Pixels(), buffer.Stride(), Bounds(0, 0, size_.X, size_.Y),
                   {box->Place.Left - place.Left, box->Place.Top - place.Top}, copy);
  }
}

TRect TOutputSurface::TakeOwed() {
  // Emptied before the caller repaints, so that a Present finding no buffer can owe the area anew.
  const TRect owed = owed_;
  owed_ = TRect{};
  return owed;
}

void TOutputSurface::FrameDone() {
  // Cleared first, since the owner may draw at once and Drawing refuses while frame_ is set.
  frame_.reset();
  owner_->SurfaceReady(*this);
}

void TOutputSurface::Released() {
  // Matters when the callback came while both buffers were busy. With a callback still due,
  // FrameDone will tell the owner instead.
  if (!frame_ && owed_.Width() > 0) {
    owner_->SurfaceReady(*this);
  }
}
