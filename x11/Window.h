// A form's window on the X server: made and destroyed, shown and hidden, its
// pixels painted at a paced rate, its input taken, and the server's events on
// it told to the form in the form's own terms. Without a server it does
// nothing, and the form lives in memory only (the unit tests).
#pragma once

#include <optional>
#include <string>

#include "core/FramePacer.h"
#include "core/PixelImage.h"
#include "core/Types.h"

struct XConnection;
class TEventRouter;
union _XEvent;

enum class TMouseAction { Down, Up, Move };

// What the window tells its form.
class TWindowEvents {
 public:
  virtual void WindowMapped() = 0;
  virtual void WindowResized(int width, int height) = 0;
  virtual void WindowKey(Word key, TShiftState shift, std::optional<char> typed) = 0;
  virtual void WindowMouse(TMouseAction action, TMouseButton button, TShiftState shift,
                           TPoint at) = 0;
  virtual void WindowCloseAsked() = 0;
  // Paints area (window coordinates) of the window into pixels.
  virtual void WindowPaint(TPixelImage& pixels, const TRect& area) = 0;

 protected:
  ~TWindowEvents() = default;
};

class TX11Window {
 public:
  using Clock = TFramePacer::Clock;

  // connection (and router) is nullptr where there is no display.
  TX11Window(XConnection* connection, TEventRouter* router, TWindowEvents& events);
  ~TX11Window();
  TX11Window(const TX11Window&) = delete;
  TX11Window& operator=(const TX11Window&) = delete;

  bool OnServer() const { return connection_ != nullptr; }
  bool Exists() const { return window_ != 0; }
  bool Mapped() const { return mapped_; }
  // The window is a host's, not ours.
  bool Hosted() const { return hosted_; }

  // A top-level window of our own. A borderless full-screen one (ownPlace) is
  // placed above every other window by us, not by a window manager, and takes
  // the keyboard itself.
  void Create(const TRect& bounds, const std::string& caption, bool ownPlace);
  // The host's window: only its pictures and size changes are ours to hear.
  // Its size goes to bounds; false when the host's window is gone.
  bool Adopt(unsigned long host, TRect& bounds);
  void Destroy();
  void Map();
  void Unmap();
  void SetTitle(const std::string& caption);

  // Marks part of the window (window coordinates) to be painted again.
  void Invalidate(const TRect& rect);
  bool PaintPending() const { return dirty_.Width() > 0; }
  // Paints what changed and puts it on screen now (nothing shows of a window not visible).
  void PaintNow(int width, int height, bool visible);
  // Paints what changed if the last frame is old enough; else says when to come back.
  Clock::time_point PaintIfDue(Clock::time_point now, int width, int height, bool visible);

  // The keyboard (and with capture the mouse too), once the window is on screen.
  void TakeInput(bool capture);
  void ReleasePointer();
  // The pointer hidden over the window, or the default one.
  void ApplyCursor(bool hidden);

 private:
  void HandleEvent(const union _XEvent& event);
  void KeyPressed(const union _XEvent& event);
  void MouseEvent(const union _XEvent& event);

  XConnection* connection_;
  TEventRouter* router_;
  TWindowEvents& events_;
  unsigned long window_ = 0;
  bool mapped_ = false;
  bool hosted_ = false;
  bool ownPlace_ = false;
  TPixelImage pixels_;
  TRect dirty_;
  TFramePacer frames_;
};
