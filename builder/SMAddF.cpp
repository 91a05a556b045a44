/*
 * Lets the user pick one picture of the project folder, by typing its name or from a list, and
 * look at it first. GetGraphic builds the form, points it at ProjectDir and offers the caller's
 * name. The form's handlers run the preview and hold the dialog open when OK meets an unusable
 * name, so the caller's string changes only after an accepted choice.
 */
#include "builder/SMAddF.h"

#include "builder/Glyphs.h"
#include "builder/ProjectFile.h"
#include "builder/SMTestF.h"
#include "builder/SMUtils.h"

TGetGraphicForm::TGetGraphicForm() {
  SetName("GetGraphicForm");
  SetDialogLook(*this, 120, 253, 229);

  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetBounds(30, 8, 193, 185);
  GroupBox1->SetCaption(" Select .BMP or .JPG Graphic  ");
  GroupBox1->Font.Color = clWhite;
  GroupBox1->Font.Bold = true;
  GroupBox1->ApplyFont();

  Edit1 = new TEdit(GroupBox1);  // keeps the case of names: a slot names its file exactly
  Edit1->SetBounds(32, 24, 129, 21);
  // Set to black here because the group box around it uses white.
  Edit1->Font.Color = clBlack;
  Edit1->ApplyFont();

  FileListBox1 = new TFileListBox(GroupBox1);
  FileListBox1->SetBounds(32, 47, 129, 121);
  FileListBox1->Font.Color = clBlack;
  FileListBox1->ApplyFont();
  FileListBox1->FileEdit = Edit1;
  FileListBox1->MaskInFileEdit = true;
  FileListBox1->SetMask("*.BMP;*.JPG;*.JPEG");

  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetBounds(10, 200, 73, 25);
  BitBtn1->SetCaption("&View");
  BitBtn1->SetGlyph(ViewGlyph());
  BitBtn2 = new TBitBtn(this);
  BitBtn2->SetBounds(90, 200, 73, 25);
  BitBtn2->SetKind(TBitBtnKind::bkOK);
  BitBtn3 = new TBitBtn(this);
  BitBtn3->SetBounds(170, 200, 73, 25);
  BitBtn3->SetKind(TBitBtnKind::bkCancel);

  Edit1->SetFocus();
  BitBtn1->OnClick = [this] { BitBtn1Click(); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

void TGetGraphicForm::BitBtn1Click() {
  if (Edit1->Text().empty()) {
    return;
  }
  // The dialog is hidden while the picture is shown. The text is read when the preview starts, so
  // it need not be a name picked from the list.
  WhileHidden([this] { TestProjectGraphic(Edit1->Text()); });
}

void TGetGraphicForm::FormCloseQuery(bool& canClose) {
  if (ModalResult() != mrOk) {
    return;  // Cancel is never refused
  }
  const std::string name = Edit1->Text();
  if (name.empty()) {
    ShowErrorBox("No Graphic file has been selected");
    // The same rule as IsBareSlotName. Only the form of the name is judged here, not the file
    // behind it.
    canClose = false;
  } else if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
    // A slot holds a file of the project folder, and nothing outside it.
    ShowErrorBox("The graphic must be a file of the project folder, named without a folder.");
    canClose = false;
  }
  if (!canClose) {
    Edit1->SetFocus();
    Edit1->SelectAll();  // a name typed next replaces the refused one
  }
}

bool GetGraphic(std::string& name) {
  const auto form = MakeForm<TGetGraphicForm>();
  // ProjectPictureProblem looks up bare names in the current directory, so it must be the project
  // folder. It stays so after the dialog closes.
  SetCurrentDir(ProjectDir);
  form->FileListBox1->SetDirectory(ProjectDir);
  // Set after the folder, since the file list is tied to this box and may change its text.
  form->Edit1->SetText(name);
  form->Edit1->SelectAll();  // the last name is offered; typing replaces it
  if (form->ShowModal() != mrOk) {
    // On Cancel, name keeps the value the caller passed in.
    return false;
  }
  name = form->Edit1->Text();
  return true;
}
