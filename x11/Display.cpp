/*
 * Opens the X connection, makes windows on it and copies pictures into them. OpenConnection
 * gathers what the other methods need, such as the visual, the atoms and the graphics context, and
 * gives the connection to its caller, who owns it. A process-wide pointer to it serves the X error
 * handler, which Xlib calls without any data of ours; the destructor clears that pointer.
 * PutPixels hands the pixels over directly when the screen's format matches ours and converts them
 * one by one otherwise.
 */
#include "x11/Display.h"

#include "base/SysUtils.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Holds the connection opened last, without owning it; null before the first and after that one is
// destroyed.
XConnection*& TheConnection() {
  static XConnection* connection = nullptr;
  return connection;
}

// An X error (a window that went away, a focus it cannot take) is no reason to
// end the saver: it is noted on the error stream and the program goes on. An
// error about the host's window means the host took it away: the show ends.
int NoteXError(Display* display, XErrorEvent* error) {
  XConnection* connection = TheConnection();
  // A host of 0 means none, and must not match an error that names resource 0. The handler just
  // sets a mark, because Xlib forbids requests to the server from in here; the message loop acts
  // on it.
  if (connection != nullptr && connection->host != 0 && error->resourceid == connection->host) {
    connection->hostGone = true;
    return 0;
  }
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  WriteErrorLine(std::string("X error (ignored): ") + text);
  return 0;
}

// The shift of a colour mask's lowest bit, and how many bits it has.
struct MaskShape {
  int Shift = 0;
  int Bits = 0;
};
// Counts the zeros below the mask, then the ones: 0xF800 gives Shift 11 and Bits 5, 0x07E0 gives 5
// and 6. A mask of 0 gives 0 and 0. The set bits are taken to be adjacent, as X has them.
MaskShape ShapeOf(unsigned long mask) {
  MaskShape shape;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shape.Shift;
  }
  while ((mask & 1) != 0) {
    mask >>= 1;
    ++shape.Bits;
  }
  return shape;
}

}  // namespace

std::unique_ptr<XConnection> OpenConnection() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return nullptr;
  }
  // Xlib's own handler would end the process at the first error.
  XSetErrorHandler(NoteXError);
  auto connection = std::make_unique<XConnection>();
  connection->display = display;
  connection->screen = DefaultScreen(display);
  connection->visual = DefaultVisual(display, connection->screen);
  connection->depth = DefaultDepth(display, connection->screen);
  connection->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  connection->netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  connection->utf8String = XInternAtom(display, "UTF8_STRING", False);
  const Window root = RootWindow(display, connection->screen);
  connection->gc = XCreateGC(display, root, 0, nullptr);
  // The blank cursor: one pixel, masked out.
  static const char nothing[1] = {0};
  const Pixmap empty = XCreateBitmapFromData(display, root, nothing, 1, 1);
  XColor black{};
  connection->blank = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
  // The cursor no longer needs its pixmap once it is made.
  XFreePixmap(display, empty);
  TheConnection() = connection.get();
  return connection;
}

XConnection::~XConnection() {
  // Another connection may have taken the place since; its entry must stay.
  if (TheConnection() == this) {
    TheConnection() = nullptr;
  }
  if (display == nullptr) {
    return;
  }
  // The cursor and the graphics context are freed through the display, so it closes last.
  if (blank != 0) {
    XFreeCursor(display, blank);
  }
  if (gc != nullptr) {
    XFreeGC(display, gc);
  }
  XCloseDisplay(display);
}

Window XConnection::MakeWindow(const TRect& bounds, const std::string& title,
                               bool overrideRedirect) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = overrideRedirect ? True : False;
  attributes.background_pixmap = None;  // we paint every pixel ourselves
  // Keeps the old picture at the top left when the window is resized, instead of discarding it.
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                          ButtonReleaseMask | PointerMotionMask | StructureNotifyMask |
                          FocusChangeMask;
  // X refuses a window without width or height, hence the minimum of 1. An attribute counts only
  // if its CW flag is named here, so a new one needs both.
  const Window window = XCreateWindow(
      display, RootWindow(display, screen), bounds.Left, bounds.Top,
      static_cast<unsigned>(std::max(bounds.Width(), 1)),
      static_cast<unsigned>(std::max(bounds.Height(), 1)), 0, depth, InputOutput, visual,
      CWOverrideRedirect | CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
  SetTitle(window, title);
  XClassHint hint{};
  // XClassHint takes writable strings; these need to last only until XSetClassHint has stored them
  // on the server.
  std::string name = "lumora";
  std::string className = "Lumora";
  hint.res_name = name.data();
  hint.res_class = className.data();
  XSetClassHint(display, window, &hint);
  // With this protocol a window manager asks by ClientMessage when the user closes the window,
  // rather than cutting the connection.
  Atom protocols[] = {deleteWindow};
  XSetWMProtocols(display, window, protocols, 1);
  XSizeHints size{};
  size.flags = PPosition | PSize;
  size.x = bounds.Left;
  size.y = bounds.Top;
  size.width = bounds.Width();
  size.height = bounds.Height();
  XSetWMNormalHints(display, window, &size);
  return window;
}

void XConnection::SetTitle(Window window, const std::string& title) {
  // The title is set twice: the old property for simple window managers, and the UTF-8 one for
  // those that know _NET_WM_NAME.
  XStoreName(display, window, title.c_str());
  XChangeProperty(display, window, netWmName, utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
}

void XConnection::PutPixels(Window window, const TPixelImage& pixels, const TRect& rect) {
  // rect gives the place in the picture and in the window alike, and it is not clipped here: it
  // must lie within the picture.
  if (pixels.IsNull() || rect.Width() <= 0 || rect.Height() <= 0) {
    return;
  }
  const bool plain = visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                     visual->blue_mask == 0xFF && (depth == 24 || depth == 32);
  // The image wraps the whole picture from Row(0) on, so the rows must follow each other without
  // gaps: a width of 1920 means 7680 bytes a row.
  if (plain) {
    // Our rows are 32-bit 0xFFRRGGBB in host order: the server takes them as they are.
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                 const_cast<char*>(reinterpret_cast<const char*>(pixels.Row(0))),
                                 static_cast<unsigned>(pixels.Width()),
                                 static_cast<unsigned>(pixels.Height()), 32, 4 * pixels.Width());
    if (image == nullptr) {
      return;
    }
    image->byte_order = LSBFirst;
    XPutImage(display, window, gc, image, rect.Left, rect.Top, rect.Left, rect.Top,
              static_cast<unsigned>(rect.Width()), static_cast<unsigned>(rect.Height()));
    image->data = nullptr;  // the pixels are not Xlib's to free
    XDestroyImage(image);
    return;
  }
  // Another visual (16-bit colour, say): each pixel made to its masks.
  const MaskShape red = ShapeOf(visual->red_mask);
  const MaskShape green = ShapeOf(visual->green_mask);
  const MaskShape blue = ShapeOf(visual->blue_mask);
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(rect.Width()),
                               static_cast<unsigned>(rect.Height()), 32, 0);
  if (image == nullptr) {
    return;
  }
  // Made without data first, so that Xlib works out the row length: 5 pixels of 16 bits are 10
  // bytes, padded to 12. The buffer covers rect alone.
  std::vector<char> data(static_cast<std::size_t>(image->bytes_per_line) *
                         static_cast<std::size_t>(rect.Height()));
  image->data = data.data();
  // Drops the low bits the mask has no room for, then moves the rest into place: 0xFF for 5 bits
  // at shift 11 becomes 31, then 0xF800.
  const auto scale = [](std::uint32_t value, const MaskShape& shape) {
    return static_cast<unsigned long>(value >> (8 - std::min(shape.Bits, 8))) << shape.Shift;
  };
  for (int y = 0; y < rect.Height(); ++y) {
    // Column 0 of the image is column rect.Left of the picture, which is why the XPutImage below
    // starts from 0, 0.
    const std::uint32_t* row = pixels.Row(rect.Top + y) + rect.Left;
    for (int x = 0; x < rect.Width(); ++x) {
      const std::uint32_t p = row[x];
      XPutPixel(
          image, x, y,
          scale((p >> 16) & 0xFF, red) | scale((p >> 8) & 0xFF, green) | scale(p & 0xFF, blue));
    }
  }
  XPutImage(display, window, gc, image, 0, 0, rect.Left, rect.Top,
            static_cast<unsigned>(rect.Width()), static_cast<unsigned>(rect.Height()));
  // The vector owns the bytes; XDestroyImage would free them as well.
  image->data = nullptr;
  XDestroyImage(image);
}
