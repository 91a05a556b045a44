/*
 * Runs the saver's message loop and joins its forms, timers and end signals to one window system.
 * Run shows the main form and repeats HandleMessage until the application is terminated; each
 * round paints, waits for whatever comes first, handles events and timers, then deletes released
 * forms and paints again. The window system is opened at the first call that needs it and shared
 * from then on. Signals, a window system that is gone and a refusal all end the show through
 * EndInOrder.
 */
#include "native/Application.h"

#include <poll.h>

#include <algorithm>

#include "base/SysUtils.h"
#include "native/WindowSystems.h"

TApplication* Application = nullptr;

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

TApplication::TApplication(int&, char**) {
  Application = this;
}

TApplication::~TApplication() {
  forms_.DeleteAll();  // while the forms can still reach the application
  Application = nullptr;
}

void TApplication::MainIfFirst(TTopLevel* form) {
  if (forms_.Main() == nullptr) {
    forms_.SetMain(form);
  }
}

TForm* TApplication::MainForm() const {
  return forms_.Main() != nullptr ? forms_.Main()->AsForm() : nullptr;
}

TForm* TApplication::ActiveForm() const {
  return forms_.Active() != nullptr ? forms_.Active()->AsForm() : nullptr;
}

void TApplication::ApplyCursor() {
  for (TTopLevel* form : forms_.All()) {
    form->ApplyCursor();
  }
  if (TWindowSystem* system = System()) {
    system->Flush();
  }
}

int TApplication::Run() {
  if (Terminated() || forms_.Main() == nullptr) {
    return ExitCode;
  }
  forms_.Main()->ShowTop();
  while (!Terminated()) {
    HandleMessage();
  }
  // The last paints and the pointer given back reach the screen before the end.
  if (TWindowSystem* system = System(); system != nullptr && !system->Gone()) {
    system->Sync();
  }
  return ExitCode;
}

// Terminate is called whatever became of the main window, so the loop also ends when that window
// is absent, hidden or refuses to close.
void TApplication::EndInOrder() {
  // The main window closes as for a key: the pointer comes back, the status is 0.
  if (TTopLevel* main = forms_.Main(); main != nullptr && main->TopVisible()) {
    main->CloseTop();
  }
  Terminate();
}

void TApplication::Terminate() {
  MarkTerminated();
}

void TApplication::ProcessMessages() {
  Iterate(false);
}

void TApplication::HandleMessage() {
  Iterate(true);
}

// Returns the earliest time at which a form wants painting again, or the clock's maximum when none
// does; Iterate sleeps no longer than that.
Clock::time_point TApplication::PaintWindows() {
  Clock::time_point next = Clock::time_point::max();
  const Clock::time_point now = Clock::now();
  for (TTopLevel* form : forms_.All()) {
    next = std::min(next, form->PaintIfDue(now));
  }
  if (TWindowSystem* system = System()) {
    system->Flush();
  }
  return next;
}

void TApplication::WaitForMessages(Clock::time_point wake) {
  TWindowSystem* const system = System();
  // Events already queued are handled at once: the descriptor need not turn readable again for
  // them, so poll could sleep past them.
  if (system != nullptr && system->EventsQueued()) {
    return;
  }
  // The clock's maximum means no wake time, which poll takes as -1, a wait without end. Rounding
  // up turns 0.4 ms into 1 ms; rounded down it would be 0 and the loop would spin until the time
  // came. A wake time already past gives 0 and no wait.
  const int timeout =
      wake == Clock::time_point::max()
          ? -1
          : static_cast<int>(std::max<std::int64_t>(
                0, std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count()));
  if (timeout == 0) {
    return;
  }
  pollfd fds[2] = {{endSignals_.ReadEnd(), POLLIN, 0}, {-1, POLLIN, 0}};
  if (system != nullptr) {
    fds[1].fd = system->EventDescriptor();
  }
  // The result is not needed: Iterate checks signals, events and timers after any return, an
  // interrupted wait included.
  poll(fds, system != nullptr ? 2 : 1, timeout);
}

void TApplication::EndIfRefused() {
  TWindowSystem* const system = System();
  if (Terminated() || system == nullptr) {
    return;
  }
  if (const std::optional<std::string> refusal = system->Refusal()) {
    WriteErrorLine(Title + ": " + *refusal);
    ExitCode = 1;
    EndInOrder();
  }
}

void TApplication::Iterate(bool wait) {
  TWindowSystem* const system = System();
  const Clock::time_point wake =
      std::min({PaintWindows(), timers_.NextDue(),
                system != nullptr ? system->NextCheck() : Clock::time_point::max()});
  // Errors to show, forms to delete or a termination are work for this very round, so none of them
  // may wait behind a sleep.
  if (wait && !ErrorsPending() && !forms_.AnyReleased() && !Terminated()) {
    WaitForMessages(wake);
  }
  const auto placeGone = [system] { return system != nullptr && system->Gone(); };
  if (endSignals_.Arrived() || placeGone()) {
    EndInOrder();
  }
  if (system != nullptr && !system->Gone()) {
    system->DispatchEvents();
  }
  // Asked a second time because the window system may be found gone only while its events are
  // dispatched.
  if (placeGone()) {
    EndInOrder();
  }
  EndIfRefused();
  timers_.FireDue();
  ShowPendingExceptions();
  // Released forms are deleted after this round's events and timers have returned; the second
  // painting then shows what those changed.
  forms_.DeleteReleased();
  PaintWindows();
}

void TApplication::ShowIn(const TShowPlace& place) {
  place_ = place;
}

// The flag is set before opening and a null result is kept too, so a failed opening is not tried
// again. A place given to ShowIn after the first call here no longer changes which system is used.
TWindowSystem* TApplication::System() const {
  if (!systemOpened_) {
    systemOpened_ = true;
    system_ = OpenWindowSystem(place_);
  }
  return system_.get();
}

std::string TApplication::WindowSystemsTried() const {
  return ::WindowSystemsTried(place_);
}

bool TApplication::OnScreen() {
  return System() != nullptr;
}

bool TApplication::Hosted() const {
  return System() != nullptr && System()->Hosted();
}

std::unique_ptr<TNativeWindow> TApplication::MakeWindow(TWindowEvents& events) {
  if (TWindowSystem* system = System()) {
    return system->MakeWindow(events);
  }
  return std::make_unique<TNativeWindow>(events);
}

TPoint TApplication::ScreenSize() const {
  return System() != nullptr ? System()->DesktopSize() : TPoint{640, 480};
}

void TApplication::HelpContext(int context) {
  if (HelpHandler) {
    HelpHandler(context);
  }
}

bool TApplication::BoxesOnScreen() const {
  return System() != nullptr && !Hosted();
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
    return mrOk;
  }
  // The box runs the application's loop through this callback, so timers and painting go on
  // beneath it; returning false tells it to end.
  const TModalResult result = System()->ShowMessageBox(request, [this] {
    if (Terminated()) {
      return false;  // a signal that ends the saver ends the box too
    }
    HandleMessage();
    return true;
  });
  // The window below takes the keyboard and the mouse again.
  if (TTopLevel* below = forms_.Active(); below != nullptr && below->TopVisible()) {
    below->TakeInput();
    System()->Flush();
  }
  return result;
}

bool TApplication::ChooseColor(TColor&) {
  return false;  // the saver has no colour chooser
}
