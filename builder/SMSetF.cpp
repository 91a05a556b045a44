/*
 * Shows the open project's display settings in a modal dialog and, on Save, stores them in
 * ProjectRec and writes the project file. EditSettings does both transfers: it fills the controls
 * before ShowModal and reads them back after it. The form's own handlers touch only its controls,
 * so leaving without Save needs no undo. The two radio buttons choose the display mode and, with
 * it, which of two overlapping panels is visible.
 */
#include "builder/SMSetF.h"

#include "builder/Glyphs.h"
#include "builder/ProjectFile.h"
#include "builder/SMUtils.h"

namespace {

// The field takes two characters, so a range passed here has to stay within two digits for its
// largest value to be typed.
TSpinEdit* MakeSpin(QWidget* parent, int left, int top, formats::SettingRange range) {
  auto* spin = new TSpinEdit(parent);
  spin->SetBounds(left, top, 37, 22);
  spin->MinValue = range.Min;
  spin->MaxValue = range.Max;
  spin->SetMaxLength(2);
  spin->Font.Color = clBlack;
  spin->ApplyFont();
  return spin;
}

// A mode's panel: raised inner bevel in its parent's colour, hidden until its mode is chosen.
TPanel* MakeModePanel(QWidget* parent, int top, int height) {
  auto* panel = new TPanel(parent);
  panel->SetBounds(2, top, 181, height);
  panel->BevelOuter = TBevelCut::bvNone;
  panel->BevelInner = TBevelCut::bvRaised;
  panel->SetColor(clTeal);
  panel->Hide();
  return panel;
}

TGroupBox* MakeGroup(QWidget* parent, int left, const std::string& caption) {
  auto* group = new TGroupBox(parent);
  group->SetBounds(left, 8, 185, 169);
  group->SetCaption(caption);
  group->Font.Color = clWhite;
  group->Font.Bold = true;
  group->ApplyFont();
  return group;
}

}  // namespace

TSMSetForm::TSMSetForm() {
  SetName("SMSetForm");
  SetDialogLook(*this, 200, 394, 215);

  GroupBox4 = MakeGroup(this, 8, " Screen Background ");
  // Besides showing the colour, this panel is where the choice is kept while the dialog is open:
  // Button1Click changes it and EditSettings reads it back.
  BackPnl = new TPanel(GroupBox4);
  BackPnl->SetBounds(8, 24, 169, 105);
  Button1 = new TButton(GroupBox4);
  Button1->SetBounds(55, 136, 75, 25);
  Button1->SetCaption("Set C&olor");
  Button1->Font.Color = clBlack;
  Button1->Font.Bold = true;  // the dialog's bold, as on Save and Cancel
  Button1->ApplyFont();

  GroupBox1 = MakeGroup(this, 200, " Settings ");
  RadioButton1 = new TRadioButton(GroupBox1);
  RadioButton1->SetBounds(32, 24, 65, 17);
  RadioButton1->SetCaption("&Random");
  RadioButton2 = new TRadioButton(GroupBox1);
  RadioButton2->SetBounds(112, 24, 65, 17);
  RadioButton2->SetCaption("&Float");

  // Shares its place in the group with floatPnl, so one of the two has to be hidden at any time;
  // RadioButton1Click sees to that.
  RandomPnl = MakeModePanel(GroupBox1, 56, 109);
  Label6 = MakeDialogLabel(RandomPnl, 24, 8, "Display each Image for");
  SpinEdit1 = MakeSpin(RandomPnl, 50, 24, formats::RandomSecondsRange);
  Label7 = MakeDialogLabel(RandomPnl, 96, 28, "Seconds");
  Label8 = MakeDialogLabel(RandomPnl, 24, 56, "Display each Image ");
  SpinEdit2 = MakeSpin(RandomPnl, 50, 72, formats::RandomTimesRange);
  Times = MakeDialogLabel(RandomPnl, 94, 75, "Times");

  floatPnl = MakeModePanel(GroupBox1, 55, 111);
  Label1 = MakeDialogLabel(floatPnl, 56, 8, "Float Speed");
  Label2 = MakeDialogLabel(floatPnl, 14, 8, "");
  Label3 = MakeDialogLabel(floatPnl, 158, 8, "");
  for (TLabel* sign : {Label2, Label3}) {
    sign->Font.Size = 14;
    sign->Font.Bold = true;
    sign->ApplyFont();
  }
  Label2->SetCaption("-");  // the slow end
  Label3->SetCaption("+");  // the fast end
  ScrollBar1 = new TScrollBar(floatPnl);
  ScrollBar1->SetBounds(11, 32, 161, 16);
  // The limits are in place before EditSettings sets the position from the project.
  ScrollBar1->SetRange(formats::FloatSpeedRange.Min, formats::FloatSpeedRange.Max);
  ScrollBar1->SetSteps(1, 10);
  label4 = MakeDialogLabel(floatPnl, 27, 60, "Change Image every");
  SpinEdit3 = MakeSpin(floatPnl, 51, 78, formats::FloatSecondsRange);
  Label5 = MakeDialogLabel(floatPnl, 94, 81, "Seconds");

  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetBounds(104, 184, 75, 25);
  BitBtn1->SetCaption("&Save");
  BitBtn1->SetGlyph(SaveGlyph());
  BitBtn1->ModalResult = mrOk;  // not the default button: Enter does not save
  BitBtn2 = new TBitBtn(this);
  BitBtn2->SetBounds(216, 184, 75, 25);
  BitBtn2->SetKind(TBitBtnKind::bkCancel);

  Button1->OnClick = [this] { Button1Click(); };
  RadioButton1->OnClick = [this] { RadioButton1Click(); };
  RadioButton2->OnClick = [this] { RadioButton2Click(); };
}

void TSMSetForm::Button1Click() {
  // The colour dialog starts from the colour now shown, and cancelling it leaves the panel as it
  // was.
  ColorDialog1.Color = BackPnl->Color();
  if (ColorDialog1.Execute()) {
    BackPnl->SetColor(ColorDialog1.Color);
  }
}

// Reads both buttons instead of assuming which was clicked, so the same code serves either click
// and the first display in EditSettings.
void TSMSetForm::RadioButton1Click() {
  RandomPnl->SetVisible(RadioButton1->Checked());
  floatPnl->SetVisible(RadioButton2->Checked());
}

void TSMSetForm::RadioButton2Click() {
  RadioButton1Click();
}

void EditSettings() {
  const auto form = MakeForm<TSMSetForm>();
  form->BackPnl->SetColor(ProjectRec.BackColor);
  form->SpinEdit1->SetValue(ProjectRec.RandomSeconds);
  form->SpinEdit2->SetValue(ProjectRec.RandomTimes);
  form->SpinEdit3->SetValue(ProjectRec.FloatSeconds);
  (ProjectRec.FloatMode == 0 ? form->RadioButton1 : form->RadioButton2)->SetChecked(true);
  // Both panels are created hidden. This call shows the right one without relying on SetChecked to
  // run the click handler.
  form->RadioButton1Click();
  form->ScrollBar1->SetPosition(ProjectRec.FloatSpeed);
  if (form->ShowModal() != mrOk) {
    return;
  }
  // Values of the hidden panel are stored too, so the numbers of the mode not chosen survive a
  // switch and are there when the user switches back.
  ProjectRec.BackColor = form->BackPnl->Color();
  ProjectRec.RandomSeconds = form->SpinEdit1->Value();
  ProjectRec.RandomTimes = form->SpinEdit2->Value();
  ProjectRec.FloatSeconds = form->SpinEdit3->Value();
  // Loading treats 0 as Random and anything else as Float, while saving writes just 0 or 1: a
  // stored 2 would open as Float and be saved as 1.
  ProjectRec.FloatMode = form->RadioButton2->Checked() ? 1 : 0;
  ProjectRec.FloatSpeed = form->ScrollBar1->Position();
  // Comes last, once the record holds the whole new set; if saving failed, the new values would
  // still be in memory.
  SaveProject();
}
