// The about dialog of the builder.
#pragma once

#include "builder/Abtdispf.h"
#include "qt/ExtCtrls.h"
#include "qt/Forms.h"
#include "qt/StdCtrls.h"

class TBookaboutform : public TForm {
 public:
  TBookaboutform();
  TBevel* Bevel1;
  TButton* Button1;
  TBitBtn* BitBtn1;
  void Button1Click();
};

// The builder's own about record.
TAboutInfo BuilderAboutInfo();
void ShowAboutDialog();
