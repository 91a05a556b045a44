#include "x11/Window.h"

#include <X11/keysym.h>

#include <algorithm>

#include "core/Keys.h"
#include "x11/Display.h"
#include "x11/EventRouter.h"

namespace {

constexpr TNativeKey NamedKeys[] = {{XK_Return, VK_RETURN},     {XK_KP_Enter, VK_RETURN},
                                    {XK_Escape, VK_ESCAPE},     {XK_space, VK_SPACE},
                                    {XK_Tab, VK_TAB},           {XK_BackSpace, VK_BACK},
                                    {XK_Shift_L, VK_SHIFT},     {XK_Shift_R, VK_SHIFT},
                                    {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
                                    {XK_Alt_L, VK_MENU},        {XK_Alt_R, VK_MENU},
                                    {XK_Meta_L, VK_MENU},       {XK_Meta_R, VK_MENU},
                                    {XK_Left, VK_LEFT},         {XK_Up, VK_UP},
                                    {XK_Right, VK_RIGHT},       {XK_Down, VK_DOWN},
                                    {XK_Delete, VK_DELETE}};
constexpr TNativeKeys X11Keys{XK_F1, NamedKeys};
constexpr TNativeShift X11Shift{ShiftMask,   ControlMask, Mod1Mask,
                                Button1Mask, Button2Mask, Button3Mask};

TRect Union(const TRect& a, const TRect& b) {
  if (a.Width() <= 0 || a.Height() <= 0) {
    return b;
  }
  if (b.Width() <= 0 || b.Height() <= 0) {
    return a;
  }
  return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom));
}

}  // namespace

TX11Window::TX11Window(XConnection* connection, TEventRouter* router, TWindowEvents& events)
    : connection_(connection), router_(router), events_(events) {}

TX11Window::~TX11Window() {
  Destroy();
}

void TX11Window::Create(const TRect& bounds, const std::string& caption, bool ownPlace) {
  if (connection_ == nullptr || window_ != 0) {
    return;
  }
  ownPlace_ = ownPlace;
  window_ = connection_->MakeWindow(bounds, caption, ownPlace);
  router_->ListenTo(window_, [this](const XEvent& event) { HandleEvent(event); });
}

bool TX11Window::Adopt(unsigned long host, TRect& bounds) {
  if (connection_ == nullptr || window_ != 0) {
    return false;
  }
  window_ = host;
  hosted_ = true;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(connection_->display, window_, &attributes) == 0 ||
      connection_->hostGone) {
    connection_->hostGone = true;
    return false;
  }
  XSelectInput(connection_->display, window_, ExposureMask | StructureNotifyMask);
  bounds = Bounds(0, 0, attributes.width, attributes.height);
  mapped_ = attributes.map_state == IsViewable;
  router_->ListenTo(window_, [this](const XEvent& event) { HandleEvent(event); });
  return true;
}

void TX11Window::Destroy() {
  if (connection_ == nullptr || window_ == 0) {
    return;
  }
  router_->StopListening(window_);
  if (hosted_) {
    XSelectInput(connection_->display, window_, NoEventMask);
  } else {
    XDestroyWindow(connection_->display, window_);
  }
  XFlush(connection_->display);
  window_ = 0;
  mapped_ = false;
}

void TX11Window::Map() {
  if (connection_ == nullptr || window_ == 0 || hosted_) {
    return;
  }
  XMapRaised(connection_->display, window_);
  XFlush(connection_->display);
}

void TX11Window::Unmap() {
  if (connection_ == nullptr || window_ == 0 || hosted_) {
    return;
  }
  XUnmapWindow(connection_->display, window_);
  XFlush(connection_->display);
  mapped_ = false;
}

void TX11Window::SetTitle(const std::string& caption) {
  if (connection_ != nullptr && window_ != 0) {
    connection_->SetTitle(window_, caption);
  }
}

void TX11Window::Invalidate(const TRect& rect) {
  dirty_ = Union(dirty_, rect);
}

void TX11Window::PaintNow(int width, int height, bool visible) {
  if (!PaintPending()) {
    return;
  }
  const TRect dirty = dirty_;
  dirty_ = TRect{};
  frames_.Painted(Clock::now());
  if (connection_ == nullptr || !mapped_ || !visible) {
    return;  // nothing on screen to paint
  }
  if (pixels_.Width() != width || pixels_.Height() != height) {
    pixels_ = TPixelImage(width, height);
  }
  // A picture passing the window's edge leaves a changed area partly outside it.
  const TRect inside = Intersection(dirty, Rect(0, 0, width, height));
  if (inside.Width() <= 0) {
    return;
  }
  events_.WindowPaint(pixels_, inside);
  connection_->PutPixels(window_, pixels_, inside);
}

TX11Window::Clock::time_point TX11Window::PaintIfDue(Clock::time_point now, int width, int height,
                                                     bool visible) {
  if (!PaintPending()) {
    return Clock::time_point::max();
  }
  if (!frames_.Due(now)) {
    return frames_.NextFrame();
  }
  PaintNow(width, height, visible);
  return Clock::time_point::max();
}

void TX11Window::TakeInput(bool capture) {
  if (connection_ == nullptr || !mapped_ || hosted_) {
    return;  // taken once the window is on screen; a host keeps the input itself
  }
  Display* const display = connection_->display;
  if (capture) {
    XGrabPointer(display, window_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                 GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  }
  if (ownPlace_) {
    // No window manager gives a window it does not manage the keyboard.
    XGrabKeyboard(display, window_, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  }
  XSetInputFocus(display, window_, RevertToParent, CurrentTime);
}

void TX11Window::ReleasePointer() {
  if (connection_ != nullptr) {
    XUngrabPointer(connection_->display, CurrentTime);
  }
}

void TX11Window::ApplyCursor(bool hidden) {
  if (connection_ == nullptr || window_ == 0 || hosted_) {
    return;  // a host's pointer is the host's
  }
  if (hidden) {
    XDefineCursor(connection_->display, window_, connection_->blank);
  } else {
    XUndefineCursor(connection_->display, window_);
  }
}

void TX11Window::HandleEvent(const XEvent& event) {
  switch (event.type) {
    case Expose:
      Invalidate(
          Bounds(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height));
      break;
    case MapNotify:
      mapped_ = true;
      events_.WindowMapped();
      break;
    case DestroyNotify:
      if (hosted_) {
        connection_->hostGone = true;  // the host took its window away
      }
      break;
    case UnmapNotify:
      mapped_ = false;
      break;
    case ConfigureNotify:
      events_.WindowResized(event.xconfigure.width, event.xconfigure.height);
      break;
    case KeyPress:
      KeyPressed(event);
      break;
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
      MouseEvent(event);
      break;
    case ClientMessage:
      if (static_cast<Atom>(event.xclient.data.l[0]) == connection_->deleteWindow) {
        events_.WindowCloseAsked();
      }
      break;
    default:
      break;
  }
}

void TX11Window::KeyPressed(const XEvent& event) {
  XKeyEvent key = event.xkey;
  char text[8] = {};
  KeySym symbol = NoSymbol;
  const int length = XLookupString(&key, text, sizeof text, &symbol, nullptr);
  events_.WindowKey(VirtualKeyOf(static_cast<int>(symbol), X11Keys),
                    ShiftStateOf(key.state, X11Shift),
                    length > 0 ? std::optional<char>(text[0]) : std::nullopt);
}

void TX11Window::MouseEvent(const XEvent& event) {
  const bool motion = event.type == MotionNotify;
  const TPoint at =
      motion ? TPoint{event.xmotion.x, event.xmotion.y} : TPoint{event.xbutton.x, event.xbutton.y};
  const TShiftState shift =
      ShiftStateOf(motion ? event.xmotion.state : event.xbutton.state, X11Shift);
  if (motion) {
    events_.WindowMouse(TMouseAction::Move, TMouseButton::mbLeft, shift, at);
    return;
  }
  if (event.xbutton.button > 3) {
    return;  // the wheel turns, no button is pressed
  }
  const TMouseButton button = event.xbutton.button == 3   ? TMouseButton::mbRight
                              : event.xbutton.button == 2 ? TMouseButton::mbMiddle
                                                          : TMouseButton::mbLeft;
  events_.WindowMouse(event.type == ButtonPress ? TMouseAction::Down : TMouseAction::Up, button,
                      shift, at);
}
