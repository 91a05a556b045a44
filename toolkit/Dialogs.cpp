/*
 * Routes message boxes, colour choosing and escaped errors to the application object registered in
 * Running(); without one, messages and errors go to the error stream. An error is either shown at
 * once through HandleException or queued by ShowExceptionLater until ShowPendingExceptions passes
 * it to ShowException. Boxes end in MessageBox, which prefers MessageBoxHandler to the window
 * system's own.
 */
#include "toolkit/Dialogs.h"
#include "base/ScopeExit.h"
#include "base/SysUtils.h"

#include <vector>

namespace {

// The static inside the function is set up on first use, so the order in which units initialise
// does not matter; the reference lets the constructor and destructor assign it.
TCustomApplication*& Running() {
  static TCustomApplication* application = nullptr;
  return application;
}

std::string CaptionOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return "Warning";
    case TMsgDlgType::mtError:
      return "Error";
    case TMsgDlgType::mtInformation:
      return "Information";
    case TMsgDlgType::mtConfirmation:
      return "Confirm";
    default:
      return Running() != nullptr ? Running()->Title : "";
  }
}

}  // namespace

TCustomApplication* CurrentApplication() {
  return Running();
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext, const std::string& actionCaption) {
  const TMessageBoxRequest request{CaptionOf(type), text,        type,
                                   buttons,         helpContext, actionCaption};
  if (Running() == nullptr) {
    WriteErrorLine(request.Caption + ": " + text);
    // Nobody can answer here: mbYes | mbNo is 3, and 3 & 4 is 0, so that box gives mrCancel.
    return (buttons & mbOK) != 0 ? mrOk : mrCancel;
  }
  return Running()->MessageBox(request);
}

bool TColorDialog::Execute() {
  // ChooseColor works on a copy, so a cancelled choice leaves Color as it was.
  TColor chosen = Color;
  // Without an application there is no screen to choose on.
  const bool ok = Running() != nullptr && Running()->ChooseColor(chosen);
  if (ok) {
    Color = chosen;
  }
  return ok;
}

void Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    if (Running() != nullptr) {
      Running()->HandleException(error);
    } else {
      WriteErrorLine(error.what());
    }
  }
}

void ReportErrorLater(const std::string& message) {
  if (Running() != nullptr) {
    Running()->ShowExceptionLater(message);
  } else {
    WriteErrorLine(message);
  }
}

void GuardedLater(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    ReportErrorLater(error.what());
  }
}

// ---- TCustomApplication ----

TCustomApplication::TCustomApplication() {
  Running() = this;
  UseSystemColors(this);
}

TCustomApplication::~TCustomApplication() {
  UseSystemColors(nullptr);
  Running() = nullptr;
}

void TCustomApplication::HandleException(const std::exception& error) {
  ShowException(error.what());
}

void TCustomApplication::ShowException(const std::string& message) {
  // Written before the check below, so an error whose box is held back still leaves a trace.
  WriteErrorLine(Title + ": " + message);
  // Timers go on while the box is open; their errors must not pile up boxes.
  if (showingError_) {
    return;
  }
  showingError_ = true;
  const ScopeExit reset([this] { showingError_ = false; });
  MessageBox(TMessageBoxRequest{Title, message, TMsgDlgType::mtError, mbOK, 0, ""});
}

void TCustomApplication::ShowExceptionLater(const std::string& message) {
  const bool first = pendingErrors_.empty();
  pendingErrors_.push_back(message);
  // Only the message that finds the queue empty signals the loop; later ones are shown in the same
  // round.
  if (first) {
    ErrorsWaiting();
  }
}

void TCustomApplication::ShowPendingExceptions() {
  // The queue is emptied before the first box opens, so an error reported meanwhile counts as a
  // first one and signals ErrorsWaiting again.
  const std::vector<std::string> errors = std::move(pendingErrors_);
  pendingErrors_.clear();
  for (const std::string& message : errors) {
    ShowException(message);
  }
}

TModalResult TCustomApplication::MessageBox(const TMessageBoxRequest& request) {
  if (MessageBoxHandler) {
    return MessageBoxHandler(request);
  }
  return ShowBoxOnScreen(request);
}
