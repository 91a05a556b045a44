/*
 * Builds the borderless, always-on-top banner that the menu shows and hides around a compile;
 * WaitForm starts null, and CompileBtnClick and ShowCompileError test for that before using it.
 */
#include "builder/SMWaitF.h"

namespace SMWaitF {
TWaitForm* WaitForm = nullptr;
}

TWaitForm::TWaitForm() {
  SetCaption("Lumora - Compiling");  // what a window list or task bar shows
  BorderStyle = TBorderStyle::bsNone;
  FormStyle = TFormStyle::fsStayOnTop;
  Position = TPosition::poScreenCenter;
  SetBounds(0, 0, 309, 40);

  Panel1 = new TPanel(this);
  Panel1->SetBounds(0, 0, 309, 41);
  Panel1->SetAlign(TAlign::alTop);
  Panel1->SetCaption("Compiling Screen Saver - please wait...");
  Panel1->Font.PixelHeight = 13;
  Panel1->Font.Bold = true;
  Panel1->Font.Color = clBlack;
  Panel1->ApplyFont();
}
