// The application object's common part, modal message boxes and the error
// guard. Every box and every escaped error passes through the application
// object, so tests can answer them.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "base/Graphics.h"
#include "base/Types.h"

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

// What the application objects of both window backends do alike with errors and
// boxes: an error goes to the error stream and to the error box, one box at a
// time; a box goes to a test's handler where one is set. The one application
// object of a program is where boxes, errors, the pointer and the system
// colours go while it lives: its constructor is the one place that is set
// (CurrentApplication, and UseSystemColors of base/Graphics.h).
class TCustomApplication : public TSystemColors {
 public:
  std::string Title = "Lumora";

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
  void HandleException(const std::exception& error);
  virtual void ShowException(const std::string& message);
  // Shows the message once the event being handled now is over.
  void ShowExceptionLater(const std::string& message);
  // Shows the errors waiting to be shown now (tests call it as the loop would).
  void ShowPendingExceptions();
  TModalResult MessageBox(const TMessageBoxRequest& request);
  // Opens help at the topic of context.
  virtual void HelpContext(int context) = 0;
  // The colour chooser: true with the chosen colour, false when cancelled.
  virtual bool ChooseColor(TColor& color) = 0;

  // What only the window system knows: the desktop's size, its colours, and
  // the pointer shown as the display count and the cursor shape say
  // (toolkit/Windows.h). Without one, a 640 x 480 screen and the classic colours.
  virtual TPoint ScreenSize() const { return TPoint{640, 480}; }
  TColor SystemColor(int index) const override { return ClassicSystemColor(index); }
  virtual void ApplyCursor() {}

  // Tests answer message boxes here instead of a person.
  std::function<TModalResult(const TMessageBoxRequest&)> MessageBoxHandler;

 protected:
  TCustomApplication();
  ~TCustomApplication();
  // The first error is waiting: the message loop is to show it once the event is over.
  virtual void ErrorsWaiting() {}
  // The window system's message box.
  virtual TModalResult ShowBoxOnScreen(const TMessageBoxRequest& request) = 0;
  TCustomApplication(const TCustomApplication&) = delete;
  TCustomApplication& operator=(const TCustomApplication&) = delete;
  bool ErrorsPending() const { return !pendingErrors_.empty(); }
  void MarkTerminated() { terminated_ = true; }

 private:
  bool terminated_ = false;
  bool showingError_ = false;
  std::vector<std::string> pendingErrors_;
};
// The program's application object while it lives, or nullptr.
TCustomApplication* CurrentApplication();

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
