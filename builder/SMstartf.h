// The project location dialog: a folder (chosen or typed) and a project name.
#pragma once

#include <optional>
#include <string>

#include "qt/ExtCtrls.h"
#include "qt/FileCtrl.h"
#include "qt/Forms.h"
#include "qt/StdCtrls.h"

class TMakeDirForm : public TForm {
 public:
  TMakeDirForm();

  TPanel* Panel1;
  TLabel* DriveLbl;
  TDriveComboBox* DriveComboBox1;
  TLabel* DirectoryLbl;
  TEdit* Edit1;
  TDirectoryListBox* DirectoryListBox1;
  TLabel* FileLbl;
  TEdit* Edit2;
  TFileListBox* FileListBox1;
  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;

  void DirectoryListBox1Click();
  void DirectoryListBox1Change();
  void FileListBox1Click();
  void FormCloseQuery(bool& canClose);
};

// Runs the dialog; on OK folder is the folder's full path with a trailing "/"
// (made already, if it was new) and name the typed name.
bool AskProjectLocation(const std::string& mask, std::string& folder, std::string& name,
                        int helpContext, const std::string& prompt);

// Makes the folder (one level: its parent must exist) unless it is there.
// Nothing when it is there and can be entered; else the message that says
// which folder could not be made and why.
std::optional<std::string> MakeProjectFolder(const std::string& folder);
