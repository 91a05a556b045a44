// Windows (forms) and the application object with its message loop.
#pragma once

#include <QEventLoop>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qt/Controls.h"
#include "qt/Placement.h"
#include "toolkit/Dialogs.h"
#include "toolkit/FormEvents.h"
#include "toolkit/FramePacer.h"

class QApplication;
class QWindowStateChangeEvent;
class THelpWindow;

class TForm : public TControl, public TFormEvents {
 public:
  // Owned by the application until it is released.
  TForm();

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);
  // A picture view: no border, the whole screen.
  bool FullScreen() const {
    return BorderStyle == TBorderStyle::bsNone && windowState_ == TWindowState::wsMaximized;
  }

  // A window with a fixed border keeps the size it is given here.
  void SetBounds(int left, int top, int width, int height) override;

  void Show();
  // Hides the window while nested (another dialog) runs, and shows it again
  // however nested ends.
  void WhileHidden(const std::function<void()>& nested);
  void Close();
  TModalResult ShowModal();
  // Destroys the window once the messages already queued are handled.
  void Release();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result);

  // The widget that gets the focus when the window shows.
  void SetActiveControl(QWidget* widget) { activeControl_ = widget; }
  // The widget that has the focus, or will have it once the window shows.
  QWidget* ActiveControl() const {
    return activeControl_.isNull() ? focusWidget() : activeControl_.data();
  }
  // The first control that Tab reaches; nullptr when there is none.
  QWidget* FirstTabStop() const;
  // Enter and Esc as a dialog takes them: the focused button, else the default
  // (Enter) or cancel (Esc) button. True when a button took the key.
  bool DialogKey(Word key, bool focused) override;
  ~TForm() override;

 protected:
  void SetPaintNow(bool now) override { paintNow_ = now; }
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ApplyWindowFlags();
  void PlaceOnScreen();
  // Stays above the window that opened it, and goes and comes back with it.
  void StayAboveOpener();
  // The opener, or where that hid itself while this one is up, its own opener.
  TForm* VisibleOpener() const;
  void CloseModal();
  // A maximised window with a border, shown: its size is the window manager's.
  bool SizedByWindowManager() const {
    return windowState_ == TWindowState::wsMaximized && BorderStyle != TBorderStyle::bsNone &&
           isVisible();
  }

  // The window manager put a maximised window on the screen back to its own size.
  bool RestoredByUser(const QWindowStateChangeEvent& change) const;
  bool MergeUpdate();
  void BecomeActiveForm();
  // Where a maximised window goes when the user restores it: its designed size
  // over the middle of the desktop's work area, title bar on the screen.
  void PlaceRestored();

  TWindowState windowState_ = TWindowState::wsNormal;
  QSize designed_;  // the size it was given before it first showed
  TModalResult modalResult_ = mrNone;
  QEventLoop* modalLoop_ = nullptr;
  bool modal_ = false;      // shown by ShowModal, on screen or to a test's handler
  QPointer<TForm> opener_;  // the active form when ShowModal was called
  TFramePacer frames_;
  bool syncPending_ = false;
  bool paintNow_ = false;
  QPointer<QWidget> activeControl_;

  friend class TControl;
  friend class TApplication;
};

class TApplication final : public TCustomApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication();

  // Makes a form owned by the application, from what it is given; the first
  // one becomes the main form.
  template <class Form, class... Arguments>
  Form* CreateForm(Form*& reference, Arguments&&... arguments) {
    // Owned by the application's root (Qt parent).
    reference = new Form(std::forward<Arguments>(arguments)...);
    MainIfFirst(reference);
    reference->DoCreate();
    return reference;
  }

  int Run() override;
  void Terminate() override;
  void ProcessMessages() override;
  void HandleMessage() override;

  TForm* MainForm() const { return mainForm_; }
  // The form that was activated last; a message box coming and going leaves it so.
  TForm* ActiveForm() const { return activeForm_; }
  QWidget* Owner() const { return owner_.get(); }

  // F1 opens help only in a program that has a help file (or a test that answers it).
  bool HelpWanted() const { return !HelpFile.empty() || static_cast<bool>(HelpHandler); }
  // Opens the help file at the topic of that context, beside the modal window
  // if one is up, where both stay usable; a missing file is reported.
  void HelpContext(int context) override;

  // The hint of the control under the pointer (or of its nearest parent that has one).
  std::string Hint() const { return hint_; }
  std::function<void()> OnHint;
  // What the pointer over widget makes the current hint; tests call it as the pointer would.
  void HintAt(QWidget* widget);
  // The help context F1 opens with widget focused: its own, its nearest parent's, or the window's.
  static int HelpContextFor(QWidget* widget);
  // The context F1 opens now: of the widget that got the key, else of the active form.
  int HelpContextForKey(QWidget* receiver) const;

  bool ChooseColor(TColor& color) override;
  TPoint ScreenSize() const override;
  TColor SystemColor(int index) const override;
  void ApplyCursor() override;
  // A modal window has gone: a help window living on it moves to the next home.
  void ModalEnded(QWidget* form);

  // Tests answer modal forms and message boxes here instead of a person.
  std::function<void(TForm&)> ModalFormHandler;
  std::function<bool(TColor&)> ColorDialogHandler;

 protected:
  void ErrorsWaiting() override;
  TModalResult ShowBoxOnScreen(const TMessageBoxRequest& request) override;

 private:
  friend class TForm;
  // The first form made becomes the main form.
  void MainIfFirst(TForm* form);
  void FormClosed(TForm* form);
  void FormGone(TForm* form);
  void RehomeHelpWindow(QWidget* home);
  // The modal form that help lives on: the one on top, or the one under a message box.
  TForm* ModalHome() const;
  // Where help lives with no modal form up: on the main window, above it.
  QWidget* PlainHome() const;
  // The form a modal window gives the keyboard back to: the active form, or where
  // that has been hidden since, the first of its openers that shows, else the main
  // form (under the compile's wait window); nullptr when none shows.
  TForm* FormBelow() const;

  std::unique_ptr<QApplication> qtApplication_;
  std::unique_ptr<QWidget> owner_;
  std::unique_ptr<QObject> events_;   // watches every widget for hints and F1
  QPointer<THelpWindow> helpWindow_;  // owned by its Qt parent
  std::string hint_;
  TForm* mainForm_ = nullptr;
  TForm* activeForm_ = nullptr;
};

// The one application object of the program, while it exists.
extern TApplication* Application;

// A dialog made on demand from what it is given: owned by the application and
// by the caller's scope, so it is gone when the routine that opened it
// returns, whichever way.
template <class Form, class... Arguments>
std::unique_ptr<Form> MakeForm(Arguments&&... arguments) {
  auto form = std::make_unique<Form>(std::forward<Arguments>(arguments)...);
  form->DoCreate();
  return form;
}
