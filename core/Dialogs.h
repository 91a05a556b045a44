// Modal message boxes and the error guard. Every box and every escaped error
// passes through the application object, so tests can answer them.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYes = 1;
constexpr TMsgDlgButtons mbNo = 2;
constexpr TMsgDlgButtons mbOK = 4;
constexpr TMsgDlgButtons mbCancel = 8;
constexpr TMsgDlgButtons mbHelp = 16;
// A button of the box's own, captioned by the request's ActionCaption (the
// builder's boxes only).
constexpr TMsgDlgButtons mbAction = 32;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAction = 8;

struct TMessageBoxRequest {
  std::string Caption;
  std::string Text;
  TMsgDlgType Type = TMsgDlgType::mtInformation;
  TMsgDlgButtons Buttons = mbOK;
  int HelpContext = 0;
  std::string ActionCaption;  // with mbAction
};

// Where boxes and errors go: the application object, while it exists.
class TMessageSink {
 public:
  virtual void HandleException(const std::exception& error) = 0;
  virtual void ShowException(const std::string& message) = 0;
  // Shows the message once the event being handled now is over.
  virtual void ShowExceptionLater(const std::string& message) = 0;
  virtual TModalResult MessageBox(const TMessageBoxRequest& request) = 0;
  virtual void HelpContext(int context) = 0;
  virtual std::string ApplicationTitle() const = 0;
  // The colour chooser: true with the chosen colour, false when cancelled.
  virtual bool ChooseColor(TColor& color) = 0;

 protected:
  ~TMessageSink() = default;
};
void SetMessageSink(TMessageSink* sink);

// What the application objects of both window backends do alike with errors and
// boxes: an error goes to the error stream and to the error box, one box at a
// time; a box goes to a test's handler where one is set.
class TCustomApplication : public TMessageSink {
 public:
  std::string Title = "Lumora";
  std::string ApplicationTitle() const override { return Title; }

  // Shows the main form and runs the message loop until it closes; returns the exit code.
  virtual int Run() = 0;
  virtual void Terminate() = 0;
  bool Terminated() const { return terminated_; }
  virtual void ProcessMessages() = 0;
  // Waits for the next message and handles it (and any others that came).
  virtual void HandleMessage() = 0;
  int ExitCode = 0;

  std::string HelpFile;
  // Tests answer help requests here.
  std::function<void(int)> HelpHandler;

  // Reports an error in the error box, as for any exception that escapes an event.
  void HandleException(const std::exception& error) override;
  void ShowException(const std::string& message) override;
  void ShowExceptionLater(const std::string& message) override;
  // Shows the errors waiting to be shown now (tests call it as the loop would).
  void ShowPendingExceptions();
  TModalResult MessageBox(const TMessageBoxRequest& request) override;

  // Tests answer message boxes here instead of a person.
  std::function<TModalResult(const TMessageBoxRequest&)> MessageBoxHandler;

 protected:
  ~TCustomApplication() = default;
  // The first error is waiting: the message loop is to show it once the event is over.
  virtual void ErrorsWaiting() {}
  // The window system's message box.
  virtual TModalResult ShowBoxOnScreen(const TMessageBoxRequest& request) = 0;
  TCustomApplication() = default;
  TCustomApplication(const TCustomApplication&) = delete;
  TCustomApplication& operator=(const TCustomApplication&) = delete;
  bool ErrorsPending() const { return !pendingErrors_.empty(); }
  void MarkTerminated() { terminated_ = true; }

 private:
  bool terminated_ = false;
  bool showingError_ = false;
  std::vector<std::string> pendingErrors_;
};
// The sink set now, or nullptr.
TMessageSink* MessageSink();

// The desktop's colour chooser, run modally.
class TColorDialog {
 public:
  TColor Color = clBlack;
  // True when the user chose a colour, which Color then holds.
  bool Execute();
};

// The caption follows the kind: "Warning", "Error", "Information", "Confirm".
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext, const std::string& actionCaption = "");

// Runs action and hands any exception that escapes it to the application's
// error handler: Qt never sees one, and the program goes on.
void Guarded(const std::function<void()>& action);
// Reports an error once the current event is done (a box cannot open mid-paint).
void ReportErrorLater(const std::string& message);
// Runs action; an error that escapes it is shown once action has returned, so a
// box never holds up the handler (a timer's tick) it came from.
void GuardedLater(const std::function<void()>& action);
