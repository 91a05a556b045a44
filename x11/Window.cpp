/*
 * Holds one X window id, turning calls into Xlib requests on it and the server's events into calls
 * on the form's TWindowEvents. Create or Adopt sets the id and registers HandleEvent with the
 * router; Destroy undoes both. mapped_ follows the server's map and unmap events and gates
 * presenting, copying and taking input. hosted_ marks an adopted window, which is never mapped,
 * unmapped or destroyed from here. Connection and router are held by reference and must outlive
 * the window.
 */
#include "x11/Window.h"

#include <X11/keysym.h>

#include "toolkit/Keys.h"
#include "x11/Display.h"
#include "x11/EventRouter.h"

namespace {

// Several keysyms may share one key code: Return and the keypad's Enter both give VK_RETURN, and
// left and right modifiers are not told apart. Meta counts as Alt.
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

}  // namespace

TX11Window::TX11Window(XConnection& connection, TEventRouter& router, TWindowEvents& events)
    : TNativeWindow(events), connection_(connection), router_(router) {}

TX11Window::~TX11Window() {
  Destroy();
}

void TX11Window::Create(const TRect& bounds, const std::string& caption, bool ownPlace) {
  // A second call keeps the window already there and ignores the new bounds and caption.
  if (window_ != 0) {
    return;
  }
  ownPlace_ = ownPlace;
  window_ = connection_.MakeWindow(bounds, caption, ownPlace);
  router_.ListenTo(window_, [this](const XEvent& event) { HandleEvent(event); });
}

bool TX11Window::Adopt(TRect& bounds) {
  if (window_ != 0 || connection_.host == 0) {
    return false;
  }
  window_ = connection_.host;
  hosted_ = true;
  XWindowAttributes attributes{};
  // The request waits for the server's answer, so hostGone is read after it. Either sign of a lost
  // host makes the adoption fail and is kept in the connection, where TX11System::Gone reads it.
  if (XGetWindowAttributes(connection_.display, window_, &attributes) == 0 ||
      connection_.hostGone) {
    connection_.hostGone = true;
    return false;
  }
  XSelectInput(connection_.display, window_, ExposureMask | StructureNotifyMask);
  // The host's position in its parent is dropped, since drawing counts from the window's own
  // corner: an 800 by 600 window at (100, 50) gives Bounds(0, 0, 800, 600).
  bounds = Bounds(0, 0, attributes.width, attributes.height);
  // A window already on screen sends no new MapNotify, so its present state is taken here;
  // otherwise nothing would be presented.
  mapped_ = attributes.map_state == IsViewable;
  router_.ListenTo(window_, [this](const XEvent& event) { HandleEvent(event); });
  return true;
}

void TX11Window::Destroy() {
  if (window_ == 0) {
    return;
  }
  // The handler captures this, so it must go before the object does.
  router_.StopListening(window_);
  if (hosted_) {
    // The window is the host's: only this client's choice of events on it is withdrawn.
    XSelectInput(connection_.display, window_, NoEventMask);
  } else {
    XDestroyWindow(connection_.display, window_);
  }
  XFlush(connection_.display);
  window_ = 0;
  mapped_ = false;
}

void TX11Window::Map() {
  if (window_ == 0 || hosted_) {
    return;
  }
  // mapped_ stays false until MapNotify arrives, so TakeInput called right after this does
  // nothing.
  XMapRaised(connection_.display, window_);
  XFlush(connection_.display);
}

void TX11Window::Unmap() {
  if (window_ == 0 || hosted_) {
    return;
  }
  XUnmapWindow(connection_.display, window_);
  XFlush(connection_.display);
  // Set without waiting for UnmapNotify, so that copying and presenting stop at once.
  mapped_ = false;
}

void TX11Window::SetTitle(const std::string& caption) {
  if (window_ != 0) {
    connection_.SetTitle(window_, caption);
  }
}

void TX11Window::Present(const TPixelImage& pixels, const TRect& area) {
  connection_.PutPixels(window_, pixels, area);
}

bool TX11Window::CanCopyOnScreen() const {
  return mapped_ && !router_.ModalOpen();
}

std::vector<TRect> TX11Window::CopyOnScreen(const TRect& from, TPoint to) {
  // What of from was not on screen (under the box, off a host's window) comes
  // back as GraphicsExpose, to be painted.
  XCopyArea(connection_.display, window_, window_, connection_.gc, from.Left, from.Top,
            static_cast<unsigned>(from.Width()), static_cast<unsigned>(from.Height()), to.X, to.Y);
  // The list is empty because areas to repaint arrive later as events, which HandleEvent passes to
  // Invalidate.
  return {};
}

void TX11Window::TakeInput(bool capture) {
  if (!mapped_ || hosted_) {
    return;  // taken once the window is on screen; a host keeps the input itself
  }
  Display* const display = connection_.display;
  if (capture) {
    // With owner events off, pointer events are reported relative to this window, even when the
    // pointer is outside it.
    XGrabPointer(display, window_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                 GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  }
  if (ownPlace_) {
    // No window manager gives a window it does not manage the keyboard.
    XGrabKeyboard(display, window_, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  }
  // The server refuses focus to a window that is not viewable, one more reason for the mapped_
  // check above.
  XSetInputFocus(display, window_, RevertToParent, CurrentTime);
}

void TX11Window::ReleasePointer() {
  XUngrabPointer(connection_.display, CurrentTime);
}

void TX11Window::ApplyCursor(bool hidden) {
  if (window_ == 0 || hosted_) {
    return;  // a host's pointer is the host's
  }
  if (hidden) {
    XDefineCursor(connection_.display, window_, connection_.blank);
  } else {
    XUndefineCursor(connection_.display, window_);
  }
}

void TX11Window::HandleEvent(const XEvent& event) {
  switch (event.type) {
    case Expose:
      Invalidate(
          Bounds(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height));
      break;
    case GraphicsExpose:
      Invalidate(Bounds(event.xgraphicsexpose.x, event.xgraphicsexpose.y,
                        event.xgraphicsexpose.width, event.xgraphicsexpose.height));
      break;
    case MapNotify:
      mapped_ = true;
      Events().WindowMapped();
      break;
    case DestroyNotify:
      if (hosted_) {
        connection_.hostGone = true;  // the host took its window away
      }
      break;
    case UnmapNotify:
      mapped_ = false;
      break;
    case ConfigureNotify:
      Events().WindowResized(event.xconfigure.width, event.xconfigure.height);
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
      // A window manager's request to close carries its protocol atom in the first data word. The
      // form is only told; the window stays until Destroy.
      if (static_cast<Atom>(event.xclient.data.l[0]) == connection_.deleteWindow) {
        Events().WindowCloseAsked();
      }
      break;
    default:
      break;
  }
}

void TX11Window::KeyPressed(const XEvent& event) {
  // XLookupString takes a pointer to a non-const event, hence the copy.
  XKeyEvent key = event.xkey;
  char text[8] = {};
  KeySym symbol = NoSymbol;
  const int length = XLookupString(&key, text, sizeof text, &symbol, nullptr);
  // Only the first byte of the text is passed on. Shift with the A key gives 'A' and ShiftMask in
  // the state; Shift alone gives length 0, so no character.
  Events().WindowKey(VirtualKeyOf(static_cast<int>(symbol), X11Keys),
                     ShiftStateOf(key.state, X11Shift),
                     length > 0 ? std::optional<char>(text[0]) : std::nullopt);
}

void TX11Window::MouseEvent(const XEvent& event) {
  const bool motion = event.type == MotionNotify;
  const TPoint at =
      motion ? TPoint{event.xmotion.x, event.xmotion.y} : TPoint{event.xbutton.x, event.xbutton.y};
  // The state is the one just before the event: pressing the left button alone does not yet show
  // Button1Mask, while releasing it still does.
  const TShiftState shift =
      ShiftStateOf(motion ? event.xmotion.state : event.xbutton.state, X11Shift);
  if (motion) {
    // A move has no button of its own, so mbLeft only fills the argument; the buttons held are in
    // shift.
    Events().WindowMouse(TMouseAction::Move, TMouseButton::mbLeft, shift, at);
    return;
  }
  if (event.xbutton.button > 3) {
    return;  // the wheel turns, no button is pressed
  }
  const TMouseButton button = event.xbutton.button == 3   ? TMouseButton::mbRight
                              : event.xbutton.button == 2 ? TMouseButton::mbMiddle
                                                          : TMouseButton::mbLeft;
  Events().WindowMouse(event.type == ButtonPress ? TMouseAction::Down : TMouseAction::Up, button,
                       shift, at);
}
