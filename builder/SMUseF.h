// "Use as Screen Saver": after a compile, the saver becomes the desktop's
// screen saver (or stops being it), asking what the idle host needs to know.
#pragma once

#include <string>

#include "qt/Forms.h"
#include "qt/StdCtrls.h"

// Asks after how many minutes without use the saver starts.
class TSMUseForm : public TForm {
 public:
  TSMUseForm();

  TLabel* Label1;
  TSpinEdit* SpinEdit1;
  TLabel* Label2;
  TLabel* Label3;
  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;
};

// Whether the saver at saverPath is the desktop's screen saver now; false
// where the record of that cannot be read.
bool SaverInUse(const std::string& saverPath);
// The caption of the compile box's button: it offers to stop using the
// saver when it is in use.
std::string SaverUseCaption(bool inUse);
// Makes the saver the screen saver, or stops using it, as the caption said;
// the outcome is shown in a box.
void ChangeSaverUse(const std::string& saverPath);
