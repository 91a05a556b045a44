/*
 * Spreads one window over the outputs of a Wayland desktop. Map makes a surface for each ready
 * output, and painting, scrolling copies and titles are passed on to those surfaces, which call
 * back here when they are configured, ready for more or closed. Create has to come before Map,
 * which otherwise does nothing. Unmap may leave the surfaces in place while someone types;
 * lingering_ marks that state, and keys and mouse events are dropped during it. Detach cuts the
 * tie to the host for good: host_ is null from then on.
 */
#include "wayland/Window.h"

#include <algorithm>

TWaylandWindow::TWaylandWindow(TWindowHost& host, TWindowEvents& events)
    : TNativeWindow(events), host_(&host) {}

TWaylandWindow::~TWaylandWindow() {
  if (host_ != nullptr) {
    if (lingering_) {
      host_->KeepWhileTyping(std::move(surfaces_));
    }
    host_->WindowGoing(*this);
  }
  // Cleared while the window is still whole, since each surface was given this window as its
  // owner.
  surfaces_.clear();
}

void TWaylandWindow::Create(const TRect&, const std::string& caption, bool) {
  caption_ = caption;
  created_ = host_ != nullptr;
}

void TWaylandWindow::Destroy() {
  // Unmap may leave the window lingering, so surfaces can outlast Destroy while Exists already
  // says false.
  Unmap();
  created_ = false;
}

void TWaylandWindow::Map() {
  // Old surfaces have to go first: the test below would otherwise find them and return, with
  // lingering_ still set and input still dropped.
  if (lingering_) {
    EndLingering();  // shown again: surfaces made afresh
  }
  // created_ is true only while host_ is set, as Create and Detach see to it, so host_ needs no
  // test of its own below.
  if (!created_ || !surfaces_.empty()) {
    return;
  }
  mapped_ = false;
  for (TOutput* output : host_->Connection().ReadyOutputs()) {
    AddSurface(*output);
  }
}

void TWaylandWindow::Unmap() {
  if (!surfaces_.empty() && host_ != nullptr && host_->Typing()) {
    lingering_ = true;
    mapped_ = false;
    return;
  }
  EndLingering();
}

void TWaylandWindow::EndLingering() {
  surfaces_.clear();
  mapped_ = false;
  lingering_ = false;
}

void TWaylandWindow::SetTitle(const std::string& caption) {
  caption_ = caption;
  for (const auto& surface : surfaces_) {
    surface->SetTitle(caption);
  }
}

void TWaylandWindow::ApplyCursor(bool hidden) {
  cursorHidden_ = hidden;
  if (host_ != nullptr) {
    host_->CursorChanged();
  }
}

bool TWaylandWindow::Owns(const wl_surface* surface) const {
  return surface != nullptr &&
         std::any_of(surfaces_.begin(), surfaces_.end(),
                     [surface](const auto& mine) { return mine->Surface() == surface; });
}

TPoint TWaylandWindow::OriginOf(const wl_surface* surface) const {
  for (const auto& mine : surfaces_) {
    if (mine->Surface() == surface) {
      const TRect place = mine->Place();
      return {place.Left, place.Top};
    }
  }
  // An unknown surface gives the same answer as one at the desktop's origin; Owns tells the two
  // apart.
  return {};
}

TOutputSurface* TWaylandWindow::SurfaceOn(const TOutput& output) const {
  for (const auto& surface : surfaces_) {
    if (&surface->Output() == &output) {
      return surface.get();
    }
  }
  return nullptr;
}

void TWaylandWindow::AddSurface(TOutput& output) {
  // The base class is private, so the conversion has to happen here: std::make_unique has no
  // access to it.
  TSurfaceOwner& owner = *this;
  surfaces_.push_back(
      std::make_unique<TOutputSurface>(host_->Connection(), output, caption_, owner));
}

void TWaylandWindow::OutputChanged(TOutput& output) {
  if (surfaces_.empty()) {
    return;  // not on screen: Map covers every output there is then
  }
  if (TOutputSurface* surface = SurfaceOn(output)) {
    Invalidate(surface->Place());  // it may lie elsewhere in the desktop now
  } else {
    AddSurface(output);  // a new output is covered too
  }
}

void TWaylandWindow::OutputGoing(const TOutput& output) {
  // Surfaces are matched by the output's address and refer to it, so this has to run before the
  // output is destroyed.
  std::erase_if(surfaces_,
                [&output](const auto& surface) { return &surface->Output() == &output; });
}

void TWaylandWindow::DesktopResized(TPoint size) {
  if (created_) {
    Events().WindowResized(size.X, size.Y);
  }
}

void TWaylandWindow::Key(Word key, TShiftState shift, std::optional<char> typed) {
  if (!lingering_) {
    Events().WindowKey(key, shift, typed);
  }
}

void TWaylandWindow::Mouse(TMouseAction action, TMouseButton button, TShiftState shift, TPoint at) {
  if (!lingering_) {
    Events().WindowMouse(action, button, shift, at);
  }
}

void TWaylandWindow::Detach() {
  // No lingering here, even while someone types. With host_ null the destructor makes no calls to
  // the host and a later Create leaves the window uncreated.
  surfaces_.clear();
  mapped_ = false;
  created_ = false;
  host_ = nullptr;
}

bool TWaylandWindow::CanPresent() const {
  return std::any_of(surfaces_.begin(), surfaces_.end(),
                     [](const auto& surface) { return surface->Configured(); });
}

void TWaylandWindow::Present(const TPixelImage& pixels, const TRect& area) {
  const TShownBox* const box = host_ != nullptr ? host_->Box() : nullptr;
  for (const auto& surface : surfaces_) {
    surface->Present(pixels, area, box);
  }
}

void TWaylandWindow::SurfaceConfigured(TOutputSurface& surface) {
  Invalidate(surface.Place());  // as an X11 window is exposed
  const bool all = std::all_of(surfaces_.begin(), surfaces_.end(),
                               [](const auto& mine) { return mine->Configured(); });
  // Reported once per Map: with three outputs, the first two to be configured just repaint and the
  // third sends WindowMapped. A surface added later finds mapped_ set.
  if (all && !mapped_) {
    mapped_ = true;
    Events().WindowMapped();
  }
}

void TWaylandWindow::SurfaceReady(TOutputSurface& surface) {
  Invalidate(surface.TakeOwed());
}

void TWaylandWindow::SurfaceCloseAsked() {
  Events().WindowCloseAsked();
}

void TWaylandWindow::SurfaceClosed(TOutputSurface& surface) {
  // This destroys the surface, so the caller must not touch it after the call.
  std::erase_if(surfaces_, [&surface](const auto& mine) { return mine.get() == &surface; });
}

bool TWaylandWindow::CanCopyOnScreen() const {
  return host_ != nullptr && host_->Box() == nullptr && CanPresent();
}

std::vector<TRect> TWaylandWindow::CopyOnScreen(const TRect& from, TPoint to) {
  if (!CanCopyOnScreen()) {
    // Nothing was copied, so the whole target is reported as missed: a 100 x 50 part moved to (20,
    // 10) gives the 100 x 50 area at (20, 10) to paint.
    return {Bounds(to.X, to.Y, from.Width(), from.Height())};
  }
  std::vector<TRect> missed;
  for (const auto& surface : surfaces_) {
    for (const TRect& part : surface->Copy(from, to)) {
      missed.push_back(part);
    }
  }
  return missed;
}

void TWaylandWindow::FrameEnd() {
  for (const auto& surface : surfaces_) {
    surface->EndFrame();
  }
}

void TWaylandWindow::AskForKeyboard() {
  for (const auto& surface : surfaces_) {
    if (surface->Shown()) {
      surface->AskForKeyboard();
      return;  // one surface of the window is enough: the keyboard is the show's
    }
  }
}

TWaylandWindow::Clock::time_point TWaylandWindow::PaintIfDue(Clock::time_point now, int width,
                                                             int height, bool visible) {
  Clock::time_point hold = Clock::time_point::min();
  for (const auto& surface : surfaces_) {
    // The slowest output decides: holds ending in 8 ms and 16 ms make the window wait 16 ms.
    // Without surfaces, hold stays at the minimum and delays nothing.
    hold = std::max(hold, surface->HoldFramesUntil());
  }
  if (PaintPending() && now < hold) {
    return hold;  // the frame callback wakes the loop before then
  }
  return TNativeWindow::PaintIfDue(now, width, height, visible);
}
