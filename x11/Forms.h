// The saver's windows and the application object with its message loop, on
// Xlib. Without a display (the unit tests) the windows live in memory only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Dialogs.h"
#include "x11/Controls.h"

#include "x11/Signals.h"

union _XEvent;
struct XConnection;
class TTimer;

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TPosition { poDesigned, poScreenCenter };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm : public TControl {
 public:
  TForm();
  ~TForm() override;

  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
  TFormStyle FormStyle = TFormStyle::fsNormal;
  TPosition Position = TPosition::poDesigned;
  bool KeyPreview = false;
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);

  void SetVisible(bool visible) override;
  void Close();
  // Destroys the window once the messages already queued are handled.
  void Release();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }

  std::function<void()> OnCreate;
  std::function<void()> OnShow;
  std::function<void()> OnActivate;
  std::function<void(TCloseAction&)> OnClose;
  std::function<void(bool&)> OnCloseQuery;
  std::function<void(Word&, TShiftState)> OnKeyDown;
  std::function<void(char&)> OnKeyPress;

  // Runs OnCreate; the application calls it once the form's controls exist.
  void DoCreate();

  // ---- for the backend ----
  // Marks part of the window (window coordinates) to be painted again.
  void InvalidateRect(const TRect& rect);
  // Paints what changed and puts it on screen now.
  void PaintNow();
  // Paints what changed if the last frame is old enough; else says when to come back.
  std::chrono::steady_clock::time_point PaintIfDue(std::chrono::steady_clock::time_point now);
  bool PaintPending() const { return dirty_.Width() > 0; }
  void HandleEvent(const union _XEvent& event);
  unsigned long Handle() const { return window_; }
  // Every mouse event of the screen goes to this window while it is on screen.
  void TakeMouse();
  void ReleaseMouse();
  // The pointer hidden over the window, or the default one.
  void ApplyCursor();
  // The keyboard, and the mouse if it was taken, once the window is on screen
  // (again, after a box).
  void TakeInput();

 private:
  void PlaceOnScreen();
  void CreateHandle();
  void DestroyHandle();
  void BecomeActiveForm();
  void KeyPressed(const union _XEvent& event);
  void MouseEvent(const union _XEvent& event);
  // Shown in a host's window rather than one of its own.
  bool IsHosted() const;

  std::string caption_;
  TWindowState windowState_ = TWindowState::wsNormal;
  TModalResult modalResult_ = mrNone;
  unsigned long window_ = 0;
  bool mapped_ = false;
  bool hostWindow_ = false;  // window_ belongs to a host
  bool capture_ = false;
  TPixelImage pixels_;
  TRect dirty_;
  std::chrono::steady_clock::time_point lastPaint_;
};

class TApplication final : public TCustomApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Makes a form owned by the application; the first one becomes the main form.
  template <class Form>
  Form* CreateForm(Form*& reference) {
    auto* form = new Form();  // owned by the application, as every form made so
    reference = form;
    if (mainForm_ == nullptr) {
      mainForm_ = form;
    }
    form->DoCreate();
    return form;
  }

  // Shows the main form and runs the message loop until it closes; returns the exit code.
  int Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages();
  // Waits for the next message and handles it (and any others that came).
  void HandleMessage();
  int ExitCode = 0;

  TForm* MainForm() const { return mainForm_; }
  TForm* ActiveForm() const { return activeForm_; }

  std::string HelpFile;
  void HelpContext(int context) override;

  bool ChooseColor(TColor& color) override;
  // Written to the error stream, and shown in a box where one can show.
  void ShowException(const std::string& message) override;

  // Tests answer help requests here.
  std::function<void(int)> HelpHandler;

  // ---- for the backend ----
  // The X server, or nullptr where there is no display.
  XConnection* Connection() const { return connection_.get(); }
  // Draws the main form into a window of another program (a screen-saver host
  // such as XScreenSaver, or the root window): its size, no grab, the pointer
  // left alone, no input taken. Ends in order when that window goes.
  void HostIn(unsigned long window);
  bool Hosted() const;
  // False when hosted (the host owns the screen) or without a display.
  bool BoxesOnScreen() const;
  // The root window of the screen (0 without a display).
  unsigned long RootWindowId() const;
  // The screen's size (640 x 480 where there is no display).
  int ScreenWidth() const;
  int ScreenHeight() const;
  void AddTimer(TTimer* timer);
  void RemoveTimer(TTimer* timer);
  // A form made is the application's until it is released, or disowned.
  void FormMade(TForm* form);
  void Disown(TForm* form);
  void FormClosed(TForm* form);
  void FormReleased(TForm* form);
  void FormGone(TForm* form);
  void SetActiveForm(TForm* form) { activeForm_ = form; }
  // While a box is open, the other windows take no input.
  bool InputBlocked(unsigned long window) const;
  void PushModalWindow(unsigned long window) { modalWindows_.push_back(window); }
  void PopModalWindow() { modalWindows_.pop_back(); }
  // Sends an event to the window it is for.
  void Dispatch(const union _XEvent& event);
  using EventHandler = std::function<void(const union _XEvent&)>;
  void ListenTo(unsigned long window, EventHandler handler);
  void StopListening(unsigned long window);
  void ApplyCursor();

 protected:
  TModalResult ShowBoxOnScreen(const TMessageBoxRequest& request) override;

 private:
  // SIGTERM, SIGINT or SIGHUP came: the show ends as a key would end it.
  void EndInOrder();
  void Iterate(bool wait);
  void FireTimers();
  void DeleteReleasedForms();
  std::chrono::steady_clock::time_point PaintWindows();

  std::unique_ptr<XConnection> connection_;
  TEndSignals endSignals_;
  std::vector<std::unique_ptr<TForm>> owned_;
  std::vector<TForm*> forms_;
  std::vector<TForm*> released_;
  std::vector<TTimer*> timers_;
  std::vector<std::pair<unsigned long, EventHandler>> listeners_;
  std::vector<unsigned long> modalWindows_;
  TForm* mainForm_ = nullptr;
  TForm* activeForm_ = nullptr;
  bool terminated_ = false;
};

extern TApplication* Application;

// Makes the X11 desktop the one the layer asks (or none).
void RegisterX11Desktop(bool registered);

// A window made on demand: owned by the caller's scope, not the application.
template <class Form>
std::unique_ptr<Form> MakeForm() {
  auto form = std::make_unique<Form>();
  if (Application != nullptr) {
    Application->Disown(form.get());
  }
  form->DoCreate();
  return form;
}
