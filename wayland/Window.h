// A form's window on a Wayland desktop: one surface on every output, each
// showing its output's part of the window (which covers the desktop).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/WindowSystem.h"
#include "wayland/Surface.h"

class TWaylandWindow;

// What a window asks of its window system.
class TWindowHost {
 public:
  virtual const TWaylandConnection& Connection() const = 0;
  // The message box showing now, or nullptr.
  virtual const TShownBox* Box() const = 0;
  virtual void WindowGoing(TWaylandWindow& window) = 0;
  // Someone is typing at the saver's surfaces.
  virtual bool Typing() const = 0;
  // A window that goes while someone types leaves its surfaces, which keep
  // the keyboard until the typing stops.
  virtual void KeepWhileTyping(std::vector<std::unique_ptr<TOutputSurface>> surfaces) = 0;
  // A window's cursor is hidden or shown now.
  virtual void CursorChanged() = 0;

 protected:
  ~TWindowHost() = default;
};

class TWaylandWindow final : public TNativeWindow, private TSurfaceOwner {
 public:
  TWaylandWindow(TWindowHost& host, TWindowEvents& events);
  ~TWaylandWindow() override;

  bool OnScreen() const override { return true; }
  bool Exists() const override { return created_; }
  bool Mapped() const override { return mapped_; }

  // The window covers the desktop, whatever bounds say. Map gives it one
  // surface on every output (as an X11 window shows once mapped).
  void Create(const TRect& bounds, const std::string& caption, bool ownPlace) override;
  void Destroy() override;
  void Map() override;
  void Unmap() override;
  // Hidden while someone typed at it, the window keeps its surfaces (and the
  // keyboard) until the typing stops: what follows the key that ended the
  // show must not reach the window beneath. The host ends it then.
  bool Lingering() const { return lingering_; }
  void EndLingering();
  void SetTitle(const std::string& caption) override;
  // Nothing to grab: the layer surfaces take the keyboard for themselves, and
  // the pointer's events over them are theirs.
  void TakeInput(bool) override {}
  void ReleasePointer() override {}
  void ApplyCursor(bool hidden) override;

  // ---- for the window system ----
  // The surface is one of this window's; its place in the desktop then.
  bool Owns(const wl_surface* surface) const;
  TPoint OriginOf(const wl_surface* surface) const;
  bool CursorHidden() const { return cursorHidden_; }
  bool HasSurfaces() const { return !surfaces_.empty(); }
  // On screen as the window it is (not lingering after it was hidden).
  bool Showing() const { return !lingering_ && HasSurfaces(); }
  // Its overlays ask for every key once more.
  void AskForKeyboard();
  void OutputChanged(TOutput& output);
  void OutputGoing(const TOutput& output);
  void DesktopResized(TPoint size);
  void Key(Word key, TShiftState shift, std::optional<char> typed);
  void Mouse(TMouseAction action, TMouseButton button, TShiftState shift, TPoint at);
  // The window system ends: the surfaces go now, and the window is nobody's.
  void Detach();

 protected:
  bool CanPresent() const override;
  void Present(const TPixelImage& pixels, const TRect& area) override;
  // A moving picture is moved within the buffers, not drawn anew; not while
  // the box shows, whose pixels would move with it.
  bool CanCopyOnScreen() const override;
  std::vector<TRect> CopyOnScreen(const TRect& from, TPoint to) override;
  void FrameEnd() override;
  // Frames follow the compositor's pace: painted when every output has asked
  // for the next one, so a moving picture's steps are not owed and painted
  // anew later.
  Clock::time_point PaintIfDue(Clock::time_point now, int width, int height, bool visible) override;

 private:
  void SurfaceConfigured(TOutputSurface& surface) override;
  void SurfaceReady(TOutputSurface& surface) override;
  void SurfaceCloseAsked() override;
  void SurfaceClosed(TOutputSurface& surface) override;
  void AddSurface(TOutput& output);
  TOutputSurface* SurfaceOn(const TOutput& output) const;

  TWindowHost* host_;
  std::string caption_;
  bool created_ = false;
  bool mapped_ = false;
  bool lingering_ = false;
  bool cursorHidden_ = false;
  std::vector<std::unique_ptr<TOutputSurface>> surfaces_;
};
