// The builder's main window: a tiled backdrop, the menu panel and the status strip.
#pragma once

#include <string>

#include "imaging/vekTile.h"
#include "qt/ExtCtrls.h"
#include "qt/Forms.h"
#include "qt/StdCtrls.h"

class TSSMenuForm : public TForm {
 public:
  TSSMenuForm();

  TvekTile* vekTile1;
  TPanel* StatusPnl;
  TPanel* Panel1;
  TLabel* Label1;
  TPanel* menuPnl;
  TPanel* TitlePnl;
  TBevel* Bevel1;
  TGroupBox* GroupBox1;
  TButton* SelectBtn;
  TButton* ImageBtn;
  TButton* SettingsBtn;
  TButton* ViewBtn;
  TButton* CompileBtn;
  TGroupBox* GroupBox2;
  TButton* AboutBtn;
  TButton* HelpBtn;
  TButton* QuitBtn;
  TTimer* Timer2;
  bool WaitElapsed = false;

  void FormCreate();
  void FormActivate();
  // The open project's name in the status strip, which widens to show it whole.
  void ShowProjectName();
  void DoShowHint();
  void UpdateButtons();
  void SelectBtnClick();
  void ImageBtnClick();
  void SettingsBtnClick();
  void ViewBtnClick();
  void CompileBtnClick();
  void HelpBtnClick();
  void AboutBtnClick();
  void QuitBtnClick();
  void Timer2Timer();

 private:
  // The parts of the window, made in the order the window holds them.
  void MakeStatusStrip();
  void MakeBackdrop();
  void MakeMenuPanel();
  void MakeMenuButtons();
  void WireEvents();
  // Runs a dialog with the menu panel hidden, and shows it again however the dialog ends.
  template <class Dialog>
  void WithMenuHidden(Dialog&& dialog);
};

// The backdrop's tile: 150 x 64 pixels, its bottom-left pixel (239, 239, 239).
TBitmap BackdropTile();

// The Compile button's compile: the open project, in the current directory,
// as NAME.SCR there, with the stub beside the builder; ProjectRec keeps every
// slot's Offset and Size. False (after an error box that names the file and
// the reason) when it could not; an earlier NAME.SCR is then as it was.
bool CompileSaver();
// The words of the success message.
std::string CompiledMessage(bool inUse = false);

namespace SSMenuF {
extern TSSMenuForm* SSMenuForm;
}
