// Message boxes and the colour chooser on screen: the builder's backend.
#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <vector>

#include "base/Graphics.h"
#include "qt/QtDialogs.h"

namespace {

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

TModalResult ShowMessageBoxOnScreen(const TMessageBoxRequest& request, QWidget* owner) {
  // Over the window that has the keyboard. Where none of ours has it (the window that
  // had it was just hidden, as the compile's wait window is, and no window manager
  // passed the keyboard on), over the owner, which gets it when the box goes.
  QWidget* parent = QApplication::activeWindow();
  if (parent == nullptr || !parent->isVisible()) {
    parent = owner;
  }
  QMessageBox box(IconOf(request.Type), QString::fromStdString(request.Caption),
                  QString::fromStdString(request.Text), QMessageBox::NoButton, parent);
  // Above everything, a full-screen window that stays on top included.
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // A path, a command or a line to add by hand can be selected and copied.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  struct Choice {
    TMsgDlgButtons Button;
    std::string Text;
    QMessageBox::ButtonRole Role;
    TModalResult Result;
  };
  const Choice choices[] = {
      {mbYes, "&Yes", QMessageBox::YesRole, mrYes},
      {mbNo, "&No", QMessageBox::NoRole, mrNo},
      {mbOK, "&OK", QMessageBox::AcceptRole, mrOk},
      {mbCancel, "&Cancel", QMessageBox::RejectRole, mrCancel},
      {mbAction, request.ActionCaption, QMessageBox::ActionRole, mrAction},
      {mbHelp, "&Help", QMessageBox::HelpRole, mrNone},
  };
  std::vector<std::pair<QAbstractButton*, TModalResult>> made;
  for (const Choice& choice : choices) {
    if ((request.Buttons & choice.Button) != 0) {
      made.emplace_back(box.addButton(QString::fromStdString(choice.Text), choice.Role),
                        choice.Result);
    }
  }
  // Esc answers as Cancel or No would; a box with neither (OK beside an action
  // and Help) closes on it as with OK.
  if ((request.Buttons & (mbCancel | mbNo)) == 0) {
    for (const auto& [button, result] : made) {
      if (result == mrOk) {
        box.setEscapeButton(button);
      }
    }
  }
  // A captured pointer would keep the box from being clicked; hand it back afterwards.
  QWidget* grabber = QWidget::mouseGrabber();
  if (grabber != nullptr) {
    grabber->releaseMouse();
  }
  const QPointer<QWidget> below = parent;
  box.exec();
  if (grabber != nullptr && grabber->isVisible()) {
    grabber->grabMouse();
  }
  ActivateAgain(below);
  for (const auto& [button, result] : made) {
    if (box.clickedButton() == button) {
      if (result == mrNone && CurrentApplication() != nullptr) {
        const int context = request.HelpContext;
        Guarded([context] { CurrentApplication()->HelpContext(context); });
      }
      return result;
    }
  }
  return (request.Buttons & mbCancel) != 0 ? mrCancel : (request.Buttons & mbNo) != 0 ? mrNo : mrOk;
}

void ActivateAgain(QWidget* below) {
  if (below != nullptr && below->isVisible()) {
    below->activateWindow();
  }
}

bool ChooseColorOnScreen(TColor& color) {
  const TColor plain = ColorToRGB(color);
  const QColor initial(GetRValue(plain), GetGValue(plain), GetBValue(plain));
  // On the modal dialog it was asked from, so F1 in the chooser asks about that dialog.
  QWidget* owner = QApplication::activeModalWidget();
  const QPointer<QWidget> below = owner != nullptr ? owner : QApplication::activeWindow();
  const QColor chosen = QColorDialog::getColor(initial, below);
  ActivateAgain(below);
  if (!chosen.isValid()) {
    return false;
  }
  color = RGB(chosen.red(), chosen.green(), chosen.blue());
  return true;
}
