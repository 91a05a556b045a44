// The connection to the X server, for the X11 backend's own units only: Xlib's
// names stay out of every other header.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string>

#include "base/PixelImage.h"

struct XConnection {
  Display* display = nullptr;
  int screen = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Cursor blank = 0;  // a cursor with no visible pixel
  Atom deleteWindow = 0;
  Atom netWmName = 0;
  Atom utf8String = 0;
  GC gc = nullptr;
  // The window of another program that the show is drawn into (0: none), and
  // whether an error has said it is gone.
  Window host = 0;
  bool hostGone = false;

  ~XConnection();
  int ScreenWidth() const { return DisplayWidth(display, screen); }
  int ScreenHeight() const { return DisplayHeight(display, screen); }
  // A top-level window of ours; override-redirect ones are placed by us, not a window manager.
  Window MakeWindow(const TRect& bounds, const std::string& title, bool overrideRedirect);
  void SetTitle(Window window, const std::string& title);
  // Puts the part rect of pixels (window coordinates) on the window.
  void PutPixels(Window window, const TPixelImage& pixels, const TRect& rect);
};

// The server named by $DISPLAY, or nullptr when there is none.
std::unique_ptr<XConnection> OpenConnection();
