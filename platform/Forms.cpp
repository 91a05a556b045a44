/*
 * Runs the application object, its forms and its message boxes on top of Qt. Handlers are called
 * through Guarded, which sends an exception to TApplication and from there to an error box.
 * Message boxes, help and modal forms each have a hook on TApplication that takes the place of the
 * screen when it is set. The global Application lives from constructor to destructor, and forms
 * and dialogs test it for null before use. A form goes from Show or ShowModal through showEvent to
 * BecomeActiveForm and leaves through closeEvent; when the main form closes, Terminate ends the
 * loop that Run started.
 */
#include "platform/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <iostream>

#include "platform/Help.h"
#include "platform/Windows.h"

TApplication* Application = nullptr;

// ---- errors ----

void Guarded(const std::function<void()>& action) {
  // Qt does not support exceptions passing through its event loop, so handlers called from events
  // must end here. Only types derived from std::exception are caught.
  try {
    action();
  } catch (const std::exception& error) {
    if (Application != nullptr) {
      Application->HandleException(error);
    } else {
      std::cerr << error.what() << '\n';
    }
  }
}

// The zero timer opens the box from the event loop, after the caller has returned. The message is
// captured by value because the caller's string may be gone by then.
void ReportErrorLater(const std::string& message) {
  QTimer::singleShot(0, [message] {
    if (Application != nullptr) {
      Application->ShowException(message);
    }
  });
}

// ---- message boxes ----

namespace {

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
      return Application != nullptr ? Application->Title : "";
  }
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return QMessageBox::Warning;
    case TMsgDlgType::mtError:
      return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
      return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
      return QMessageBox::Question;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext) {
  TMessageBoxRequest request{CaptionOf(type), text, type, buttons, helpContext};
  if (Application == nullptr) {
    std::cerr << request.Caption << ": " << text << '\n';
    // Nobody can answer without an application, so a reply is assumed: mbOK with mbCancel gives
    // mrOk, and a set without mbOK gives mrCancel.
    return (buttons & mbOK) != 0 ? mrOk : mrCancel;
  }
  return Application->MessageBox(request);
}

TModalResult ShowMessageBoxOnScreen(const TMessageBoxRequest& request) {
  QWidget* parent = QApplication::activeWindow();
  QMessageBox box(IconOf(request.Type), QString::fromStdString(request.Caption),
                  QString::fromStdString(request.Text), QMessageBox::NoButton, parent);
  // Above everything, a full-screen window that stays on top included.
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  struct Choice {
    TMsgDlgButtons Button;
    const char* Text;
    QMessageBox::ButtonRole Role;
    TModalResult Result;
  };
  const Choice choices[] = {
      {mbYes, "&Yes", QMessageBox::YesRole, mrYes},
      {mbNo, "&No", QMessageBox::NoRole, mrNo},
      {mbOK, "OK", QMessageBox::AcceptRole, mrOk},
      {mbCancel, "Cancel", QMessageBox::RejectRole, mrCancel},
      {mbHelp, "&Help", QMessageBox::HelpRole, mrNone},
  };
  // Buttons with their own text and role have no standard button value, so each pointer is kept
  // beside the result it stands for and looked up after exec().
  std::vector<std::pair<QAbstractButton*, TModalResult>> made;
  for (const Choice& choice : choices) {
    if ((request.Buttons & choice.Button) != 0) {
      made.emplace_back(box.addButton(QString::fromUtf8(choice.Text), choice.Role), choice.Result);
    }
  }
  // A captured pointer would keep the box from being clicked; hand it back afterwards.
  QWidget* grabber = QWidget::mouseGrabber();
  if (grabber != nullptr) {
    grabber->releaseMouse();
  }
  box.exec();
  // Qt can give the mouse only to a visible widget, and handlers that ran while the box was open
  // may have hidden this one.
  if (grabber != nullptr && grabber->isVisible()) {
    grabber->grabMouse();
  }
  for (const auto& [button, result] : made) {
    if (box.clickedButton() == button) {
      // mrNone occurs only in the Help row. The box has already closed when the topic opens, and
      // the caller gets mrNone.
      if (result == mrNone && Application != nullptr) {
        Application->HelpContext(request.HelpContext);
      }
      return result;
    }
  }
  // No button made here was clicked, so the most cautious answer on offer is returned: mbYes with
  // mbNo gives mrNo, and mrOk comes only when neither Cancel nor No was offered.
  return (request.Buttons & mbCancel) != 0 ? mrCancel : (request.Buttons & mbNo) != 0 ? mrNo : mrOk;
}

// ---- TApplication ----

namespace {

// Routes what every window shares: the hint of the control under the pointer,
// and F1, which opens help at the focused control's context.
class ApplicationEvents : public QObject {
 public:
  // Installed on the QApplication, so it sees events before their targets do. Hint events return
  // false and travel on; F1 returns true and therefore never reaches a form's OnKeyDown.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (Application == nullptr) {
      return false;
    }
    if (event->type() == QEvent::Enter && watched->isWidgetType()) {
      Application->HintAt(static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::Leave && watched->isWidgetType() &&
               static_cast<QWidget*>(watched)->isWindow()) {
      Application->HintAt(nullptr);
    } else if (event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
      const int context = TApplication::HelpContextFor(QApplication::focusWidget());
      Guarded([context] { Application->HelpContext(context); });
      return true;
    }
    return false;
  }
};

}  // namespace

// Qt needs its application object before the first widget. C++ initialises members in the order
// the class declares them, not in the order of this list, so qtApplication_ has to be declared
// ahead of owner_.
TApplication::TApplication(int& argc, char** argv)
    : qtApplication_(std::make_unique<QApplication>(argc, argv)),
      owner_(std::make_unique<QWidget>()),
      events_(std::make_unique<ApplicationEvents>()) {
  Application = this;
  // Ending the program is left to Terminate; otherwise Qt would leave the loop as soon as the last
  // visible window closed.
  QApplication::setQuitOnLastWindowClosed(false);
  qtApplication_->installEventFilter(events_.get());
}

// The nearest control with a hint wins, so a label without one shows the hint of the panel around
// it. Widgets that are not a TControl are stepped over, and null clears the hint. OnHint runs only
// when the text really changes, after hint_ has been stored.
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

// Zero means that a control has no context of its own, so the search goes on to its parent. 0
// comes back when nothing up to the window has one, or when no widget has the focus.
int TApplication::HelpContextFor(QWidget* widget) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (const auto* control = dynamic_cast<const TControl*>(w);
        control && control->HelpContext != 0) {
      return control->HelpContext;
    }
  }
  return 0;
}

TApplication::~TApplication() {
  qtApplication_->removeEventFilter(events_.get());
  owner_.reset();  // the forms go before the Qt application
  // Cleared last, because each form that dies with the owner still calls FormGone through this
  // pointer.
  Application = nullptr;
}

int TApplication::Run() {
  if (terminated_ || mainForm_ == nullptr) {
    return ExitCode;
  }
  mainForm_->Show();
  // Showing the form runs its handlers, and one of them may call Terminate. QCoreApplication::exit
  // does nothing before exec() has started, so without this second test the loop would run on
  // regardless.
  if (!terminated_) {
    QApplication::exec();
  }
  return ExitCode;
}

// The flag covers a call made before the loop runs, the exit() call one made during it. Run
// returns the ExitCode field rather than the value of exec(), so a change made after this call
// still counts.
void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::exit(ExitCode);
}

void TApplication::ProcessMessages() {
  QCoreApplication::processEvents();
}

void TApplication::HelpContext(int context) {
  if (HelpHandler) {
    HelpHandler(context);
    return;
  }
  ShowHelpTopic(HelpFile, context);
}

void TApplication::HandleException(const std::exception& error) {
  ShowException(error.what());
}

void TApplication::ShowException(const std::string& message) {
  std::cerr << Title << ": " << message << '\n';
  // Timers go on while the box is open; their errors must not pile up boxes.
  if (showingError_) {
    return;
  }
  showingError_ = true;
  // The destructor clears the flag on every way out, also when MessageBox throws. A flag left set
  // would keep all later errors off the screen.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{showingError_};
  MessageBox(TMessageBoxRequest{Title, message, TMsgDlgType::mtError, mbOK, 0});
}

TModalResult TApplication::MessageBox(const TMessageBoxRequest& request) {
  if (MessageBoxHandler) {
    return MessageBoxHandler(request);
  }
  return ShowMessageBoxOnScreen(request);
}

// Called from the destructor of TForm so that activeForm_ never points at a deleted form.
void TApplication::FormGone(TForm* form) {
  if (activeForm_ == form) {
    activeForm_ = nullptr;
  }
}

// Reached once a close has been accepted, whatever the close action, so a main form that is merely
// hidden ends the program too.
void TApplication::FormClosed(TForm* form) {
  if (form == mainForm_) {
    mainForm_ = nullptr;
    Terminate();
  }
}

// ---- TForm ----

namespace {

// Qt's codes for letters and digits are their upper-case ASCII values, the same as the virtual key
// codes, and pass unchanged: Qt::Key_A is 0x41. Function keys keep their distance from F1, so F5
// becomes VK_F1 + 4. The result is never 0, which leaves 0 free for handlers to say that a key is
// used up.
Word VirtualKeyOf(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return static_cast<Word>(key);
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    return static_cast<Word>(VK_F1 + (key - Qt::Key_F1));
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_Tab:
      return 0x09;
    case Qt::Key_Backspace:
      return 0x08;
    case Qt::Key_Shift:
      return 0x10;
    case Qt::Key_Control:
      return 0x11;
    case Qt::Key_Alt:
      return 0x12;
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return 0x26;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return 0x28;
    case Qt::Key_Delete:
      return 0x2E;
    default:
      return 0xFF;  // some other key; handlers that take any key still see it
  }
}

}  // namespace

// The application's owner widget becomes the parent and deletes the form at the end. Qt::Window
// keeps the form a window of its own in spite of that parent.
TForm::TForm() : TControl(Application != nullptr ? Application->Owner() : nullptr, Qt::Window) {
  setFocusPolicy(Qt::StrongFocus);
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
  // A hidden form only remembers the state; Show applies it through PlaceOnScreen.
  windowState_ = state;
  if (isVisible()) {
    PlaceOnScreen();
  }
}

void TForm::ApplyWindowFlags() {
  Qt::WindowFlags flags = Qt::Window;
  if (BorderStyle == TBorderStyle::bsNone) {
    flags |= Qt::FramelessWindowHint;
  } else if (BorderStyle != TBorderStyle::bsSizeable) {
    // A fixed border: title and system menu with Close, no minimise or maximise box.
    flags = (BorderStyle == TBorderStyle::bsDialog ? Qt::Dialog : Qt::Window) |
            Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
            Qt::WindowCloseButtonHint;
  }
  if (FormStyle == TFormStyle::fsStayOnTop) {
    flags |= Qt::WindowStaysOnTopHint;
  }
  // In Qt, setWindowFlags hides a visible window, so it is called only for a real change, and Show
  // does this before the window appears.
  if (windowFlags() != flags) {
    setWindowFlags(flags);
  }
}

void TForm::PlaceOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect whole = screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
  if (windowState_ == TWindowState::wsMaximized) {
    // The whole screen, also where no window manager runs to maximise it.
    setGeometry(BorderStyle == TBorderStyle::bsNone || screen == nullptr
                    ? whole
                    : screen->availableGeometry());
    if (BorderStyle == TBorderStyle::bsNone) {
      setWindowState(Qt::WindowFullScreen);
    } else {
      setWindowState(Qt::WindowMaximized);
    }
  } else if (Position == TPosition::poScreenCenter) {
    // A form of 400 x 300 on a screen of 1920 x 1080 at the origin: the centre is (959, 539), less
    // (200, 150), so the top left corner goes to (759, 389).
    move(whole.center() - QPoint(width() / 2, height() / 2));
  }
}

void TForm::SetBounds(int left, int top, int width, int height) {
  // Equal minimum and maximum mean the size was fixed, as Show does for fixed borders. Qt would
  // hold the form to the old size, so the limits move first.
  if (minimumSize() == maximumSize()) {
    setFixedSize(std::max(width, 0), std::max(height, 0));
  }
  TControl::SetBounds(left, top, width, height);
}

// The order matters: new flags could hide the window again, and placing it can change its size, so
// the size is frozen only after both.
void TForm::Show() {
  ApplyWindowFlags();
  PlaceOnScreen();
  if (BorderStyle == TBorderStyle::bsSingle || BorderStyle == TBorderStyle::bsDialog) {
    setFixedSize(size());
  }
  QWidget::show();
  raise();
  activateWindow();
}

void TForm::Close() {
  close();
}

// The deletion waits for the event loop, so a form may release itself from one of its own
// handlers.
void TForm::Release() {
  hide();
  deleteLater();
}

void TForm::SetModalResult(TModalResult result) {
  // Stored before OnCloseQuery runs, so that the handler can read the result it is asked about. A
  // refusal puts mrNone back and the modal loop goes on.
  modalResult_ = result;
  if (result == mrNone) {
    return;
  }
  // Closing with a result asks first, as closing the window does.
  bool canClose = true;
  if (OnCloseQuery) {
    Guarded([&] { OnCloseQuery(canClose); });
  }
  if (!canClose) {
    modalResult_ = mrNone;
    return;
  }
  if (modalLoop_ != nullptr) {
    modalLoop_->quit();
  }
}

TModalResult TForm::ShowModal() {
  modalResult_ = mrNone;
  // With a handler set, no window is shown, so the events that showing would cause are raised by
  // hand: OnShow, then OnActivate. The handler has to set the modal result; if it leaves mrNone,
  // the caller gets mrCancel.
  if (Application != nullptr && Application->ModalFormHandler) {
    if (OnShow) {
      Guarded(OnShow);
    }
    TForm* const previous = Application->activeForm_;
    Application->activeForm_ = this;
    if (OnActivate) {
      Guarded(OnActivate);
    }
    Application->ModalFormHandler(*this);
    // As on screen: the form underneath becomes active again when this one goes.
    Application->activeForm_ = previous;
    if (previous != nullptr && previous->OnActivate) {
      Guarded(previous->OnActivate);
    }
    return modalResult_ == mrNone ? mrCancel : modalResult_;
  }
  setWindowModality(Qt::ApplicationModal);
  Show();
  QEventLoop loop;
  modalLoop_ = &loop;
  // OnShow may already have set a result, at a time when modalLoop_ was still null and there was
  // nothing to quit. Entering the loop then would wait for a second answer.
  if (modalResult_ == mrNone) {
    loop.exec();
  }
  // The loop is a local variable, and closeEvent takes a non-null pointer as the sign that the
  // form is modal.
  modalLoop_ = nullptr;
  hide();
  return modalResult_;
}

void TForm::DoCreate() {
  if (OnCreate) {
    Guarded(OnCreate);
  }
}

TForm::~TForm() {
  if (Application != nullptr) {
    Application->FormGone(this);
  }
}

// Changes that come faster than this are painted together: a step timer of 1 ms
// must neither flood the display nor starve input.
constexpr qint64 MinFrameInterval = 8;  // ms

// True when the window's pending repaint waits for the next frame instead.
bool TForm::MergeUpdate() {
  if (paintNow_) {
    return false;
  }
  // A clock that was never started counts as a full interval, so the first repaint goes through at
  // once.
  const qint64 since = lastSync_.isValid() ? lastSync_.elapsed() : MinFrameInterval;
  if (since >= MinFrameInterval) {
    lastSync_.start();
    return false;
  }
  // One timer serves all repaints within a frame. After a repaint at 0 ms, a request at 3 ms
  // starts a timer of 5 ms, one at 6 ms finds it pending and adds nothing, and the event posted at
  // 8 ms passes the test above. The form is the timer's context, so its destruction cancels the
  // call.
  if (!syncPending_) {
    syncPending_ = true;
    QTimer::singleShot(static_cast<int>(MinFrameInterval - since), Qt::PreciseTimer, this, [this] {
      syncPending_ = false;
      // Qt owns posted events.
      QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
  }
  return true;
}

bool TForm::event(QEvent* event) {
  // Swallowing the request loses no painting: Qt keeps the changed regions until the UpdateRequest
  // posted later arrives.
  if (event->type() == QEvent::UpdateRequest && MergeUpdate()) {
    return true;
  }
  if (event->type() == QEvent::WindowActivate) {
    if (property("lumoraCapture").toBool()) {
      grabMouse();  // the pointer can only be taken once the window is on screen
    }
    BecomeActiveForm();
  }
  return TControl::event(event);
}

// Only a change of the active form counts, as when the window first shows or
// another form of ours closes; focus coming back from a message box or another
// program does not.
void TForm::BecomeActiveForm() {
  if (Application != nullptr && Application->activeForm_ == this) {
    return;
  }
  if (Application != nullptr) {
    // Set before OnActivate, so that the handler sees this form as active and a further activation
    // stops at the test above.
    Application->activeForm_ = this;
  }
  if (OnActivate) {
    Guarded(OnActivate);
  }
}

void TForm::showEvent(QShowEvent* event) {
  TControl::showEvent(event);
  // A window shown is the active form, also where the window system never says so
  // (a desktop that keeps the focus elsewhere).
  QTimer::singleShot(0, this, [this] {
    // The form may have been hidden again before the timer fired.
    if (isVisible()) {
      BecomeActiveForm();
    }
  });
  if (!activeControl_.isNull()) {
    activeControl_->setFocus(Qt::OtherFocusReason);
    // Used for one show only; later shows leave the focus where it was.
    activeControl_ = nullptr;
  } else if (focusWidget() == nullptr) {
    setFocus();
  }
  if (OnShow) {
    Guarded(OnShow);
  }
}

void TForm::closeEvent(QCloseEvent* event) {
  if (modalLoop_ != nullptr) {
    // A result that is already set has passed OnCloseQuery, so the question is not put twice.
    if (modalResult_ == mrNone) {
      SetModalResult(mrCancel);  // asks OnCloseQuery itself
    }
    event->ignore();  // the modal caller hides the window
    return;
  }
  bool canClose = true;
  if (OnCloseQuery) {
    Guarded([&] { OnCloseQuery(canClose); });
  }
  if (!canClose) {
    event->ignore();
    return;
  }
  // An accepted close event makes Qt hide the window, so hiding needs no code of its own below.
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) {
    Guarded([&] { OnClose(action); });
  }
  if (action == TCloseAction::caNone) {
    event->ignore();
    return;
  }
  event->accept();
  if (action == TCloseAction::caFree) {
    // Qt still works with the widget after this handler returns, so it must not be deleted on the
    // spot.
    deleteLater();
  }
  if (Application != nullptr) {
    Application->FormClosed(this);
  }
}

void TForm::keyPressEvent(QKeyEvent* event) {
  Word key = VirtualKeyOf(event->key());
  const TShiftState shift = ShiftStateOf(event->modifiers(), Qt::NoButton);
  if (OnKeyDown) {
    Guarded([&] { OnKeyDown(key, shift); });
  }
  const QString text = event->text();
  // A handler that sets the key to 0 has used it up, and OnKeyPress is skipped. Keys without text,
  // such as the arrows, raise only OnKeyDown.
  if (OnKeyPress && !text.isEmpty() && key != 0) {
    // Handlers take a single byte, the low one of the first UTF-16 unit: U+00E9 arrives as 0xE9.
    char ch = static_cast<char>(text.at(0).unicode() & 0xFF);
    Guarded([&] { OnKeyPress(ch); });
  }
}
