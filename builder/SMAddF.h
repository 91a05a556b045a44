// The picker: the BMP and JPG files of the project folder, to choose one for a slot.
#pragma once

#include <string>

#include "qt/FileCtrl.h"
#include "qt/Forms.h"
#include "qt/StdCtrls.h"

class TGetGraphicForm : public TForm {
 public:
  TGetGraphicForm();

  TGroupBox* GroupBox1;
  TEdit* Edit1;
  TFileListBox* FileListBox1;
  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;
  TBitBtn* BitBtn3;

  void BitBtn1Click();
  void FormCloseQuery(bool& canClose);
};

// Runs the picker with name in its name box; on OK name is what the box holds.
bool GetGraphic(std::string& name);
