/*
 * Runs the saver's message loop. Run, HandleMessage and ProcessMessages go through Iterate, which
 * paints, may sleep, then handles end signals, X events, timers, pending errors and released
 * forms, and paints again. An open message box runs the same loop nested inside its own call, so
 * forms and state can change before the box returns. connection_ is null without a display, and
 * the X calls are guarded by a test for that. Ending means setting the terminated mark, which the
 * loops check between passes.
 */
#include "x11/Application.h"

#include <poll.h>

#include <algorithm>

#include "core/SysUtils.h"
#include "x11/Desktop.h"
#include "x11/Dialogs.h"
#include "x11/Display.h"

TApplication* Application = nullptr;

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

TApplication::TApplication(int&, char**) : connection_(OpenConnection()) {
  Application = this;
  SetMessageSink(this);
  // Both callbacks hold this object, so the registration must not outlive it. The size is asked
  // for at each call, not stored.
  desktop_ = std::make_unique<TX11DesktopRegistration>(
      [this] {
        return TPoint{ScreenWidth(), ScreenHeight()};
      },
      [this] { ApplyCursor(); });
}

TApplication::~TApplication() {
  forms_.DeleteAll();  // while the forms can still reach the application
  // Goes after the forms, which may still ask for the desktop as they are deleted. The connection
  // is the first member declared, so it closes last, after the router and the timers.
  desktop_.reset();
  SetMessageSink(nullptr);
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
  if (connection_ != nullptr) {
    XFlush(connection_->display);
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
  // The last paints and the pointer given back reach the server before the end.
  if (connection_ != nullptr) {
    XSync(connection_->display, False);
  }
  return ExitCode;
}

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

Clock::time_point TApplication::PaintWindows() {
  // The maximum stands for no paint waiting; otherwise the result is the earliest time a form
  // wants to be painted.
  Clock::time_point next = Clock::time_point::max();
  const Clock::time_point now = Clock::now();
  for (TTopLevel* form : forms_.All()) {
    next = std::min(next, form->PaintIfDue(now));
  }
  if (connection_ != nullptr) {
    XFlush(connection_->display);
  }
  return next;
}

void TApplication::WaitForMessages(Clock::time_point wake) {
  Display* display = connection_ != nullptr ? connection_->display : nullptr;
  // Events that Xlib has already read into its queue no longer make the socket readable, so poll
  // would sleep on them.
  if (display != nullptr && XPending(display) != 0) {
    return;
  }
  // Rounded up: a wake time 2.3 ms away waits 3 ms, where 2 ms would end too early and leave the
  // loop spinning for the rest. A time already past gives 0, and no wake time gives -1, which
  // waits without limit.
  const int timeout =
      wake == Clock::time_point::max()
          ? -1
          : static_cast<int>(std::max<std::int64_t>(
                0, std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count()));
  if (timeout == 0) {
    return;
  }
  pollfd fds[2] = {{endSignals_.ReadEnd(), POLLIN, 0}, {-1, POLLIN, 0}};
  if (display != nullptr) {
    fds[1].fd = ConnectionNumber(display);
  }
  // The result is not needed: Iterate looks at the signals, the X queue and the timers itself,
  // whatever ended the wait.
  poll(fds, display != nullptr ? 2 : 1, timeout);
}

void TApplication::Iterate(bool wait) {
  const Clock::time_point wake = std::min(PaintWindows(), timers_.NextDue());
  // Errors to show, forms to delete or a program that is ending are work for this very pass, so it
  // must not sleep first.
  if (wait && !ErrorsPending() && !forms_.AnyReleased() && !Terminated()) {
    WaitForMessages(wake);
  }
  const auto hostGone = [this] { return connection_ != nullptr && connection_->hostGone; };
  if (endSignals_.Arrived() || hostGone()) {
    EndInOrder();
  }
  Display* display = connection_ != nullptr ? connection_->display : nullptr;
  while (display != nullptr && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    router_.Dispatch(event);
  }
  // Asked again because the X error handler can set the mark while the events above are read and
  // handled.
  if (hostGone()) {
    EndInOrder();
  }
  timers_.FireDue();
  ShowPendingExceptions();
  // Deleted here, after this pass's event and timer handlers have returned, so none of them loses
  // its form while it runs.
  forms_.DeleteReleased();
  // Shows what the events and timers changed, even if the caller of ProcessMessages does not come
  // back soon.
  PaintWindows();
}

void TApplication::HostIn(unsigned long window) {
  if (connection_ != nullptr) {
    // Kept on the connection, where the X error handler compares it with the window an error is
    // about.
    connection_->host = window;
  }
}

bool TApplication::Hosted() const {
  return HostWindow() != 0;
}

unsigned long TApplication::HostWindow() const {
  return connection_ != nullptr ? connection_->host : 0;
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
    return mrOk;
  }
  const TModalResult result = ShowMessageBoxOnScreen(*connection_, router_, request, [this] {
    if (Terminated()) {
      return false;  // a signal that ends the saver ends the box too
    }
    HandleMessage();
    return true;
  });
  // The window below takes the keyboard and the mouse again.
  if (TTopLevel* below = forms_.Active(); below != nullptr && below->TopVisible()) {
    below->TakeInput();
    XFlush(connection_->display);
  }
  return result;
}

bool TApplication::ChooseColor(TColor&) {
  return false;  // the saver has no colour chooser
}
