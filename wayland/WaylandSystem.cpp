#include "wayland/WaylandSystem.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "wayland/Cursor.h"
#include "wayland/KeyboardFocus.h"
#include "wayland/Window.h"

namespace {

// A desktop for the box to show on while no window of the saver's is on
// screen (an error before the show begins): the box needs surfaces to be
// drawn on and to take the keyboard.
class TBackdrop final : private TWindowEvents {
 public:
  TBackdrop(TWindowHost& host, TPoint size) : window_(host, Events()), size_(size) {
    window_.Create(Bounds(0, 0, size.X, size.Y), "", true);
    window_.ApplyCursor(true);
    window_.Map();
  }
  TWaylandWindow& Window() { return window_; }
  void Paint() { window_.PaintNow(size_.X, size_.Y, true); }

 private:
  TWindowEvents& Events() { return *this; }
  void WindowMapped() override { window_.Invalidate(Bounds(0, 0, size_.X, size_.Y)); }
  void WindowResized(int width, int height) override { size_ = {width, height}; }
  void WindowKey(Word, TShiftState, std::optional<char>) override {}
  void WindowMouse(TMouseAction, TMouseButton, TShiftState, TPoint) override {}
  void WindowCloseAsked() override {}
  void WindowPaint(TPixelImage& pixels, const TRect& area) override {
    for (int y = area.Top; y < area.Bottom; ++y) {
      std::fill_n(pixels.MutableRow(y) + area.Left, area.Width(), PixelOf(clBlack));
    }
  }

  TWaylandWindow window_;
  TPoint size_;
};

bool ClosesBox(Word key) {
  return key == VK_RETURN || key == VK_ESCAPE || key == VK_SPACE;
}

// The token with which the program that started the saver lets it take the
// keyboard (a terminal the user typed the command in), taken from the
// environment: it serves once, and not the saver's children.
std::string TakeActivationToken() {
  const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
  std::string taken = token != nullptr ? token : "";
  unsetenv("XDG_ACTIVATION_TOKEN");
  return taken;
}

class TWaylandSystem final : public TWindowSystem,
                             private TConnectionEvents,
                             private TInputSink,
                             private TWindowHost {
 public:
  bool Open() {
    TConnectionEvents& events = *this;
    TInputSink& input = *this;
    connection_ = TWaylandConnection::Open(events, input);
    if (connection_ == nullptr) {
      return false;
    }
    desktop_ = connection_->DesktopSize();
    activationToken_ = TakeActivationToken();
    return true;
  }

  ~TWaylandSystem() override {
    backdrop_.reset();
    for (TWaylandWindow* window : windows_) {
      window->Detach();  // every proxy goes before the connection does
    }
    windows_.clear();
  }

  std::unique_ptr<TNativeWindow> MakeWindow(TWindowEvents& events) override {
    TWindowHost& host = *this;
    auto window = std::make_unique<TWaylandWindow>(host, events);
    windows_.push_back(window.get());
    return window;
  }

  TPoint DesktopSize() const override { return desktop_; }
  int EventDescriptor() const override { return wl_display_get_fd(Display()); }

  bool EventsQueued() override {
    if (Gone()) {
      return false;
    }
    if (wl_display_prepare_read(Display()) != 0) {
      return true;  // read already, waiting to be handled
    }
    wl_display_cancel_read(Display());
    return false;
  }

  void DispatchEvents() override {
    if (Gone()) {
      return;
    }
    wl_display* const display = Display();
    while (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) {
        gone_ = true;
        return;
      }
    }
    wl_display_flush(display);
    pollfd ready{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
      if (wl_display_read_events(display) < 0) {
        gone_ = true;
      }
    } else {
      wl_display_cancel_read(display);
    }
    if ((ready.revents & (POLLHUP | POLLERR)) != 0 && (ready.revents & POLLIN) == 0) {
      gone_ = true;
    }
    if (wl_display_dispatch_pending(display) < 0) {
      gone_ = true;
    }
    WatchKeyboard();
    PaintBackdrop();
  }

  void Flush() override {
    if (!Gone() && wl_display_flush(Display()) < 0 && errno != EAGAIN) {
      gone_ = true;
    }
  }

  void Sync() override {
    WaitForTypingToStop();
    if (!Gone() && wl_display_roundtrip(Display()) < 0) {
      gone_ = true;
    }
  }

  bool Gone() const override { return gone_ || wl_display_get_error(Display()) != 0; }

  std::chrono::steady_clock::time_point NextCheck() const override { return grant_.Deadline(); }

  std::optional<std::string> Refusal() const override {
    if (!grant_.Refused(std::chrono::steady_clock::now())) {
      return std::nullopt;
    }
    return "the desktop did not give the screen saver the keyboard, so it ends rather than show "
           "while what is typed goes to another window. On GNOME that comes of focus-new-windows "
           "set to strict: set it to smart, or start the screen saver from a terminal that "
           "hands on an activation token";
  }

  TModalResult ShowMessageBox(const TMessageBoxRequest& request,
                              const std::function<bool()>& handleMessage) override {
    std::unique_ptr<TShownBox> outer = std::move(box_);
    const bool outerDone = boxDone_;
    if (std::none_of(windows_.begin(), windows_.end(),
                     [](const TWaylandWindow* window) { return window->HasSurfaces(); })) {
      TWindowHost& host = *this;
      backdrop_ = std::make_unique<TBackdrop>(host, desktop_);
      windows_.push_back(&backdrop_->Window());  // it leaves the list as it goes
    }
    box_ = MakeBox(request);
    boxDone_ = false;
    InvalidateEverywhere(box_->Place);
    CursorChanged();  // the box is clicked with the pointer
    PaintBackdrop();
    // A signal that ends the saver ends the box too.
    while (!boxDone_ && !Gone() && handleMessage()) {
    }
    const TRect place = box_->Place;
    box_ = std::move(outer);
    boxDone_ = outerDone;
    backdrop_.reset();
    InvalidateEverywhere(place);
    CursorChanged();
    return (request.Buttons & mbOK) != 0       ? mrOk
           : (request.Buttons & mbCancel) != 0 ? mrCancel
                                               : mrOk;
  }

 private:
  wl_display* Display() const { return connection_->Display(); }

  // ---- TWindowHost ----
  const TWaylandConnection& Connection() const override { return *connection_; }
  const TShownBox* Box() const override { return box_.get(); }
  void WindowGoing(TWaylandWindow& window) override { std::erase(windows_, &window); }
  bool Typing() const override {
    const TSeat* const seat = connection_->Seat();
    return seat != nullptr && seat->Typing(std::chrono::steady_clock::now());
  }

  void KeepWhileTyping(std::vector<std::unique_ptr<TOutputSurface>> surfaces) override {
    for (auto& surface : surfaces) {
      surface->SetOwner(kept_);
      kept_.Surfaces.push_back(std::move(surface));
    }
  }

  // The windows hidden while someone typed keep the keyboard until the
  // typing stops (a held key gives up after a while), then go.
  void WaitForTypingToStop() {
    // Long enough for a sentence typed at the saver; a key held down (someone
    // leaning on the keyboard) is let go of then.
    constexpr auto Longest = std::chrono::seconds(20);
    const auto lingering = [this] {
      return !kept_.Surfaces.empty() ||
             std::any_of(windows_.begin(), windows_.end(),
                         [](const TWaylandWindow* window) { return window->Lingering(); });
    };
    const auto giveUp = std::chrono::steady_clock::now() + Longest;
    while (lingering() && !Gone() && Typing() && std::chrono::steady_clock::now() < giveUp) {
      pollfd ready{wl_display_get_fd(Display()), POLLIN, 0};
      wl_display_flush(Display());
      poll(&ready, 1, 50);
      DispatchEvents();
    }
    for (TWaylandWindow* window : windows_) {
      if (window->Lingering()) {
        window->EndLingering();
      }
    }
    kept_.Surfaces.clear();
  }
  void CursorChanged() override {
    if (const TSeat* seat = connection_->Seat()) {
      ApplyCursor(seat->PointerSurface(), seat->PointerSerial());
    }
  }

  // A full-screen toplevel has the keyboard only if the compositor gives it:
  // the grace period for that begins, and the token of the program that
  // started the saver (where there is one) asks for it.
  void WindowOnScreen(wl_surface* surface) override {
    if (connection_->LayerShell() != nullptr) {
      return;  // an overlay takes the keyboard itself
    }
    grant_.Shown(std::chrono::steady_clock::now());
    if (!activationToken_.empty() && connection_->Activation() != nullptr) {
      xdg_activation_v1_activate(connection_->Activation(), activationToken_.c_str(), surface);
      activationToken_.clear();
    }
  }

  // ---- the keyboard ----
  bool OnShow(const wl_surface* surface) const {
    return surface != nullptr &&
           (std::any_of(
                windows_.begin(), windows_.end(),
                [surface](const TWaylandWindow* window) { return window->Owns(surface); }) ||
            std::any_of(kept_.Surfaces.begin(), kept_.Surfaces.end(),
                        [surface](const auto& kept) { return kept->Surface() == surface; }));
  }

  // Where the keyboard is after the events just handled: given in time or
  // not, and asked for again where the compositor let another window take it.
  void WatchKeyboard() {
    const TSeat* const seat = connection_->Seat();
    const bool onShow = seat != nullptr && OnShow(seat->KeyboardSurface());
    grant_.Seen(seat != nullptr && seat->HasKeyboard(), onShow, std::chrono::steady_clock::now());
    const auto showing =
        std::find_if(windows_.begin(), windows_.end(),
                     [](const TWaylandWindow* window) { return window->Showing(); });
    if (hold_.AskAgain(onShow, showing != windows_.end())) {
      (*showing)->AskForKeyboard();
    }
  }

  // ---- TConnectionEvents ----
  void OutputChanged(TOutput& output) override {
    for (TWaylandWindow* window : windows_) {
      window->OutputChanged(output);
    }
    DesktopChanged();
  }

  void OutputGoing(TOutput& output) override {
    for (TWaylandWindow* window : windows_) {
      window->OutputGoing(output);
    }
    std::erase_if(kept_.Surfaces,
                  [&output](const auto& kept) { return &kept->Output() == &output; });
  }

  void OutputGone() override { DesktopChanged(); }

  void DesktopChanged() {
    if (connection_ == nullptr) {
      return;  // still opening: the size is read once it is open
    }
    const TPoint size = connection_->DesktopSize();
    if (size == desktop_) {
      return;
    }
    desktop_ = size;
    for (TWaylandWindow* window : windows_) {
      window->DesktopResized(size);
    }
  }

  // ---- TInputSink ----
  void Key(wl_surface* surface, Word key, TShiftState shift, std::optional<char> typed) override {
    if (box_ != nullptr) {
      boxDone_ = boxDone_ || ClosesBox(key);
      return;
    }
    if (TWaylandWindow* window = WindowOf(surface)) {
      window->Key(key, shift, typed);
    }
  }

  void Mouse(wl_surface* surface, TMouseAction action, TMouseButton button, TShiftState shift,
             TPoint at) override {
    TWaylandWindow* const window = surface != nullptr ? WindowOf(surface) : nullptr;
    if (window == nullptr) {
      return;  // over no surface of ours, its place is no place of the desktop
    }
    const TPoint origin = window->OriginOf(surface);
    const TPoint onDesktop{at.X + origin.X, at.Y + origin.Y};
    if (box_ != nullptr) {
      const TPoint inBox{onDesktop.X - box_->Place.Left, onDesktop.Y - box_->Place.Top};
      if (action == TMouseAction::Up && button == TMouseButton::mbLeft &&
          box_->Face.HitsOk(inBox)) {
        boxDone_ = true;
      }
      return;
    }
    window->Mouse(action, button, shift, onDesktop);
  }

  void PointerEntered(wl_surface* surface, std::uint32_t serial) override {
    ApplyCursor(surface, serial);
  }

  // Over a surface of ours: the arrow while the box shows or where the
  // window's cursor is not hidden, else none.
  void ApplyCursor(wl_surface* surface, std::uint32_t serial) {
    TSeat* const seat = connection_->Seat();
    TWaylandWindow* const window = surface != nullptr ? WindowOf(surface) : nullptr;
    if (seat == nullptr || window == nullptr) {
      return;
    }
    if (box_ == nullptr && window->CursorHidden()) {
      seat->SetCursor(serial, nullptr);
      return;
    }
    if (arrow_ == nullptr) {
      arrow_ = std::make_unique<TArrowCursor>(connection_->Compositor(), connection_->Shm());
    }
    seat->SetCursor(serial, arrow_->Surface());
  }

  // The window the surface is one of; for a key that came to no surface, the
  // first window on screen.
  TWaylandWindow* WindowOf(const wl_surface* surface) const {
    for (TWaylandWindow* window : windows_) {
      if (window->Owns(surface)) {
        return window;
      }
    }
    if (surface == nullptr) {
      for (TWaylandWindow* window : windows_) {
        if (window->HasSurfaces()) {
          return window;
        }
      }
    }
    return nullptr;
  }

  // ---- the box ----
  std::unique_ptr<TShownBox> MakeBox(const TMessageBoxRequest& request) const {
    const std::vector<TOutput*> outputs = connection_->ReadyOutputs();
    const TRect first = outputs.empty() ? Bounds(0, 0, desktop_.X, desktop_.Y)
                                        : connection_->PlaceOf(*outputs.front());
    const TBoxFace face(request, first.Width() >= 2000 ? 2 : 1);
    const TPoint size = face.Size();
    const TRect place = Bounds(first.Left + (first.Width() - size.X) / 2,
                               first.Top + (first.Height() - size.Y) / 2, size.X, size.Y);
    return std::make_unique<TShownBox>(TShownBox{face, place});
  }

  void InvalidateEverywhere(const TRect& rect) {
    for (TWaylandWindow* window : windows_) {
      window->Invalidate(rect);
    }
  }

  void PaintBackdrop() {
    if (backdrop_ != nullptr) {
      backdrop_->Paint();
      wl_display_flush(Display());
    }
  }

  std::unique_ptr<TWaylandConnection> connection_;
  std::vector<TWaylandWindow*> windows_;
  // Surfaces of windows gone while someone typed: shown as they were, taking
  // the keys, and nothing else.
  struct TKeptSurfaces final : TSurfaceOwner {
    void SurfaceConfigured(TOutputSurface&) override {}
    void SurfaceReady(TOutputSurface&) override {}
    void SurfaceCloseAsked() override {}
    void SurfaceClosed(TOutputSurface& surface) override {
      std::erase_if(Surfaces, [&surface](const auto& kept) { return kept.get() == &surface; });
    }
    std::vector<std::unique_ptr<TOutputSurface>> Surfaces;
  };
  TKeptSurfaces kept_;
  std::unique_ptr<TBackdrop> backdrop_;
  std::unique_ptr<TShownBox> box_;
  std::unique_ptr<TArrowCursor> arrow_;
  bool boxDone_ = false;
  TPoint desktop_;
  bool gone_ = false;
  std::string activationToken_;
  TKeyboardGrant grant_;
  TKeyboardHold hold_;
};

}  // namespace

std::unique_ptr<TWindowSystem> OpenWaylandSystem() {
  auto system = std::make_unique<TWaylandSystem>();
  if (!system->Open()) {
    return nullptr;
  }
  return system;
}

namespace {

bool WaylandServes(const TShowPlace& place) {
  return !place.Hosted();
}

std::unique_ptr<TWindowSystem> OpenWaylandAt(const TShowPlace&) {
  return OpenWaylandSystem();
}

std::string WaylandNotFound() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return std::string("no Wayland compositor at WAYLAND_DISPLAY=") +
         (display != nullptr ? display : "");
}

}  // namespace

const TWindowSystemEntry WaylandWindowSystem = {"wayland", "Wayland", WaylandServes, OpenWaylandAt,
                                                WaylandNotFound};
