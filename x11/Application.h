// The saver's application object on Xlib: its message loop, its forms, its
// timers and its boxes. Without a display (the unit tests) the windows live in
// memory only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/Dialogs.h"
#include "core/Timers.h"
#include "core/TopLevels.h"
#include "x11/EventRouter.h"
#include "x11/Signals.h"

struct XConnection;
class TX11DesktopRegistration;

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

  // The X server, or nullptr where there is no display.
  XConnection* Connection() const { return connection_.get(); }
  // Draws the main form into a window of another program (a screen-saver host
  // such as XScreenSaver, or the root window): its size, no grab, the pointer
  // left alone, no input taken. Ends in order when that window goes.
  void HostIn(unsigned long window);
  bool Hosted() const;
  // The host's window (0: none).
  unsigned long HostWindow() const;
  // The root window of the screen (0 without a display).
  unsigned long RootWindowId() const;
  // The screen's size (640 x 480 where there is no display).
  int ScreenWidth() const;
  int ScreenHeight() const;

  // The parts the backend's forms and timers register with.
  TTopLevels& Forms() { return forms_; }
  TLoopTimers& Timers() { return timers_; }
  TEventRouter& Router() { return router_; }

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

  std::unique_ptr<XConnection> connection_;
  TEndSignals endSignals_;
  TTopLevels forms_;
  TLoopTimers timers_;
  TEventRouter router_;
  std::unique_ptr<TX11DesktopRegistration> desktop_;
};

// The one application object of the program, while it exists.
extern TApplication* Application;
