#include "builder/SMUseF.h"

#include <functional>

#include "base/Classes.h"
#include "base/SysUtils.h"
#include "builder/SMUtils.h"
#include "integration/SaverUse.h"
#include "toolkit/Dialogs.h"

namespace {

constexpr int SaverUseHelp = 310;
constexpr int DefaultIdleMinutes = 10;

// The minutes chosen, or 0 when the user cancelled.
int AskIdleMinutes() {
  const auto form = MakeForm<TSMUseForm>();
  form->SpinEdit1->SetValue(DefaultIdleMinutes);
  form->SpinEdit1->SelectAll();  // the minutes offered; a number typed replaces them
  return form->ShowModal() == mrOk ? form->SpinEdit1->Value() : 0;
}

// Shows what change did, or why it did nothing.
void ShowOutcome(const std::function<std::string()>& change) {
  std::string done;
  try {
    done = change();
  } catch (const Exception& error) {
    MessageDlg(error.what(), TMsgDlgType::mtWarning, mbOK, SaverUseHelp);
    return;
  }
  MessageDlg(done, TMsgDlgType::mtInformation, mbOK, SaverUseHelp);
}

void Use(const std::string& saverPath, const TSessionFacts& session) {
  TUseOptions options;
  const TIdleHost host = FindIdleHost(session, saverPath);
  // Without its settings file there is nothing to ask: the box says what to do.
  if (host == TIdleHost::XScreenSaver && FileExists(session.Home + "/.xscreensaver")) {
    const TModalResult answer =
        MessageDlg("Make " + ExtractFileName(saverPath) +
                       " the only screen saver XScreenSaver shows?\n\n"
                       "No adds it to XScreenSaver's list beside the others.",
                   TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, SaverUseHelp);
    if (answer != mrYes && answer != mrNo) {
      return;
    }
    options.Select = answer == mrYes;
  } else if (host != TIdleHost::None) {
    const int minutes = AskIdleMinutes();
    if (minutes == 0) {
      return;
    }
    options.IdleSeconds = minutes * 60;
  }
  // With nothing to register with, the box says what to install.
  ShowOutcome([&] { return UseAsScreenSaver(saverPath, options, session); });
}

void StopUsingSaver(const std::string& saverPath, const TSessionFacts& session) {
  ShowOutcome([&] { return StopUsing(saverPath, session); });
}

}  // namespace

TSMUseForm::TSMUseForm() {
  SetName("SMUseForm");
  SetDialogLook(*this, SaverUseHelp, 330, 118);
  SetCaption("Use as Screen Saver");
  Label1 = MakeDialogLabel(this, 16, 20, "Start the screen saver after");
  SpinEdit1 = new TSpinEdit(this);
  SpinEdit1->SetBounds(204, 16, 44, 22);
  SpinEdit1->MinValue = 1;
  SpinEdit1->MaxValue = 60;
  SpinEdit1->SetMaxLength(2);
  SpinEdit1->Font.Color = clBlack;
  SpinEdit1->ApplyFont();
  Label2 = MakeDialogLabel(this, 256, 20, "minutes");
  Label3 = MakeDialogLabel(this, 16, 48, "without use.");
  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetBounds(72, 82, 75, 25);
  BitBtn1->SetKind(TBitBtnKind::bkOK);
  BitBtn2 = new TBitBtn(this);
  BitBtn2->SetBounds(184, 82, 75, 25);
  BitBtn2->SetKind(TBitBtnKind::bkCancel);
  SpinEdit1->SetFocus();  // its field, which takes the keys, not the frame around it
}

bool SaverInUse(const std::string& saverPath) {
  try {
    return InUse(saverPath, CurrentSession());
  } catch (const Exception&) {
    // A record that cannot be read names no saver: the compile's message
    // still shows, and the button says what reading it again finds.
    return false;
  }
}

std::string SaverUseCaption(bool inUse) {
  return inUse ? "Stop &using" : "&Use as Screen Saver";
}

void ChangeSaverUse(const std::string& saverPath) {
  // Read once: it looks through the user's processes.
  const TSessionFacts session = CurrentSession();
  if (InUse(saverPath, session)) {
    StopUsingSaver(saverPath, session);
  } else {
    Use(saverPath, session);
  }
}
