// The saver's application object: its message loop, its forms, its timers and
// its boxes, on the window system the desktop offers (Wayland or X11). Without
// one (the unit tests) the windows live in memory only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/Dialogs.h"
#include "core/Timers.h"
#include "core/TopLevels.h"
#include "core/WindowSystem.h"
#include "native/Signals.h"
#include "x11/X11System.h"

class TDesktopRegistration;

class TApplication final : public TCustomApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication();

  // Makes a form owned by the application; the first one becomes the main form.
  template <class Form>
  Form* CreateForm(Form*& reference) {
    reference = new Form();  // owned by the application, as every form made so
    MainIfFirst(reference);
    reference->DoCreate();
    return reference;
  }

  int Run() override;
  void Terminate() override;
  void ProcessMessages() override;
  void HandleMessage() override;

  TForm* MainForm() const;
  TForm* ActiveForm() const;

  void HelpContext(int context) override;
  bool ChooseColor(TColor& color) override;
  // Written to the error stream, and shown in a box where one can show.
  void ShowException(const std::string& message) override;

  // Draws the main form into a window of another program (a screen-saver
  // host such as XScreenSaver, or the root window), on X11: its size, no
  // grab, the pointer left alone, no input taken. Ends in order when that
  // window goes. Called before the first form is made.
  void HostIn(unsigned long window);
  void HostInRoot();
  bool Hosted() const;
  // A window system to show on: WAYLAND_DISPLAY's compositor where one runs
  // (and not hosted), else DISPLAY's X server.
  bool OnScreen();
  // Without one: what was tried, in words for the user.
  std::string WindowSystemsTried() const;
  // The desktop's size (640 x 480 where there is no window system).
  int ScreenWidth() const;
  int ScreenHeight() const;

  // The parts the backend's forms and timers register with.
  TTopLevels& Forms() { return forms_; }
  TLoopTimers& Timers() { return timers_; }
  // A window for a form, on the window system (in memory only without one).
  std::unique_ptr<TNativeWindow> MakeWindow(TWindowEvents& events);

 protected:
  TModalResult ShowBoxOnScreen(const TMessageBoxRequest& request) override;

 private:
  // The first form made becomes the main form.
  void MainIfFirst(TTopLevel* form);
  // False when hosted (the host owns the screen) or without a display.
  bool BoxesOnScreen() const;
  void ApplyCursor();
  // SIGTERM, SIGINT or SIGHUP came: the show ends as a key would end it.
  void EndInOrder();
  void Iterate(bool wait);
  // Waits until a message, a signal or the wake time comes.
  void WaitForMessages(std::chrono::steady_clock::time_point wake);
  std::chrono::steady_clock::time_point PaintWindows();

  // The window system, opened when first needed so that a host asked for
  // first decides which one.
  TWindowSystem* System() const;
  TX11Host Host() const;

  enum class THostKind { None, Window, Root };
  THostKind hostKind_ = THostKind::None;
  unsigned long hostWindow_ = 0;
  mutable bool systemOpened_ = false;
  mutable std::unique_ptr<TWindowSystem> system_;
  TEndSignals endSignals_;
  TTopLevels forms_;
  TLoopTimers timers_;
  std::unique_ptr<TDesktopRegistration> desktop_;
};

// The one application object of the program, while it exists.
extern TApplication* Application;
