// The settings dialog: display mode, timing, float speed and background colour.
#pragma once

#include "qt/ExtCtrls.h"
#include "qt/Forms.h"
#include "qt/StdCtrls.h"
#include "toolkit/Dialogs.h"

class TSMSetForm : public TForm {
 public:
  TSMSetForm();

  TGroupBox* GroupBox4;
  TPanel* BackPnl;
  TButton* Button1;
  TGroupBox* GroupBox1;
  TRadioButton* RadioButton1;
  TRadioButton* RadioButton2;
  TPanel* RandomPnl;
  TLabel* Label6;
  TSpinEdit* SpinEdit1;
  TLabel* Label7;
  TLabel* Label8;
  TSpinEdit* SpinEdit2;
  TLabel* Times;
  TPanel* floatPnl;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TScrollBar* ScrollBar1;
  TLabel* label4;
  TSpinEdit* SpinEdit3;
  TLabel* Label5;
  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;
  TColorDialog ColorDialog1;

  void Button1Click();
  void RadioButton1Click();
  void RadioButton2Click();
};

// Runs the dialog on the open project; "Save" stores the values and saves the project file.
void EditSettings();
