// The project location dialog: a folder (chosen or typed) and a project name.
#pragma once

#include <string>

#include "base/SysUtils.h"

#include "builder/FolderPicker.h"

class TMakeDirForm : public TFolderPickerForm {
 public:
  TMakeDirForm();

  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;

  void FileListBox1Click();
  void FormCloseQuery(bool& canClose);
};

// Runs the dialog; on OK folder is the folder's full path with a trailing "/"
// (made already, if it was new) and name the typed name.
bool AskProjectLocation(const std::string& mask, std::string& folder, std::string& name,
                        int helpContext, const std::string& prompt);

// A project folder that cannot be made, or is there but cannot be entered:
// the message says which and why.
class EProjectFolderError : public Exception {
  using Exception::Exception;
};

// Makes the folder (one level: its parent must exist) unless it is there and
// can be entered; raises EProjectFolderError otherwise.
void MakeProjectFolder(const std::string& folder);
