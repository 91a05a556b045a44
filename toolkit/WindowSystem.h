// What the saver's window classes ask of a window system (X11, Wayland), so
// that one saver file runs on whichever the desktop offers: a window's pixels
// on screen and its input, the desktop's size, the event stream, a message box;
// where the saver shows; and the table row by which each system is chosen.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/PixelImage.h"
#include "base/Types.h"
#include "toolkit/Dialogs.h"
#include "toolkit/FramePacer.h"

// Where the saver shows: full screen in windows of its own, or in a window
// of another program that hosts it (a screen-saver host such as
// XScreenSaver, or the root window), whose size it takes; hosted, it takes
// no input there and ends in order when that window goes.
struct TShowPlace {
  enum class TKind { OwnWindows, RootWindow, HostWindow };
  TKind Kind = TKind::OwnWindows;
  unsigned long HostWindow = 0;  // the host's window, for TKind::HostWindow
  bool Hosted() const { return Kind != TKind::OwnWindows; }
  bool operator==(const TShowPlace&) const = default;
};

enum class TMouseAction { Down, Up, Move };

// What a window tells its form. Coordinates are the form's own (for a window
// that covers the desktop, the desktop's: 0,0 is its top-left corner).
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

// A form's window. This base is the window of no window system (the unit
// tests): it keeps what changed and paints at a paced rate, and a system's
// window puts the painted pixels on screen (Present).
class TNativeWindow {
 public:
  using Clock = TFramePacer::Clock;

  explicit TNativeWindow(TWindowEvents& events) : events_(events) {}
  virtual ~TNativeWindow() = default;
  TNativeWindow(const TNativeWindow&) = delete;
  TNativeWindow& operator=(const TNativeWindow&) = delete;

  // False for the window of no window system: it lives in memory only.
  virtual bool OnScreen() const { return false; }
  virtual bool Exists() const { return false; }
  virtual bool Mapped() const { return false; }
  // The window is a host's, not ours.
  virtual bool Hosted() const { return false; }

  // A top-level window of our own. A borderless full-screen one (ownPlace) is
  // placed above every other window by us, and takes the keyboard itself.
  virtual void Create(const TRect& bounds, const std::string& caption, bool ownPlace);
  // Shows in the window of the host the system was opened for (a screen-saver
  // host on X11): its size goes to bounds; false when it is gone.
  virtual bool Adopt(TRect& bounds);
  virtual void Destroy() {}
  virtual void Map() {}
  virtual void Unmap() {}
  virtual void SetTitle(const std::string& caption);

  // Marks part of the window (window coordinates) to be painted again.
  void Invalidate(const TRect& rect);
  // The pixels at from, all of them the same, now belong at to (a picture
  // moving over the show), and show only inside clip: where the window system
  // can copy them on screen, only the strips that from leaves bare are
  // painted again.
  void MoveArea(const TRect& from, const TRect& to, const TRect& clip);
  bool PaintPending() const { return !dirty_.empty() || move_.has_value(); }
  // Paints what changed and puts it on screen now (nothing shows of a window
  // not visible).
  void PaintNow(int width, int height, bool visible);
  // Paints what changed if the last frame is old enough; else says when to
  // come back (time_point::max() when nothing waits).
  virtual Clock::time_point PaintIfDue(Clock::time_point now, int width, int height, bool visible);

  // The keyboard (and with capture the mouse too), once the window is on screen.
  virtual void TakeInput(bool capture);
  virtual void ReleasePointer() {}
  // The pointer hidden over the window, or the default one.
  virtual void ApplyCursor(bool hidden);

 protected:
  TWindowEvents& Events() { return events_; }
  // The window can show a frame now (on screen, and the system ready for one).
  virtual bool CanPresent() const { return false; }
  // Puts area (inside the window) of pixels on screen.
  virtual void Present(const TPixelImage& pixels, const TRect& area);
  // The window system copies what the window shows from one place of it to
  // another, so a moved area need not be painted and sent again. A system
  // whose Present reads the window's pixels outside the area painted (they
  // are no copy of the screen once areas move on screen alone) says false.
  virtual bool CanCopyOnScreen() const { return false; }
  // Copies from to to; says which parts of the destination it could not
  // copy (their source is not on screen), to be painted instead.
  virtual std::vector<TRect> CopyOnScreen(const TRect& from, TPoint to);
  // Everything of one frame is copied and presented: show it.
  virtual void FrameEnd() {}
  TFramePacer& Frames() { return frames_; }

 private:
  struct TMove {
    TRect From;  // where the pixels are on screen
    TRect To;    // where they belong now
    TRect Clip;  // what of them shows
  };
  bool DirtyMeets(const TRect& rect) const;
  // The pending move done on screen, and the strips it leaves bare marked.
  void CopyPendingMove(const TRect& window);

  TWindowEvents& events_;
  TPixelImage pixels_;
  // What to paint again: a few rectangles, so that the thin strips a moving
  // picture leaves are painted as strips, not as the box around them all.
  std::vector<TRect> dirty_;
  std::optional<TMove> move_;
  TFramePacer frames_;
};

// A connection to a window system, for the application's message loop.
class TWindowSystem {
 public:
  virtual ~TWindowSystem() = default;

  virtual std::unique_ptr<TNativeWindow> MakeWindow(TWindowEvents& events) = 0;
  // The desktop's size: every monitor's area together.
  virtual TPoint DesktopSize() const = 0;

  // The descriptor to wait on for events.
  virtual int EventDescriptor() const = 0;
  // Events are waiting already, read but not yet handled.
  virtual bool EventsQueued() = 0;
  // Reads the events that came and hands them to their windows.
  virtual void DispatchEvents() = 0;
  // Sends what is written to the server or compositor.
  virtual void Flush() = 0;
  // Sends it and waits until it is done (before the program ends).
  virtual void Sync() = 0;
  // The show has lost its place: the host's window or the compositor went.
  virtual bool Gone() const = 0;
  // When the system is to be looked at again though no event came (a grace
  // period it gives the desktop); time_point::max() while nothing waits.
  virtual std::chrono::steady_clock::time_point NextCheck() const {
    return std::chrono::steady_clock::time_point::max();
  }
  // Why the show cannot go on, in words for the user, once it cannot (the
  // desktop would not give it the keyboard): the program ends then, with
  // status 1.
  virtual std::optional<std::string> Refusal() const { return std::nullopt; }
  // The main form shows in another program's window (Adopt), which owns the
  // screen and the input: no box of ours goes over it.
  virtual bool Hosted() const { return false; }

  // Shows the box above the show and takes the input until Enter, Esc or a
  // click on OK closes it; handleMessage waits for and handles the next
  // message, and says false when the program is ending (the box goes then too).
  virtual TModalResult ShowMessageBox(const TMessageBoxRequest& request,
                                      const std::function<bool()>& handleMessage) = 0;
};

// A window system as a row of the table the saver chooses from
// (native/WindowSystems.cpp): one folder and one row each.
struct TWindowSystemEntry {
  const char* Name;   // as LUMORA_WINDOW_SYSTEM asks for it: "x11"
  const char* Title;  // as the user knows it: "X11"
  // Whether it can show the saver there at all (a host's window is an X11 window).
  bool (*Serves)(const TShowPlace& place);
  // The connection, or nullptr when the system is not there.
  std::unique_ptr<TWindowSystem> (*Open)(const TShowPlace& place);
  // Where it was looked for, for the user: "no X server at DISPLAY=:5".
  std::string (*NotFound)();
};
