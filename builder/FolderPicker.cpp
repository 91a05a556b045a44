#include "builder/FolderPicker.h"

#include "builder/SMUtils.h"

TFolderPickerForm::TFolderPickerForm(int helpContext, const std::string& folderCaption,
                                     int boxHeight, int editHeight) {
  // The dialog's font first: the labels are sized to their captions in it.
  SetDialogLook(*this, helpContext, 350, 268);
  Panel1 = new TPanel(this);
  Panel1->SetColor(clTeal);

  DriveLbl = MakeDialogLabel(Panel1, 16, 18, "Select  Drive :");
  DriveComboBox1 = new TDriveComboBox(Panel1);
  DriveComboBox1->SetBounds(112, 16, 209, boxHeight);

  DirectoryLbl = MakeDialogLabel(Panel1, 16, 48, folderCaption);
  Edit1 = new TEdit(Panel1);
  Edit1->SetBounds(16, 64, 161, editHeight);
  DirectoryListBox1 = new TDirectoryListBox(Panel1);
  DirectoryListBox1->SetBounds(176, 64, 145, 65);

  FileLbl = MakeDialogLabel(Panel1, 16, 142, "");
  Edit2 = new TEdit(Panel1);
  Edit2->SetBounds(16, 164, 161, editHeight);
  FileListBox1 = new TFileListBox(Panel1);
  FileListBox1->SetBounds(176, 164, 145, 55);  // three whole rows of the desktop font

  // The drive box moves the folder list, which moves the file list and its name box.
  DriveComboBox1->DirList = DirectoryListBox1;
  DirectoryListBox1->FileList = FileListBox1;
  DirectoryListBox1->DriveCombo = DriveComboBox1;
  FileListBox1->FileEdit = Edit2;
  DriveComboBox1->SetDrive(DriveOf(DirectoryListBox1->Directory()));

  DirectoryListBox1->OnChange = [this] { DirectoryListBox1Change(); };
  DirectoryListBox1->OnClick = [this] { DirectoryListBox1Click(); };
}

void TFolderPickerForm::DirectoryListBox1Change() {
  Edit1->SetText(DirectoryListBox1->Directory());
}

void TFolderPickerForm::DirectoryListBox1Click() {
  Edit1->SetText(DirectoryListBox1->Directory());
}
