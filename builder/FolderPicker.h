// The folder picker the finder and the project dialog share: the drive box,
// the folder list with the folder's name box, and the file list with the
// file's name box, each moving the next.
#pragma once

#include <string>

#include "qt/ExtCtrls.h"
#include "qt/FileCtrl.h"
#include "qt/Forms.h"
#include "qt/StdCtrls.h"

class TFolderPickerForm : public TForm {
 public:
  TPanel* Panel1;
  TLabel* DriveLbl;
  TDriveComboBox* DriveComboBox1;
  TLabel* DirectoryLbl;
  TEdit* Edit1;
  TDirectoryListBox* DirectoryListBox1;
  TLabel* FileLbl;
  TEdit* Edit2;
  TFileListBox* FileListBox1;

  void DirectoryListBox1Change();
  void DirectoryListBox1Click();

 protected:
  // A dialog of the builder's look with helpContext, and the controls in the
  // places both dialogs have them, on a teal panel: folderCaption above the
  // folder list; the drive box boxHeight high, the name boxes editHeight.
  TFolderPickerForm(int helpContext, const std::string& folderCaption, int boxHeight,
                    int editHeight);
};
