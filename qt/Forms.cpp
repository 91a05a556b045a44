#include "qt/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "base/ScopeExit.h"
#include "base/SysUtils.h"
#include "qt/Help.h"
#include "qt/QtDialogs.h"
#include "qt/QtGraphics.h"
#include "toolkit/Keys.h"
#include "toolkit/Windows.h"

TApplication* Application = nullptr;

// ---- TApplication ----

namespace {

// The widget a key event is meant for: the receiver itself, or the focus
// widget of the window that received it.
QWidget* KeyTarget(QObject* receiver) {
  if (receiver->isWidgetType()) {
    return static_cast<QWidget*>(receiver);
  }
  if (auto* window = qobject_cast<QWindow*>(receiver)) {
    if (auto* widget = qobject_cast<QWidget*>(window->focusObject())) {
      return widget;
    }
  }
  return QApplication::focusWidget();
}

// A full-screen view ends on any key, F1 as well: a help window would open behind it.
bool ForFullScreenView(QObject* receiver) {
  const QWidget* target = KeyTarget(receiver);
  const auto* form = target != nullptr ? dynamic_cast<const TForm*>(target->window()) : nullptr;
  return form != nullptr && form->FullScreen();
}

// Routes what every window shares: the hint of the control under the pointer,
// and F1, which opens help at the focused control's context.
class ApplicationEvents : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (Application == nullptr) {
      return false;
    }
    switch (event->type()) {
      case QEvent::Enter:
        if (watched->isWidgetType()) {
          Application->HintAt(static_cast<QWidget*>(watched));
        }
        return false;
      case QEvent::Leave:
        // Leaving a control for its parent brings no Enter, so the parent's
        // hint comes back here; a control entered next sends its own after this.
        if (watched->isWidgetType()) {
          auto* widget = static_cast<QWidget*>(watched);
          Application->HintAt(widget->isWindow() ? nullptr : widget->parentWidget());
        }
        return false;
      case QEvent::Hide:
        // The colour chooser goes with the help window living on it.
        if (qobject_cast<QColorDialog*>(watched) != nullptr) {
          Application->ModalEnded(static_cast<QWidget*>(watched));
        }
        return false;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && Application->HelpWanted() &&
            !ForFullScreenView(watched)) {
          const int context = Application->HelpContextForKey(KeyTarget(watched));
          Guarded([context] { Application->HelpContext(context); });
          return true;
        }
        return false;
      default:
        return false;
    }
  }
};

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : qtApplication_(std::make_unique<QApplication>(argc, argv)),
      owner_(std::make_unique<QWidget>()),
      events_(std::make_unique<ApplicationEvents>()) {
  Application = this;
  // The app id by which a Wayland desktop finds lumora.desktop, and its icon.
  QGuiApplication::setDesktopFileName("lumora");
  QApplication::setQuitOnLastWindowClosed(false);
  qtApplication_->installEventFilter(events_.get());
}

void TApplication::HintAt(QWidget* widget) {
  std::string hint;
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (const auto* control = dynamic_cast<const TControl*>(w); control && !control->Hint.empty()) {
      hint = control->Hint;
      break;
    }
  }
  if (hint != hint_) {
    hint_ = hint;
    if (OnHint) {
      Guarded(OnHint);
    }
  }
}

int TApplication::HelpContextFor(QWidget* widget) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (const auto* control = dynamic_cast<const TControl*>(w);
        control && control->HelpContext != 0) {
      return control->HelpContext;
    }
  }
  return 0;
}

int TApplication::HelpContextForKey(QWidget* receiver) const {
  const int context = HelpContextFor(receiver);
  if (context != 0 || activeForm_ == nullptr) {
    return context;
  }
  // A key that reached no control of ours (the focus still on its way back
  // from a message box, say) asks about the active form.
  return HelpContextFor(activeForm_->ActiveControl() != nullptr ? activeForm_->ActiveControl()
                                                                : activeForm_);
}

TApplication::~TApplication() {
  qtApplication_->removeEventFilter(events_.get());
  owner_.reset();  // the forms go before the Qt application
  Application = nullptr;
}

TPoint TApplication::ScreenSize() const {
  return QtScreenSize();
}

TColor TApplication::SystemColor(int index) const {
  return QtSystemColor(index);
}

void TApplication::ApplyCursor() {
  ApplyQtCursor(CursorDisplayCount(), Screen()->Cursor());
}

void TApplication::MainIfFirst(TForm* form) {
  if (mainForm_ == nullptr) {
    mainForm_ = form;
  }
}

int TApplication::Run() {
  if (Terminated() || mainForm_ == nullptr) {
    return ExitCode;
  }
  mainForm_->Show();
  if (!Terminated()) {
    QApplication::exec();
  }
  return ExitCode;
}

void TApplication::Terminate() {
  MarkTerminated();
  QCoreApplication::exit(ExitCode);
}

void TApplication::ProcessMessages() {
  QCoreApplication::processEvents();
  // Released forms go now, as the native backend's do: outside a running
  // event loop Qt keeps them, and their timers go on firing, for ever.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::HandleMessage() {
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TApplication::HelpContext(int context) {
  if (HelpHandler) {
    HelpHandler(context);
    return;
  }
  // A window living on the modal form is not blocked by it. A message box is
  // no home: it is destroyed when it closes, with every window living on it.
  // The colour chooser is one too, until it hides (see ApplicationEvents).
  auto* const chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
  TForm* const modal = ModalHome();
  QWidget* const dialog = chooser != nullptr ? static_cast<QWidget*>(chooser) : modal;
  QWidget* const home = dialog != nullptr ? dialog : PlainHome();
  if (helpWindow_.isNull()) {
    helpWindow_ = new THelpWindow(home);  // owned by its Qt parent
  } else if (helpWindow_->parentWidget() != home) {
    RehomeHelpWindow(home);
  }
  try {
    LoadHelpFile(*helpWindow_, HelpFile);
  } catch (const EHelpError& error) {
    MessageDlg(error.what(), TMsgDlgType::mtError, mbOK, 0);
    return;
  }
  // Placed once the page is in, which decides how wide it must be to read.
  if (dialog != nullptr) {
    PlaceBeside(*helpWindow_, *dialog);
  } else {
    PlaceOver(*helpWindow_, mainForm_ != nullptr && mainForm_->isVisible() ? mainForm_ : nullptr);
  }
  if (mainForm_ != nullptr && mainForm_->isVisible() &&
      mainForm_->WindowState() == TWindowState::wsMaximized) {
    KeepFramedOnScreen(*helpWindow_, *mainForm_);
  }
  ShowHelpTopic(*helpWindow_, context);
}

TForm* TApplication::ModalHome() const {
  QWidget* const top = QApplication::activeModalWidget();
  if (auto* form = dynamic_cast<TForm*>(top)) {
    return form;
  }
  if (top != nullptr && activeForm_ != nullptr && activeForm_->modal_ && activeForm_->isVisible()) {
    return activeForm_;
  }
  return nullptr;
}

QWidget* TApplication::PlainHome() const {
  if (mainForm_ != nullptr && mainForm_->isVisible()) {
    return mainForm_;
  }
  return owner_.get();
}

TForm* TApplication::FormBelow() const {
  if (activeForm_ != nullptr && activeForm_->isVisible()) {
    return activeForm_;
  }
  if (TForm* opener = activeForm_ != nullptr ? activeForm_->VisibleOpener() : nullptr) {
    return opener;
  }
  return mainForm_ != nullptr && mainForm_->isVisible() ? mainForm_ : nullptr;
}

void TApplication::RehomeHelpWindow(QWidget* home) {
  const bool shown = helpWindow_->isVisible();
  const QRect place = helpWindow_->geometry();
  helpWindow_->setParent(home, helpWindow_->windowFlags());
  helpWindow_->setGeometry(place);
  if (shown) {
    helpWindow_->show();
  }
}

void TApplication::ModalEnded(QWidget* form) {
  if (!helpWindow_.isNull() && helpWindow_->parentWidget() == form) {
    TForm* modal = dynamic_cast<TForm*>(QApplication::activeModalWidget());
    RehomeHelpWindow(modal != nullptr && modal != form ? static_cast<QWidget*>(modal)
                                                       : PlainHome());
  }
}

void TApplication::ErrorsWaiting() {
  QTimer::singleShot(0, qtApplication_.get(), [this] { ShowPendingExceptions(); });
}

TModalResult TApplication::ShowBoxOnScreen(const TMessageBoxRequest& request) {
  return ShowMessageBoxOnScreen(request, FormBelow());
}

bool TApplication::ChooseColor(TColor& color) {
  if (ColorDialogHandler) {
    return ColorDialogHandler(color);
  }
  return ChooseColorOnScreen(color);
}

void TApplication::FormGone(TForm* form) {
  if (activeForm_ == form) {
    activeForm_ = nullptr;
  }
  if (mainForm_ == form) {
    mainForm_ = nullptr;
  }
  ModalEnded(form);  // the help window outlives the form it was opened from
}

void TApplication::FormClosed(TForm* form) {
  if (form == mainForm_) {
    mainForm_ = nullptr;
    Terminate();
  }
}

// ---- TForm ----

namespace {

constexpr TNativeKey NamedKeys[] = {
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},   {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Shift, VK_SHIFT},   {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},     {Qt::Key_Delete, VK_DELETE}};
constexpr TNativeKeys QtKeys{Qt::Key_F1, NamedKeys};

}  // namespace

TForm::TForm() : TControl(Application != nullptr ? Application->Owner() : nullptr, Qt::Window) {
  // Keys reach a form whose controls take no focus all the same; a click on
  // the form's background leaves the focus where it was.
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  SetColor(clBtnFace);
}

std::string TForm::Caption() const {
  return windowTitle().toStdString();
}

void TForm::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  if (isVisible()) {
    PlaceOnScreen();
  }
}

void TForm::ApplyWindowFlags() {
  // A modal window is a dialog to the window system: it stays above the window
  // that opened it and is minimised with it, never left behind on its own.
  const Qt::WindowType type =
      modal_ || BorderStyle == TBorderStyle::bsDialog ? Qt::Dialog : Qt::Window;
  Qt::WindowFlags flags = type;
  if (BorderStyle == TBorderStyle::bsNone) {
    flags |= Qt::FramelessWindowHint;
  } else if (BorderStyle != TBorderStyle::bsSizeable) {
    // A fixed border: title and system menu with Close, no minimise or maximise box.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint;
  }
  if (FormStyle == TFormStyle::fsStayOnTop) {
    flags |= Qt::WindowStaysOnTopHint;
  }
  if (windowFlags() != flags) {
    setWindowFlags(flags);
  }
}

void TForm::PlaceOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect whole = screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
  if (windowState_ == TWindowState::wsMaximized) {
    // The screen's size where no window manager runs to maximise it; one
    // that does fits the window and its title bar into the desktop's work area.
    setGeometry(BorderStyle == TBorderStyle::bsNone || screen == nullptr
                    ? whole
                    : screen->availableGeometry());
    if (BorderStyle == TBorderStyle::bsNone) {
      setWindowState(Qt::WindowFullScreen);
    } else {
      setWindowState(Qt::WindowMaximized);
    }
  } else if (Position == TPosition::poScreenCenter) {
    // Over the middle of the window that opened it, title bar and all on the screen.
    const TForm* opener = opener_.data();
    if (opener != nullptr && opener->screen() != nullptr) {
      screen = opener->screen();
    }
    const QRect area = screen != nullptr ? screen->availableGeometry() : whole;
    QRect place(QPoint(), size().grownBy(FrameMargins(*this, opener)));
    place.moveCenter(opener != nullptr ? opener->frameGeometry().center() : area.center());
    move(KeptInside(place, area).topLeft());  // a window's position is its frame's
  }
  AlignControls();  // a hidden window gets its resize event only once it shows
}

TForm* TForm::VisibleOpener() const {
  for (TForm* form = opener_.data(); form != nullptr; form = form->opener_.data()) {
    if (form->isVisible()) {
      return form;
    }
  }
  return nullptr;
}

void TForm::StayAboveOpener() {
  TForm* const opener = VisibleOpener();
  if (opener == nullptr || opener->windowHandle() == nullptr) {
    return;
  }
  create();  // the window system's window, which names its owner
  if (QWindow* window = windowHandle()) {
    window->setTransientParent(opener->windowHandle());
  }
}

void TForm::SetBounds(int left, int top, int width, int height) {
  if (!isVisible()) {
    designed_ = QSize(width, height);
  }
  if (minimumSize() == maximumSize()) {
    setFixedSize(std::max(width, 0), std::max(height, 0));
  }
  TControl::SetBounds(left, top, width, height);
}

void TForm::Show() {
  ApplyWindowFlags();
  PlaceOnScreen();
  // A maximised window takes the size the window manager gives it.
  if ((BorderStyle == TBorderStyle::bsSingle || BorderStyle == TBorderStyle::bsDialog) &&
      windowState_ != TWindowState::wsMaximized) {
    setFixedSize(size());
  }
  StayAboveOpener();
  QWidget::show();
  raise();
  activateWindow();
}

void TForm::WhileHidden(const std::function<void()>& nested) {
  hide();
  const ScopeExit showAgain([this] { Show(); });
  nested();
}

void TForm::Close() {
  close();
}

void TForm::Release() {
  hide();
  deleteLater();
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  if (result == mrNone) {
    return;
  }
  // Closing with a result asks first, as closing the window does.
  if (!CloseQuery()) {
    modalResult_ = mrNone;
    return;
  }
  if (modalLoop_ != nullptr) {
    modalLoop_->quit();
  }
}

TModalResult TForm::ShowModal() {
  modalResult_ = mrNone;
  modal_ = true;
  const ScopeExit notModal([this] { modal_ = false; });
  opener_ = Application != nullptr ? Application->activeForm_ : nullptr;
  if (Application != nullptr && Application->ModalFormHandler) {
    PlaceOnScreen();  // sized and placed as it would show, a maximised window included
    DoShow();
    TForm* const previous = Application->activeForm_;
    Application->activeForm_ = this;
    DoActivate();
    Application->ModalFormHandler(*this);
    CloseModal();
    if (isVisible()) {
      hide();  // a handler may have shown it to drive it with keys
    }
    Application->ModalEnded(this);
    // As on screen: the form underneath becomes active again when this one goes.
    Application->activeForm_ = previous;
    if (previous != nullptr) {
      previous->DoActivate();
    }
    return modalResult_ == mrNone ? mrCancel : modalResult_;
  }
  QPointer<TForm> below = Application != nullptr ? Application->FormBelow() : nullptr;
  setWindowModality(Qt::ApplicationModal);
  Show();
  QEventLoop loop;
  modalLoop_ = &loop;
  if (modalResult_ == mrNone) {
    loop.exec();
  }
  modalLoop_ = nullptr;
  CloseModal();
  hide();
  if (Application != nullptr) {
    Application->ModalEnded(this);
  }
  ActivateAgain(below);
  return modalResult_;
}

// A modal form that ends is closed like any other: OnClose runs.
void TForm::CloseModal() {
  (void)CloseAction();
}

TForm::~TForm() {
  if (Application != nullptr) {
    Application->FormGone(this);
  }
}

// True when the window's pending repaint waits for the next frame instead.
bool TForm::MergeUpdate() {
  if (paintNow_) {
    return false;
  }
  const TFramePacer::Clock::time_point now = TFramePacer::Clock::now();
  if (frames_.Due(now)) {
    frames_.Painted(now);
    return false;
  }
  if (!syncPending_) {
    syncPending_ = true;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(frames_.NextFrame() - now);
    QTimer::singleShot(static_cast<int>(wait.count()), Qt::PreciseTimer, this, [this] {
      syncPending_ = false;
      // Qt owns posted events.
      QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
  }
  return true;
}

bool TForm::event(QEvent* event) {
  if (event->type() == QEvent::UpdateRequest && MergeUpdate()) {
    return true;
  }
  if (event->type() == QEvent::WindowActivate) {
    if (property("lumoraCapture").toBool()) {
      grabMouse();  // the pointer can only be taken once the window is on screen
    }
    BecomeActiveForm();
  }
  if (event->type() == QEvent::WindowStateChange &&
      RestoredByUser(*static_cast<QWindowStateChangeEvent*>(event))) {
    // Once the window manager has put it back where it was before it maximised it.
    QTimer::singleShot(0, this, [this] { PlaceRestored(); });
  }
  if (event->type() == QEvent::Resize && SizedByWindowManager()) {
    const bool handled = TControl::event(event);
    // The window manager maximises a window once it is up: it becomes active
    // again at the size it ends at, as it would have after maximising.
    if (Application != nullptr && Application->activeForm_ == this) {
      DoActivate();
    }
    return handled;
  }
  return TControl::event(event);
}

bool TForm::RestoredByUser(const QWindowStateChangeEvent& change) const {
  // A window not yet on the screen is still being put up: mutter, through
  // XWayland, says for a moment that a window it is maximising is not.
  if (!SizedByWindowManager() || windowHandle() == nullptr || !windowHandle()->isExposed()) {
    return false;
  }
  const Qt::WindowStates now = windowState();
  return (change.oldState() & Qt::WindowMaximized) != 0 &&
         (now & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) == 0;
}

void TForm::PlaceRestored() {
  const QScreen* screen =
      this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr || designed_.isEmpty() || isMaximized() || windowHandle() == nullptr) {
    return;
  }
  const QRect area = screen->availableGeometry();
  const QMargins frame = FrameMargins(*this, nullptr);
  const QSize size = designed_.boundedTo(area.size().shrunkBy(frame));
  QRect place(QPoint(), size.grownBy(frame));
  place.moveCenter(area.center());
  place = KeptInside(place, area);
  // Asked of the window, not set on the widget, which would take the size at
  // once: a window manager that keeps the window maximised refuses it, and the
  // widget would be painted at that size inside the larger window.
  windowHandle()->setGeometry(QRect(place.topLeft() + QPoint(frame.left(), frame.top()), size));
}

// Only a change of the active form counts, as when the window first shows or
// another form of ours closes; focus coming back from a message box or another
// program does not.
void TForm::BecomeActiveForm() {
  if (Application != nullptr && Application->activeForm_ == this) {
    return;
  }
  if (Application != nullptr) {
    Application->activeForm_ = this;
  }
  DoActivate();
}

void TForm::showEvent(QShowEvent* event) {
  TControl::showEvent(event);
  // A window shown is the active form, also where the window system never says so
  // (a desktop that keeps the focus elsewhere).
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) {
      BecomeActiveForm();
    }
  });
  if (!activeControl_.isNull()) {
    activeControl_->setFocus(Qt::OtherFocusReason);
    activeControl_ = nullptr;
  } else if (focusWidget() == nullptr || focusWidget() == this) {
    // The first control in tab order, so Enter, Esc and Space work at once.
    QWidget* first = FirstTabStop();
    if (first != nullptr) {
      first->setFocus(Qt::TabFocusReason);
    } else {
      setFocus();
    }
  }
  DoShow();
}

void TForm::closeEvent(QCloseEvent* event) {
  if (modalLoop_ != nullptr) {
    if (modalResult_ == mrNone) {
      SetModalResult(mrCancel);  // asks OnCloseQuery itself
    }
    event->ignore();  // the modal caller hides the window
    return;
  }
  const TCloseAction action = CloseSequence();
  if (action == TCloseAction::caNone) {
    event->ignore();
    return;
  }
  event->accept();
  if (action == TCloseAction::caFree) {
    deleteLater();
  }
  if (Application != nullptr) {
    Application->FormClosed(this);
  }
}

QWidget* TForm::FirstTabStop() const {
  for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain()) {
    if (w->window() == this && (w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled() &&
        w->isVisibleTo(this)) {
      return w;
    }
  }
  return nullptr;
}

bool TForm::DialogKey(Word key, bool focused) {
  if (focused) {
    return false;  // the form itself is no button
  }
  TControl* const focus = ControlOf(focusWidget());
  if (focus != nullptr && focus != this && focus->DialogKey(key, true)) {
    return true;
  }
  // The controls carry no meta-object of their own, so Qt's casts cannot find them.
  for (QWidget* widget : findChildren<QWidget*>()) {
    auto* control = dynamic_cast<TControl*>(widget);
    if (control != nullptr && control != focus && control->window() == this &&
        control->DialogKey(key, false)) {
      return true;
    }
  }
  return false;
}

void TForm::keyPressEvent(QKeyEvent* event) {
  const TShiftState shift = ShiftStateOf(event->modifiers(), Qt::NoButton);
  const QString text = event->text();
  const std::optional<char> typed =
      text.isEmpty() ? std::nullopt
                     : std::optional<char>(static_cast<char>(text.at(0).unicode() & 0xFF));
  const Word key = DoKey(VirtualKeyOf(event->key(), QtKeys), shift, typed);
  if (key == 0 || (shift & (ssAlt | ssCtrl)) != 0) {
    return;
  }
  if ((key == VK_RETURN || key == VK_ESCAPE) && DialogKey(key, false)) {
    return;
  }
  // Esc in a dialog without a cancel button does what its close box does.
  if (key == VK_ESCAPE && modal_) {
    SetModalResult(mrCancel);
  }
}
