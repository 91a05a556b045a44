#include "builder/SSMenuF.h"

#include <algorithm>
#include <cmath>

#include "base/ScopeExit.h"
#include "base/SysUtils.h"
#include "builder/Compiler.h"
#include "builder/ProjectFile.h"
#include "builder/SMImageF.h"
#include "builder/SMSetF.h"
#include "builder/SMUseF.h"
#include "builder/SMUtils.h"
#include "builder/SMViewF.h"
#include "builder/SMWaitF.h"
#include "builder/SMaboutf.h"
#include "builder/SMstartf.h"

namespace SSMenuF {
TSSMenuForm* SSMenuForm = nullptr;
}

TBitmap BackdropTile() {
  TBitmap tile;
  tile.SetSize(150, 64);
  tile.SetPixelFormat(TPixelFormat::pf24bit);
  // Soft diagonal waves in light grey, like a sheet of handmade paper.
  for (int y = 0; y < 64; ++y) {
    std::uint32_t* row = tile.ScanLine(y);
    for (int x = 0; x < 150; ++x) {
      // Whole periods across the tile in both directions, so no seam shows.
      const double turn = 2.0 * 3.14159265358979;
      const double wave = std::sin(turn * (2.0 * x / 150.0 + y / 64.0)) +
                          0.5 * std::sin(turn * (3.0 * x / 150.0 - 2.0 * y / 64.0));
      const int grey = 230 + static_cast<int>(std::lround(6.0 * wave));
      const int blue = std::min(255, grey + 6);
      row[x] = 0xFF000000u | (static_cast<std::uint32_t>(grey) << 16) |
               (static_cast<std::uint32_t>(grey) << 8) | static_cast<std::uint32_t>(blue);
    }
  }
  tile.ScanLine(63)[0] = 0xFFEFEFEFu;
  return tile;
}

namespace {

TFont ButtonFont(int pixelHeight) {
  TFont font;
  font.Name = "Times New Roman";
  font.PixelHeight = pixelHeight;
  font.Bold = true;
  return font;
}

TButton* MakeButton(QWidget* parent, int left, int top, int width, int height,
                    const std::string& caption, const TFont& font, int helpContext,
                    const std::string& hint) {
  auto* button = new TButton(parent);
  button->SetBounds(left, top, width, height);
  button->SetCaption(caption);
  button->Font = font;
  button->ApplyFont();
  button->HelpContext = helpContext;
  button->Hint = hint;
  return button;
}

const std::string PressF1 = " Press F1 for Help";

}  // namespace

TSSMenuForm::TSSMenuForm() {
  SetName("SSMenuForm");
  HelpContext = 1;
  BorderStyle = TBorderStyle::bsSingle;
  SetWindowState(TWindowState::wsMaximized);
  SetBounds(0, 0, 800, 560);

  MakeStatusStrip();
  MakeBackdrop();
  MakeMenuPanel();
  MakeMenuButtons();

  Timer2 = new TTimer(this);
  Timer2->SetInterval(1000);
  Timer2->SetEnabled(false);

  ImageBtn->SetEnabled(false);
  SettingsBtn->SetEnabled(false);
  ViewBtn->SetEnabled(false);
  CompileBtn->SetEnabled(false);
  SelectBtn->SetFocus();
  WireEvents();
}

void TSSMenuForm::MakeStatusStrip() {
  StatusPnl = new TPanel(this);
  StatusPnl->SetHeight(18);
  StatusPnl->SetAlign(TAlign::alBottom);
  StatusPnl->LeftJustified = true;
  StatusPnl->BevelOuter = TBevelCut::bvLowered;

  Panel1 = new TPanel(StatusPnl);
  Panel1->SetBounds(336, 0, 305, 17);
  Panel1->BevelOuter = TBevelCut::bvNone;
  Panel1->BevelInner = TBevelCut::bvLowered;
  Panel1->LeftJustified = true;
  Panel1->SetCaption("  Current ScreenSaver  :");
  Panel1->Font.Bold = true;
  Panel1->ApplyFont();

  Label1 = new TLabel(Panel1);
  Label1->SetBounds(160, 1, 140, 15);
  Label1->SetCaption("None Selected");
}

void TSSMenuForm::MakeBackdrop() {
  vekTile1 = new TvekTile(this);
  vekTile1->SetAlign(TAlign::alClient);
  const TBitmap tile = BackdropTile();
  vekTile1->SetImage(&tile);
  vekTile1->SetTranColor(0x02EFEFEF);
}

void TSSMenuForm::MakeMenuPanel() {
  menuPnl = new TPanel(this);
  menuPnl->SetBounds(0, 0, 343, 336);
  menuPnl->SetColor(clTeal);
  menuPnl->BevelInner = TBevelCut::bvRaised;
  menuPnl->BevelWidth = 2;
  menuPnl->HelpContext = 1;
  menuPnl->Hint = PressF1;
  menuPnl->Font.Bold = true;
  menuPnl->ApplyFont();

  TitlePnl = new TPanel(menuPnl);
  TitlePnl->SetBounds(4, 4, 335, 41);
  TitlePnl->BevelOuter = TBevelCut::bvNone;
  TitlePnl->SetColor(RGB(0, 255, 255));
  TitlePnl->SetCaption("Lumora Ver 1.1");
  TitlePnl->Font = ButtonFont(24);
  TitlePnl->ApplyFont();
  Bevel1 = new TBevel(TitlePnl);
  Bevel1->SetBounds(0, 0, 335, 41);
  Bevel1->Shape = TBevelShape::bsFrame;
}

void TSSMenuForm::MakeMenuButtons() {
  GroupBox1 = new TGroupBox(menuPnl);
  GroupBox1->SetBounds(35, 53, 273, 172);
  const TFont big = ButtonFont(16);
  SelectBtn =
      MakeButton(GroupBox1, 24, 26, 225, 22, "&Start/Select a ScreenSaver", big, 70, PressF1);
  ImageBtn = MakeButton(GroupBox1, 24, 54, 225, 22, "ScreenSaver &Images", big, 100, " ");
  SettingsBtn = MakeButton(GroupBox1, 24, 82, 225, 22, "Sc&reenSaver Settings", big, 200, PressF1);
  ViewBtn = MakeButton(GroupBox1, 24, 110, 225, 22, "&View ScreenSaver", big, 250, PressF1);
  CompileBtn = MakeButton(GroupBox1, 24, 138, 225, 22, "&Compile ScreenSaver", big, 300, PressF1);

  GroupBox2 = new TGroupBox(menuPnl);
  GroupBox2->SetBounds(35, 230, 273, 59);
  GroupBox2->HelpContext = 1;
  TFont small = ButtonFont(11);
  small.Name = "MS Sans Serif";
  AboutBtn = MakeButton(GroupBox2, 24, 20, 105, 27, "&About", small, 1, "");
  HelpBtn = MakeButton(GroupBox2, 144, 18, 105, 27, "&Help", small, 1, "");
  TFont quit = ButtonFont(16);
  quit.Name = "MS Sans Serif";
  QuitBtn = MakeButton(menuPnl, 96, 296, 151, 27, "&Quit", quit, 1, "");
}

void TSSMenuForm::WireEvents() {
  SelectBtn->OnClick = [this] { SelectBtnClick(); };
  ImageBtn->OnClick = [this] { ImageBtnClick(); };
  SettingsBtn->OnClick = [this] { SettingsBtnClick(); };
  ViewBtn->OnClick = [this] { ViewBtnClick(); };
  CompileBtn->OnClick = [this] { CompileBtnClick(); };
  AboutBtn->OnClick = [this] { AboutBtnClick(); };
  HelpBtn->OnClick = [this] { HelpBtnClick(); };
  QuitBtn->OnClick = [this] { QuitBtnClick(); };
  Timer2->OnTimer = [this] { Timer2Timer(); };
  OnCreate = [this] { FormCreate(); };
  OnActivate = [this] { FormActivate(); };
}

void TSSMenuForm::FormCreate() {
  ProgramDir = ExtractFilePath(ProgramFileName());
  // Projects start where the builder was started (the home folder, from the
  // desktop's menu): an installed program's own folder is not the user's to write.
  ProjectDir = IncludeTrailingPathDelimiter(GetCurrentDir());
  Application->HelpFile = ProgramDir + "LUMORA.HLP";
  Application->OnHint = [this] { DoShowHint(); };
  SetCaption("Lumora Ver 1.1");
}

void TSSMenuForm::FormActivate() {
  // Centred on the backdrop, which leaves out the status strip.
  menuPnl->SetLeft(vekTile1->Width() / 2 - menuPnl->Width() / 2);
  menuPnl->SetTop(vekTile1->Height() / 2 - menuPnl->Height() / 2);
  ShowProjectName();  // the strip may have grown with the window
}

void TSSMenuForm::ShowProjectName() {
  constexpr int NarrowestPanel = 305;
  constexpr int Gap = 5;
  const int room = std::max(NarrowestPanel, StatusPnl->Width() - Panel1->Left() - 2);
  Label1->SetCaptionWithin(ProjectFile.empty() ? "None Selected" : BareFileName(ProjectFile),
                           room - Label1->Left() - Gap);
  Panel1->SetWidth(std::clamp(Label1->Left() + Label1->Width() + Gap, NarrowestPanel, room));
}

void TSSMenuForm::DoShowHint() {
  StatusPnl->SetCaption(Application->Hint());
}

void TSSMenuForm::UpdateButtons() {
  const bool open = !ProjectFile.empty();
  const bool pictures = open && ProjectRec.PictureCount > 0;
  ImageBtn->SetEnabled(open);
  SettingsBtn->SetEnabled(open);
  ViewBtn->SetEnabled(pictures);
  CompileBtn->SetEnabled(pictures);
}

template <class Dialog>
void TSSMenuForm::WithMenuHidden(Dialog&& dialog) {
  menuPnl->Hide();
  const ScopeExit showAgain([this] { menuPnl->Show(); });
  dialog();
}

void TSSMenuForm::SelectBtnClick() {
  menuPnl->Hide();
  // However the selection ends (cancelled, refused, failed or done) the menu
  // comes back, with the focus on Images after a new project, else on Select.
  bool chosen = false;
  const ScopeExit restore([this, &chosen] {
    UpdateButtons();
    menuPnl->Show();
    if (chosen && ImageBtn->Enabled()) {
      ImageBtn->SetFocus();
    } else {
      SelectBtn->SetFocus();
    }
  });
  std::string folder;
  std::string name;
  if (!AskProjectLocation("*.SSJ", folder, name, 70, "Enter ScreenSaver Name")) {
    SetCurrentDir(ProjectDir);
    return;
  }
  // The dialog made the folder; it may have gone since.
  try {
    MakeProjectFolder(folder);
    SetCurrentDir(folder);
  } catch (const Exception& error) {
    TrySetCurrentDir(ProjectDir);
    ShowErrorBox(error.what());
    return;
  }
  // A project that fails to open leaves the one open before as it was, under
  // its own name: never its settings under the new name.
  const std::string previousDir = ProjectDir;
  const std::string previousFile = ProjectFile;
  const formats::SaverSettings previousRec = ProjectRec;
  // The full path, also of a folder typed relative.
  ProjectDir = IncludeTrailingPathDelimiter(GetCurrentDir());
  ProjectFile = ProjectFileName(name);
  try {
    LoadOrCreateProject();
  } catch (...) {
    ProjectDir = previousDir;
    ProjectFile = previousFile;
    ProjectRec = previousRec;
    TrySetCurrentDir(ProjectDir);
    throw;  // the error box names the file and the reason
  }
  ShowProjectName();
  chosen = true;
}

void TSSMenuForm::ImageBtnClick() {
  menuPnl->Hide();
  // The picture count may have changed, also where the save then failed.
  const ScopeExit restore([this] {
    UpdateButtons();
    menuPnl->Show();
  });
  EditImageList();
}

void TSSMenuForm::SettingsBtnClick() {
  WithMenuHidden([] { EditSettings(); });
}

void TSSMenuForm::ViewBtnClick() {
  WithMenuHidden([] { PreviewSaver(); });
}

namespace {

// NAME.SCR of the open project.
std::string SaverFileName() {
  return BareFileName(ProjectFile) + ".SCR";
}

// A failure of the compile in its box. The wait window, which stays on top,
// goes first: it would cover the box's OK button.
void ShowCompileError(const std::string& message) {
  if (SMWaitF::WaitForm != nullptr) {
    SMWaitF::WaitForm->Hide();
  }
  ShowErrorBox(message);
}

}  // namespace

bool CompileSaver() {
  // The current directory, not ProjectDir: it follows the folder when it is
  // renamed while the project is open.
  const CompileInput project{IncludeTrailingPathDelimiter(GetCurrentDir()), ProjectFile, ProjectRec,
                             ProgramDir + "LUMORA.BIN"};
  try {
    ProjectRec = CompileProject(project).Settings;
    return true;
  } catch (const ECompileError& error) {
    ShowCompileError(error.what());
    return false;
  }
}

std::string CompiledMessage(bool inUse) {
  const std::string saver = SaverFileName();
  // The folder as it is now: it may have been renamed since it was opened.
  const std::string folder = IncludeTrailingPathDelimiter(GetCurrentDir());
  return "The ScreenSaver " + saver + " has been created.\n\nIt lies in " + folder +
         "\nStart it with:  ./" + saver + " /S\n" +
         (inUse ? "It is this desktop's screen saver; Stop using undoes that.\n"
                : "Use as Screen Saver makes it this desktop's screen saver: it then\n"
                  "starts by itself when the computer is idle (or through XScreenSaver,\n"
                  "where that runs).\n") +
         "Help shows more.";
}

void TSSMenuForm::CompileBtnClick() {
  WaitElapsed = false;
  Timer2->SetEnabled(true);
  TWaitForm* const wait = SMWaitF::WaitForm;
  if (wait != nullptr) {
    wait->Show();
  }
  // Closed however the compile ends.
  const ScopeExit closeWait([wait] {
    if (wait != nullptr) {
      wait->Hide();
    }
  });
  if (!CompileSaver()) {
    return;
  }
  // The wait window stays up a second at least, however fast the compile was.
  while (!WaitElapsed) {
    Application->HandleMessage();
  }
  if (wait != nullptr) {
    wait->Hide();  // it stays on top, and would cover the box
  }
  const std::string saver = IncludeTrailingPathDelimiter(GetCurrentDir()) + SaverFileName();
  const bool inUse = SaverInUse(saver);
  if (MessageDlg(CompiledMessage(inUse), TMsgDlgType::mtInformation, mbOK | mbHelp | mbAction, 310,
                 SaverUseCaption(inUse)) == mrAction) {
    ChangeSaverUse(saver);
  }
}

void TSSMenuForm::HelpBtnClick() {
  Application->HelpContext(1);
  HelpBtn->SetFocus();
}

void TSSMenuForm::AboutBtnClick() {
  WithMenuHidden([] { ShowAboutDialog(); });
  AboutBtn->SetFocus();
}

void TSSMenuForm::QuitBtnClick() {
  Close();
}

void TSSMenuForm::Timer2Timer() {
  Timer2->SetEnabled(false);
  WaitElapsed = true;
}
