// The saver's application object: its message loop, its forms, its timers and
// its boxes, on the window system the desktop offers (Wayland or X11). Without
// one (the unit tests) the windows live in memory only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "native/Signals.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Timers.h"
#include "toolkit/TopLevels.h"
#include "toolkit/WindowSystem.h"

class TApplication final : public TCustomApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication();

  // Makes a form owned by the application, from what it is given; the first
  // one becomes the main form.
  template <class Form, class... Arguments>
  Form* CreateForm(Form*& reference, Arguments&&... arguments) {
    // Owned by the application, as every form made so.
    reference = new Form(std::forward<Arguments>(arguments)...);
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

  // Where the main form shows (its own full-screen windows unless told
  // otherwise): hosted, it draws into the host's window, its size, with no
  // grab, the pointer left alone and no input taken, and ends in order when
  // that window goes. Called before the first form is made.
  void ShowIn(const TShowPlace& place);
  bool Hosted() const;
  // A window system to show on: WAYLAND_DISPLAY's compositor where one runs
  // (and not hosted), else DISPLAY's X server.
  bool OnScreen();
  // Without one: what was tried, in words for the user.
  std::string WindowSystemsTried() const;
  // The desktop's size (640 x 480 where there is no window system).
  TPoint ScreenSize() const override;
  // The pointer hidden over every form as the display count says, at once.
  void ApplyCursor() override;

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
  // SIGTERM, SIGINT or SIGHUP came: the show ends as a key would end it.
  void EndInOrder();
  // The window system says the show cannot go on: it says why, and the
  // program ends with status 1.
  void EndIfRefused();
  void Iterate(bool wait);
  // Waits until a message, a signal or the wake time comes.
  void WaitForMessages(std::chrono::steady_clock::time_point wake);
  std::chrono::steady_clock::time_point PaintWindows();

  // The window system, opened when first needed so that the place asked for
  // first decides which one.
  TWindowSystem* System() const;

  TShowPlace place_;
  mutable bool systemOpened_ = false;
  mutable std::unique_ptr<TWindowSystem> system_;
  TEndSignals endSignals_;
  TTopLevels forms_;
  TLoopTimers timers_;
};

// The one application object of the program, while it exists: set by its
// constructor, the one place it is set.
extern TApplication* Application;
