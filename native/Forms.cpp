/*
 * Joins a form, the root of a control tree, to its native window and to the application's list of
 * forms. Showing a form places it, makes or adopts its window and then maps it; a window of its
 * own reports back through WindowMapped, where the form takes input and becomes active. Mouse
 * events from the window are passed to the control that should hear them. Closing and releasing
 * only hide the form and mark it, and the application's loop deletes it later.
 */
#include "native/Forms.h"

#include "toolkit/Windows.h"

namespace {

std::unique_ptr<TNativeWindow> WindowFor(TWindowEvents& events) {
  return Application != nullptr ? Application->MakeWindow(events)
                                : std::make_unique<TNativeWindow>(events);
}

}  // namespace

TForm::TForm() : TControl(nullptr), window_(WindowFor(*this)) {
  if (Application != nullptr) {
    Application->Forms().Made(this);
  }
  // Controls start visible but a form starts hidden; the base version does this without unmapping
  // a window that was never mapped.
  TControl::SetVisible(false);
}

TForm::~TForm() {
  window_->Destroy();
  if (Application != nullptr) {
    Application->Forms().Gone(this);
  }
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  window_->SetTitle(caption_);
}

void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  if (Visible()) {
    PlaceOnScreen();
  }
}

void TForm::PlaceOnScreen() {
  const TPoint screen = Application != nullptr ? Application->ScreenSize() : TPoint{640, 480};
  const int screenWidth = screen.X;
  const int screenHeight = screen.Y;
  if (windowState_ == TWindowState::wsMaximized) {
    SetBounds(0, 0, screenWidth, screenHeight);
  } else if (Position == TPosition::poScreenCenter) {
    // A 200 x 100 form on a 640 x 480 screen lands at (220, 190). With any other position, and not
    // maximized, the form keeps its bounds.
    SetBounds((screenWidth - Width()) / 2, (screenHeight - Height()) / 2, Width(), Height());
  }
  AlignControls();
}

bool TForm::IsHosted() const {
  // Only the main form draws into the host's window; other forms get windows of their own.
  return Application != nullptr && Application->Hosted() && this == Application->MainForm();
}

void TForm::CreateHandle() {
  // An existing window is kept, so hiding a form and showing it again does not make a second one.
  if (!window_->OnScreen() || window_->Exists()) {
    return;
  }
  if (IsHosted()) {
    TRect bounds;
    // The form takes the host window's bounds; if adopting fails it keeps its own.
    if (window_->Adopt(bounds)) {
      SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    }
    return;
  }
  window_->Create(Bounds(Left(), Top(), Width(), Height()), caption_, OwnPlace());
  ApplyCursor();
}

void TForm::SetVisible(bool visible) {
  if (visible == Visible()) {
    return;
  }
  if (visible) {
    // Placed before CreateHandle, so that the window is created with its final bounds.
    PlaceOnScreen();
    TControl::SetVisible(true);
    CreateHandle();
    window_->Invalidate(Rect(0, 0, Width(), Height()));
    if (!window_->OnScreen()) {
      BecomeActiveForm();  // no window system to say so
    } else if (window_->Hosted()) {
      if (window_->Mapped()) {
        BecomeActiveForm();  // the host's window is on screen already
      }
    } else {
      // Activation waits for WindowMapped.
      window_->Map();
    }
    DoShow();
    return;
  }
  TControl::SetVisible(false);
  window_->Unmap();
}

// A close sequence that answers caNone leaves the form as it is. With caFree the form is only
// marked here, so it is still valid for the comparison below; closing the main form also ends the
// loop.
void TForm::Close() {
  const TCloseAction action = CloseSequence();
  if (action == TCloseAction::caNone) {
    return;
  }
  SetVisible(false);
  if (Application != nullptr) {
    if (action == TCloseAction::caFree) {
      Application->Forms().Released(this);
    }
    if (this == Application->MainForm()) {
      Application->Terminate();
    }
  }
}

void TForm::Release() {
  SetVisible(false);
  if (Application != nullptr) {
    Application->Forms().Released(this);
  }
}

void TForm::BecomeActiveForm() {
  // A form that is already active does not get DoActivate again.
  if (Application == nullptr || Application->ActiveForm() == this) {
    return;
  }
  Application->Forms().SetActive(this);
  DoActivate();
}

TTopLevel::Clock::time_point TForm::PaintIfDue(Clock::time_point now) {
  return window_->PaintIfDue(now, Width(), Height(), Visible());
}

void TForm::TakeMouse() {
  // Set first, because TakeInput passes capture_ on to the window.
  capture_ = true;
  TakeInput();
}

void TForm::ReleaseMouse() {
  capture_ = false;
  window_->ReleasePointer();
}

void TForm::TakeInput() {
  window_->TakeInput(capture_);
}

void TForm::ApplyCursor() {
  // The pointer is hidden while the count is below zero: at 0 it shows, and one hide brings the
  // count to -1.
  window_->ApplyCursor(CursorDisplayCount() < 0);
}

void TForm::WindowMapped() {
  window_->Invalidate(Rect(0, 0, Width(), Height()));
  TakeInput();
  BecomeActiveForm();
}

void TForm::WindowResized(int width, int height) {
  // A report of the size the form already has causes no new layout or painting.
  if (width != Width() || height != Height()) {
    SetBounds(Left(), Top(), width, height);
    AlignControls();
    window_->Invalidate(Rect(0, 0, Width(), Height()));
  }
}

void TForm::WindowKey(Word key, TShiftState shift, std::optional<char> typed) {
  (void)DoKey(key, shift, typed);
}

void TForm::WindowMouse(TMouseAction action, TMouseButton button, TShiftState shift, TPoint at) {
  // With the mouse taken, every event is the window's; else the control under
  // the pointer's, or its nearest parent's that listens.
  TControl* target = capture_ ? this : ControlAt(at);
  const auto listens = [action](TControl* c) {
    return action == TMouseAction::Move   ? static_cast<bool>(c->OnMouseMove)
           : action == TMouseAction::Down ? static_cast<bool>(c->OnMouseDown)
                                          : static_cast<bool>(c->OnMouseUp);
  };
  // When neither the control nor a parent up to the form listens for this action, the event is
  // dropped.
  while (target != nullptr && !listens(target)) {
    target = target->Parent();
  }
  if (target == nullptr) {
    return;
  }
  // Handlers get the point in their own control's coordinates: (50, 60) in the window reaches a
  // control at (30, 40) as (20, 20).
  const TPoint origin = target->WindowOrigin();
  const int cx = at.X - origin.X;
  const int cy = at.Y - origin.Y;
  Guarded([&] {
    if (action == TMouseAction::Move) {
      target->OnMouseMove(shift, cx, cy);
    } else if (action == TMouseAction::Down) {
      target->OnMouseDown(button, shift, cx, cy);
    } else {
      target->OnMouseUp(button, shift, cx, cy);
    }
  });
}

void SetCapture(TControl* control) {
  if (control == nullptr) {
    return;
  }
  // The whole form takes the mouse, not the control: WindowMouse then sends each event to the
  // form's own handlers.
  if (auto* window = dynamic_cast<TForm*>(control->Root()); window != nullptr) {
    window->TakeMouse();
  }
}

void ReleaseCapture() {
  if (Application == nullptr) {
    return;
  }
  // Nothing records which form took the mouse, so both the active and the main form let go of it;
  // either may be null.
  for (TForm* form : {Application->ActiveForm(), Application->MainForm()}) {
    if (form != nullptr) {
      form->ReleaseMouse();
    }
  }
}
