/*
 * Turns X events, timers and end signals into calls on forms, and paints what those calls changed.
 * Each pass of Iterate paints, sleeps until something is due, dispatches the queued events, fires
 * timers, shows errors, deletes released forms and paints again. A form registers a handler for
 * its window with the application, collects changes in one dirty rectangle and copies its pixels
 * out once it is mapped. Forms and application share the global Application pointer and its
 * connection; where either is null, the forms keep their state without a window.
 */
#include "x11/Forms.h"

#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>

#include "core/ScopeExit.h"
#include "core/SysUtils.h"
#include "x11/Dialogs.h"
#include "x11/Display.h"
#include "x11/ExtCtrls.h"

// From platform/Windows.h, whose Screen() cannot share a unit with Xlib's Screen type.
int CursorDisplayCount();
// Set by the TApplication constructor and cleared at the end of its destructor. A form can exist
// outside that span, so its methods test the pointer before using it.
TApplication* Application = nullptr;

namespace {

using Clock = std::chrono::steady_clock;

// Changes that come faster than this are painted together: a step timer of 1 ms
// must neither flood the display nor starve input.
constexpr auto MinFrameInterval = std::chrono::milliseconds(8);

// The smallest rectangle that holds both, so two far corners also bring in the space between: (0,
// 0, 10, 10) and (90, 90, 100, 100) give (0, 0, 100, 100). An empty side is left out, or an empty
// dirty area at the origin would stretch each result to 0, 0.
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

// Translates an X key symbol to the Windows virtual key code that the handlers expect. Letters
// lose their case here, as both XK_c and XK_C give 'C'; the typed character comes separately
// through OnKeyPress. The result is never 0, which leaves 0 free as the mark of a handled key.
Word VirtualKeyOf(KeySym key) {
  if (key >= XK_a && key <= XK_z) {
    return static_cast<Word>('A' + (key - XK_a));
  }
  if ((key >= XK_A && key <= XK_Z) || (key >= XK_0 && key <= XK_9)) {
    return static_cast<Word>(key);
  }
  if (key >= XK_F1 && key <= XK_F24) {
    return static_cast<Word>(VK_F1 + (key - XK_F1));
  }
  switch (key) {
    case XK_Return:
    case XK_KP_Enter:
      return VK_RETURN;
    case XK_Escape:
      return VK_ESCAPE;
    case XK_space:
      return VK_SPACE;
    case XK_Tab:
      return 0x09;
    case XK_BackSpace:
      return 0x08;
    case XK_Shift_L:
    case XK_Shift_R:
      return 0x10;
    case XK_Control_L:
    case XK_Control_R:
      return 0x11;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
      return 0x12;
    case XK_Left:
      return 0x25;
    case XK_Up:
      return 0x26;
    case XK_Right:
      return 0x27;
    case XK_Down:
      return 0x28;
    case XK_Delete:
      return 0x2E;
    default:
      return 0xFF;  // some other key; handlers that take any key still see it
  }
}

// Collects the modifiers and held buttons of an X state mask: ShiftMask with Button1Mask gives
// ssShift | ssLeft. Bits not tested here, such as Caps Lock, are dropped.
TShiftState ShiftStateOf(unsigned state) {
  TShiftState shift = 0;
  if ((state & ShiftMask) != 0)
    shift |= ssShift;
  if ((state & ControlMask) != 0)
    shift |= ssCtrl;
  if ((state & Mod1Mask) != 0)
    shift |= ssAlt;
  if ((state & Button1Mask) != 0)
    shift |= ssLeft;
  if ((state & Button2Mask) != 0)
    shift |= ssMiddle;
  if ((state & Button3Mask) != 0)
    shift |= ssRight;
  return shift;
}

}  // namespace

// ---- TForm ----

TForm::TForm() : TControl(nullptr) {
  // Registering makes the application the owner; a form meant for another owner has to be disowned
  // afterwards, as MakeForm does.
  if (Application != nullptr) {
    Application->FormMade(this);
  }
  // The base class's version only records that the form starts hidden; no window exists until the
  // first show.
  TControl::SetVisible(false);
}

TForm::~TForm() {
  // The window goes first, while the application still knows the form and its listener can be
  // removed.
  DestroyHandle();
  if (Application != nullptr) {
    Application->FormGone(this);
  }
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  XConnection* x = Application != nullptr ? Application->Connection() : nullptr;
  // Before the window exists the text is only kept; CreateHandle passes it on when it makes the
  // window.
  if (x != nullptr && window_ != 0) {
    x->SetTitle(window_, caption_);
  }
}

void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  if (Visible()) {
    PlaceOnScreen();
  }
}

// Gives the form its bounds before it is shown. Centring a 400 x 300 form on a 1920 x 1080 screen
// puts it at (760, 390); a form that is neither maximized nor centred keeps the bounds it has. The
// controls are aligned last, since they follow the new size.
void TForm::PlaceOnScreen() {
  const int screenWidth = Application != nullptr ? Application->ScreenWidth() : 640;
  const int screenHeight = Application != nullptr ? Application->ScreenHeight() : 480;
  if (windowState_ == TWindowState::wsMaximized) {
    SetBounds(0, 0, screenWidth, screenHeight);
  } else if (Position == TPosition::poScreenCenter) {
    SetBounds((screenWidth - Width()) / 2, (screenHeight - Height()) / 2, Width(), Height());
  }
  AlignControls();
}

bool TForm::IsHosted() const {
  return Application != nullptr && Application->Hosted() && this == Application->MainForm();
}

// Makes the window once, on the first show; later shows find window_ set and reuse it. The main
// form of a hosted application adopts the host's window instead of making one.
void TForm::CreateHandle() {
  XConnection* x = Application != nullptr ? Application->Connection() : nullptr;
  if (x == nullptr || window_ != 0) {
    return;
  }
  if (IsHosted()) {
    // The host's window, at its size; only its pictures and size changes are ours to hear.
    window_ = x->host;
    hostWindow_ = true;
    XWindowAttributes attributes{};
    // Both signs of a lost host count: a failed reply, or an error noted during the round trip.
    // The form then gets no listener, and the message loop ends the program when it sees hostGone.
    if (XGetWindowAttributes(x->display, window_, &attributes) == 0 || x->hostGone) {
      x->hostGone = true;
      return;
    }
    XSelectInput(x->display, window_, ExposureMask | StructureNotifyMask);
    SetBounds(0, 0, attributes.width, attributes.height);
    // A host's window that is already on screen sends no new MapNotify, so its present state has
    // to be asked for; otherwise nothing would be painted.
    mapped_ = attributes.map_state == IsViewable;
    Application->ListenTo(window_, [this](const XEvent& event) { HandleEvent(event); });
    return;
  }
  // A borderless full-screen window is placed by us, above every other window.
  const bool ownPlace =
      BorderStyle == TBorderStyle::bsNone && windowState_ == TWindowState::wsMaximized;
  window_ = x->MakeWindow(Bounds(Left(), Top(), Width(), Height()), caption_, ownPlace);
  Application->ListenTo(window_, [this](const XEvent& event) { HandleEvent(event); });
  ApplyCursor();
}

void TForm::DestroyHandle() {
  XConnection* x = Application != nullptr ? Application->Connection() : nullptr;
  if (x == nullptr || window_ == 0) {
    return;
  }
  // Events still queued for this window find no handler from here on.
  Application->StopListening(window_);
  // A host's window is not ours to destroy, so only our interest in its events is withdrawn.
  if (hostWindow_) {
    XSelectInput(x->display, window_, NoEventMask);
  } else {
    XDestroyWindow(x->display, window_);
  }
  XFlush(x->display);
  window_ = 0;
  mapped_ = false;
}

// Showing places the form before it makes the window, because the window is created with the
// form's bounds. Hiding keeps the window and only unmaps it; a host's window is left mapped.
void TForm::SetVisible(bool visible) {
  if (visible == Visible()) {
    return;
  }
  XConnection* x = Application != nullptr ? Application->Connection() : nullptr;
  if (visible) {
    PlaceOnScreen();
    TControl::SetVisible(true);
    CreateHandle();
    InvalidateRect(Rect(0, 0, Width(), Height()));
    if (x == nullptr) {
      BecomeActiveForm();  // no window system to say so
    } else if (hostWindow_) {
      if (mapped_) {
        BecomeActiveForm();  // the host's window is on screen already
      }
    } else {
      // mapped_ stays false until the server answers with MapNotify, and only then does the form
      // take input and become active.
      XMapRaised(x->display, window_);
      XFlush(x->display);
    }
    if (OnShow) {
      Guarded(OnShow);
    }
    return;
  }
  TControl::SetVisible(false);
  if (x != nullptr && window_ != 0 && !hostWindow_) {
    XUnmapWindow(x->display, window_);
    XFlush(x->display);
    mapped_ = false;
  }
}

// Asks OnCloseQuery first, then lets OnClose choose the action. caNone leaves the form as it is;
// the other actions hide it, and caFree also queues it for deletion. The form still exists when
// this returns, so a handler of the form itself may call it. Closing the main form ends the
// message loop.
void TForm::Close() {
  bool canClose = true;
  if (OnCloseQuery) {
    Guarded([&] { OnCloseQuery(canClose); });
  }
  if (!canClose) {
    return;
  }
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) {
    Guarded([&] { OnClose(action); });
  }
  if (action == TCloseAction::caNone) {
    return;
  }
  SetVisible(false);
  if (Application != nullptr) {
    if (action == TCloseAction::caFree) {
      Application->FormReleased(this);
    }
    Application->FormClosed(this);
  }
}

void TForm::Release() {
  SetVisible(false);
  if (Application != nullptr) {
    Application->FormReleased(this);
  }
}

void TForm::DoCreate() {
  if (OnCreate) {
    Guarded(OnCreate);
  }
}

void TForm::BecomeActiveForm() {
  // MapNotify comes again whenever the window is mapped, so OnActivate runs only when another
  // form, or none, was active before.
  if (Application == nullptr || Application->ActiveForm() == this) {
    return;
  }
  Application->SetActiveForm(this);
  if (OnActivate) {
    Guarded(OnActivate);
  }
}

void TForm::InvalidateRect(const TRect& rect) {
  dirty_ = Union(dirty_, rect);
}

void TForm::PaintNow() {
  if (!PaintPending()) {
    return;
  }
  const TRect dirty = dirty_;
  // Cleared before painting, so that a change reported while the tree paints is kept for the next
  // frame instead of being wiped.
  dirty_ = TRect{};
  lastPaint_ = Clock::now();
  XConnection* x = Application != nullptr ? Application->Connection() : nullptr;
  // The area is dropped here without loss, since MapNotify marks the whole window again.
  if (x == nullptr || !mapped_ || !Visible()) {
    return;  // nothing on screen to paint
  }
  if (pixels_.Width() != Width() || pixels_.Height() != Height()) {
    pixels_ = TPixelImage(Width(), Height());
  }
  // A picture passing the window's edge leaves a changed area partly outside it.
  const TRect inside = Intersection(dirty, Rect(0, 0, Width(), Height()));
  if (inside.Width() <= 0) {
    return;
  }
  PaintTree(pixels_, inside);
  x->PutPixels(window_, pixels_, inside);
}

// Returns the time at which to try again, or the maximum when nothing is left to wait for. With a
// last frame at 100 ms, a change at 103 ms is held and 108 ms is returned; changes made until then
// join the same frame.
Clock::time_point TForm::PaintIfDue(Clock::time_point now) {
  if (!PaintPending()) {
    return Clock::time_point::max();
  }
  if (now - lastPaint_ < MinFrameInterval) {
    return lastPaint_ + MinFrameInterval;
  }
  PaintNow();
  return Clock::time_point::max();
}

void TForm::TakeMouse() {
  // The wish is remembered, because TakeInput does nothing before the window is on screen;
  // MapNotify calls it again.
  capture_ = true;
  TakeInput();
}

void TForm::ReleaseMouse() {
  capture_ = false;
  XConnection* x = Application != nullptr ? Application->Connection() : nullptr;
  if (x != nullptr) {
    XUngrabPointer(x->display, CurrentTime);
  }
}

void TForm::TakeInput() {
  XConnection* x = Application != nullptr ? Application->Connection() : nullptr;
  // The server answers with an error when the focus is set to a window that is not viewable, so an
  // unmapped window must stop here.
  if (x == nullptr || !mapped_ || hostWindow_) {
    return;  // taken once the window is on screen; a host keeps the input itself
  }
  if (capture_) {
    // With False for owner events, the pointer is reported relative to this window wherever on the
    // screen it is.
    XGrabPointer(x->display, window_, False,
                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                 GrabModeAsync, None, None, CurrentTime);
  }
  const bool ownPlace =
      BorderStyle == TBorderStyle::bsNone && windowState_ == TWindowState::wsMaximized;
  if (ownPlace) {
    // No window manager gives a window it does not manage the keyboard.
    XGrabKeyboard(x->display, window_, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  }
  XSetInputFocus(x->display, window_, RevertToParent, CurrentTime);
}

void TForm::ApplyCursor() {
  XConnection* x = Application != nullptr ? Application->Connection() : nullptr;
  if (x == nullptr || window_ == 0 || hostWindow_) {
    return;  // a host's pointer is the host's
  }
  // The count works as in Windows: 0 or more shows the pointer, a negative count hides it.
  if (CursorDisplayCount() < 0) {
    XDefineCursor(x->display, window_, x->blank);
  } else {
    XUndefineCursor(x->display, window_);
  }
}

void TForm::HandleEvent(const XEvent& event) {
  switch (event.type) {
    case Expose:
      InvalidateRect(
          Bounds(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height));
      break;
    case MapNotify:
      // Set before the calls below: TakeInput returns early while it is false, and so does the
      // painting of the area marked here.
      mapped_ = true;
      InvalidateRect(Rect(0, 0, Width(), Height()));
      TakeInput();
      BecomeActiveForm();
      break;
    case DestroyNotify:
      if (hostWindow_ && Application->Connection() != nullptr) {
        Application->Connection()->hostGone = true;  // the host took its window away
      }
      break;
    case UnmapNotify:
      mapped_ = false;
      break;
    case ConfigureNotify:
      // Moves arrive as this event too; only a new size needs aligning and painting, and the
      // stored position is kept.
      if (event.xconfigure.width != Width() || event.xconfigure.height != Height()) {
        SetBounds(Left(), Top(), event.xconfigure.width, event.xconfigure.height);
        AlignControls();
        InvalidateRect(Rect(0, 0, Width(), Height()));
      }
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
      // The window manager asks for the close instead of destroying the window, so OnCloseQuery
      // can still refuse.
      if (static_cast<Atom>(event.xclient.data.l[0]) == Application->Connection()->deleteWindow) {
        Close();
      }
      break;
    default:
      break;
  }
}

// Sends a key first to OnKeyDown as a code, then to OnKeyPress as a character. A plain a gives 'A'
// and then 'a'; an arrow key has no text and gives only the code.
void TForm::KeyPressed(const XEvent& event) {
  // XLookupString takes a pointer to a changeable event, so it gets a copy.
  XKeyEvent key = event.xkey;
  char text[8] = {};
  KeySym symbol = NoSymbol;
  const int length = XLookupString(&key, text, sizeof text, &symbol, nullptr);
  Word vk = VirtualKeyOf(symbol);
  const TShiftState shift = ShiftStateOf(key.state);
  if (OnKeyDown) {
    Guarded([&] { OnKeyDown(vk, shift); });
  }
  // OnKeyDown receives vk by reference; a handler that sets it to 0 has used up the key, and no
  // character follows.
  if (OnKeyPress && length > 0 && vk != 0) {
    char ch = text[0];
    Guarded([&] { OnKeyPress(ch); });
  }
}

void TForm::MouseEvent(const XEvent& event) {
  const bool motion = event.type == MotionNotify;
  const int x = motion ? event.xmotion.x : event.xbutton.x;
  const int y = motion ? event.xmotion.y : event.xbutton.y;
  const unsigned state = motion ? event.xmotion.state : event.xbutton.state;
  TMouseButton button = TMouseButton::mbLeft;
  if (!motion) {
    if (event.xbutton.button > 3) {
      return;  // the wheel turns, no button is pressed
    }
    button = event.xbutton.button == 3   ? TMouseButton::mbRight
             : event.xbutton.button == 2 ? TMouseButton::mbMiddle
                                         : TMouseButton::mbLeft;
  }
  // With the mouse taken, every event is the window's; else the control under
  // the pointer's, or its nearest parent's that listens.
  TControl* target = capture_ ? this : ControlAt(TPoint{x, y});
  const auto listens = [&](TControl* c) {
    return motion                      ? static_cast<bool>(c->OnMouseMove)
           : event.type == ButtonPress ? static_cast<bool>(c->OnMouseDown)
                                       : static_cast<bool>(c->OnMouseUp);
  };
  // Climbs until a control has a handler for this kind of event. A form has no parent, so an event
  // that nobody wants ends with null and is dropped.
  while (target != nullptr && !listens(target)) {
    target = target->Parent();
  }
  if (target == nullptr) {
    return;
  }
  // Handlers expect coordinates of their own control: the pointer at (120, 80) over a control
  // whose origin is (100, 50) is reported as (20, 30).
  const TPoint origin = target->WindowOrigin();
  const int cx = x - origin.X;
  const int cy = y - origin.Y;
  const TShiftState shift = ShiftStateOf(state);
  Guarded([&] {
    if (motion) {
      target->OnMouseMove(shift, cx, cy);
    } else if (event.type == ButtonPress) {
      target->OnMouseDown(button, shift, cx, cy);
    } else {
      target->OnMouseUp(button, shift, cx, cy);
    }
  });
}

// ---- TApplication ----

TApplication::TApplication(int&, char**) : connection_(OpenConnection()) {
  Application = this;
  SetMessageSink(this);
  RegisterX11Desktop(true);
}

TApplication::~TApplication() {
  // Taken out of the list first: each form's going looks at the list.
  std::vector<std::unique_ptr<TForm>> forms = std::move(owned_);
  owned_.clear();
  // The forms go while Application and the connection are still there, because their destructors
  // use both to destroy windows and sign off.
  forms.clear();
  SetMessageSink(nullptr);
  RegisterX11Desktop(false);
  Application = nullptr;
}

void TApplication::FormMade(TForm* form) {
  forms_.push_back(form);
  owned_.emplace_back(form);
}

// Gives up ownership without deleting the form, which stays in forms_ and so is still painted. A
// form that is not owned is ignored.
void TApplication::Disown(TForm* form) {
  for (auto owned = owned_.begin(); owned != owned_.end(); ++owned) {
    if (owned->get() == form) {
      (void)owned->release();
      owned_.erase(owned);
      return;
    }
  }
}

// Called from the form's destructor: every pointer to it is dropped here. Disown must release
// rather than delete, or the form would be destroyed twice.
void TApplication::FormGone(TForm* form) {
  Disown(form);  // gone by its owner's hand
  std::erase(forms_, form);
  std::erase(released_, form);
  if (activeForm_ == form) {
    activeForm_ = nullptr;
  }
  if (mainForm_ == form) {
    mainForm_ = nullptr;
  }
}

void TApplication::FormReleased(TForm* form) {
  // A form may be both closed with caFree and released; it is queued once.
  if (std::find(released_.begin(), released_.end(), form) == released_.end()) {
    released_.push_back(form);
  }
}

void TApplication::FormClosed(TForm* form) {
  if (form == mainForm_) {
    Terminate();
  }
}

void TApplication::DeleteReleasedForms() {
  // Worked from a local list, because each form's destructor erases from released_. A form owned
  // by a caller's scope matches nothing in owned_ and is left to that scope.
  const std::vector<TForm*> released = std::move(released_);
  released_.clear();
  for (TForm* form : released) {
    // Only the forms the application owns are its to delete; each is taken out
    // of the list before it goes, as its going looks at the list.
    for (auto owned = owned_.begin(); owned != owned_.end(); ++owned) {
      if (owned->get() == form) {
        const std::unique_ptr<TForm> going = std::move(*owned);
        owned_.erase(owned);
        break;
      }
    }
  }
}

void TApplication::AddTimer(TTimer* timer) {
  timers_.push_back(timer);
}

void TApplication::RemoveTimer(TTimer* timer) {
  std::erase(timers_, timer);
}

void TApplication::ListenTo(unsigned long window, EventHandler handler) {
  listeners_.emplace_back(window, std::move(handler));
}

void TApplication::StopListening(unsigned long window) {
  std::erase_if(listeners_, [window](const auto& l) { return l.first == window; });
}

bool TApplication::InputBlocked(unsigned long window) const {
  return !modalWindows_.empty() && modalWindows_.back() != window;
}

void TApplication::Dispatch(const XEvent& event) {
  const unsigned long window = event.xany.window;
  const bool input = event.type == KeyPress || event.type == KeyRelease ||
                     event.type == ButtonPress || event.type == ButtonRelease ||
                     event.type == MotionNotify;
  // Input for any window but the topmost box is dropped, not saved for later; painting and size
  // events still pass, so windows behind the box stay up to date.
  if (input && InputBlocked(window)) {
    return;
  }
  for (const auto& [id, handler] : listeners_) {
    if (id == window) {
      const EventHandler copy = handler;  // the handler may stop listening
      copy(event);
      return;
    }
  }
}

void TApplication::ApplyCursor() {
  for (TForm* form : forms_) {
    form->ApplyCursor();
  }
  if (connection_ != nullptr) {
    XFlush(connection_->display);
  }
}

int TApplication::Run() {
  // Terminate may have been called while the forms were being created; the main form is then never
  // shown.
  if (terminated_ || mainForm_ == nullptr) {
    return ExitCode;
  }
  mainForm_->Show();
  while (!terminated_) {
    HandleMessage();
  }
  // The last paints and the pointer given back reach the server before the end.
  if (connection_ != nullptr) {
    XSync(connection_->display, False);
  }
  return ExitCode;
}

void TApplication::EndInOrder() {
  // The main window closes as for a key: the pointer comes back, the status is 0.
  if (mainForm_ != nullptr && mainForm_->Visible()) {
    mainForm_->Close();
  }
  // Needed even after Close, since OnCloseQuery or OnClose may have kept the form open and the
  // program has to end all the same.
  Terminate();
}

void TApplication::Terminate() {
  terminated_ = true;
}

// Handles what is already waiting and returns without sleeping, for code that keeps the loop's
// caller busy.
void TApplication::ProcessMessages() {
  Iterate(false);
}

void TApplication::HandleMessage() {
  Iterate(true);
}

void TApplication::FireTimers() {
  const Clock::time_point now = Clock::now();
  // A copy, because a handler may add or remove timers; one added during this round waits for the
  // next.
  const std::vector<TTimer*> timers = timers_;
  for (TTimer* timer : timers) {
    // A tick may remove a timer (its window freed): only those still here fire.
    if (std::find(timers_.begin(), timers_.end(), timer) != timers_.end()) {
      timer->TickIfDue(now);
    }
  }
}

Clock::time_point TApplication::PaintWindows() {
  Clock::time_point next = Clock::time_point::max();
  const Clock::time_point now = Clock::now();
  for (TForm* form : forms_) {
    next = std::min(next, form->PaintIfDue(now));
  }
  if (connection_ != nullptr) {
    XFlush(connection_->display);
  }
  return next;
}

void TApplication::Iterate(bool wait) {
  // Starts as the time a held-back frame falls due; the loop below moves it forward to the
  // earliest running timer.
  Clock::time_point wake = PaintWindows();
  for (const TTimer* timer : timers_) {
    if (timer->Running()) {
      wake = std::min(wake, timer->Due());
    }
  }
  // These are dealt with further down in this pass; sleeping first would leave them until some
  // unrelated event came.
  if (ErrorsPending() || !released_.empty() || terminated_) {
    wait = false;
  }
  const Clock::time_point now = Clock::now();
  int timeout = 0;
  if (wait) {
    // No due time means sleeping until the server or a signal wakes the loop. Otherwise the time
    // is rounded up: 2.3 ms left becomes 3, as 2 would wake the loop too early and make it spin. A
    // time already past gives 0.
    timeout = wake == Clock::time_point::max()
                  ? -1
                  : static_cast<int>(std::max<std::int64_t>(
                        0, std::chrono::ceil<std::chrono::milliseconds>(wake - now).count()));
  }
  Display* display = connection_ != nullptr ? connection_->display : nullptr;
  // Xlib may have read events into its own queue already; the socket would then be silent and poll
  // would sleep over them.
  if ((display == nullptr || XPending(display) == 0) && timeout != 0) {
    pollfd fds[2] = {{endSignals_.ReadEnd(), POLLIN, 0}, {-1, POLLIN, 0}};
    if (display != nullptr) {
      fds[1].fd = ConnectionNumber(display);
    }
    // The result is not needed, because the signals, the queue and the timers are each asked again
    // below.
    poll(fds, display != nullptr ? 2 : 1, timeout);
  }
  if (endSignals_.Arrived() || (connection_ != nullptr && connection_->hostGone)) {
    EndInOrder();
  }
  while (display != nullptr && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    Dispatch(event);
  }
  // Checked again because a DestroyNotify dispatched just above may have set it. If the first
  // check already closed the main form, it is hidden now and is not closed twice.
  if (connection_ != nullptr && connection_->hostGone) {
    EndInOrder();
  }
  FireTimers();
  ShowPendingExceptions();
  // After the events and timers, so a form released by one of this pass's handlers outlives that
  // handler.
  DeleteReleasedForms();
  PaintWindows();
}

// Has to come before the main form is first shown, since CreateHandle chooses between the host's
// window and one of its own only once. Without a display it has no effect.
void TApplication::HostIn(unsigned long window) {
  if (connection_ != nullptr) {
    connection_->host = window;
  }
}

bool TApplication::Hosted() const {
  return connection_ != nullptr && connection_->host != 0;
}

unsigned long TApplication::RootWindowId() const {
  return connection_ != nullptr ? static_cast<unsigned long>(RootWindowOfScreen(
                                      ScreenOfDisplay(connection_->display, connection_->screen)))
                                : 0;
}

int TApplication::ScreenWidth() const {
  return connection_ != nullptr ? connection_->ScreenWidth() : 640;
}

int TApplication::ScreenHeight() const {
  return connection_ != nullptr ? connection_->ScreenHeight() : 480;
}

void TApplication::HelpContext(int context) {
  if (HelpHandler) {
    HelpHandler(context);
  }
}

bool TApplication::BoxesOnScreen() const {
  return connection_ != nullptr && !Hosted();
}

void TApplication::ShowException(const std::string& message) {
  // With no box to show, the error stream's line is the whole report: once, not
  // again as the box's stand-in.
  if (!BoxesOnScreen() && !MessageBoxHandler) {
    WriteErrorLine(Title + ": " + message);
    return;
  }
  TCustomApplication::ShowException(message);
}

TModalResult TApplication::ShowBoxOnScreen(const TMessageBoxRequest& request) {
  if (!BoxesOnScreen()) {
    // The host owns the screen and the input: no box of ours goes over it.
    WriteErrorLine(request.Caption + ": " + request.Text);
    // The caller continues as if the user had pressed OK, without waiting.
    return mrOk;
  }
  return ShowMessageBoxOnScreen(request);
}

bool TApplication::ChooseColor(TColor&) {
  return false;  // the saver has no colour chooser
}
