/*
 * Drives the builder's main window, its dialogs and its project files with clicks and key events,
 * then checks captions, focus, globals and bytes on disk. In the fixture's tests a message box is
 * by default answered by a handler that records its text, and a modal form by a handler installed
 * before the click that opens it, so opening, answering and closing run inside that one click. The
 * project name, record and folder, the Application handlers and the current directory belong to
 * the whole process; SetUp clears the name and record, and TearDown puts the handlers back. Later
 * tests put the modal windows on screen through keys::WithModalOnScreen and send them keys. The
 * last group of helpers walks the controls of a given form by Tab, arrows and access keys.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QKeyEvent>
#include <filesystem>
#include <fstream>

#include "base/Classes.h"
#include "base/SysUtils.h"
#include "builder/Abtdispf.h"
#include "builder/ProjectFile.h"
#include "builder/SMAddF.h"
#include "builder/SMImageF.h"
#include "builder/SMSetF.h"
#include "builder/SMUtils.h"
#include "builder/SMaboutf.h"
#include "builder/SMfindf.h"
#include "builder/SMstartf.h"
#include "builder/SSMenuF.h"
#include "qt/FileCtrl.h"
#include "tests/ProjectFolder.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so that a byte comparison sees exactly what is on disk. A file that cannot be
// opened gives an empty string, not an exception, so a missing file shows up as a failed
// comparison.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The main window, shown, with boxes and modal forms answered by the test.
class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These globals outlive a test. They are cleared before the form is created, so that the form
    // starts with no project even when an earlier test left one open.
    ProjectFile.clear();
    ProjectRec = formats::SaverSettings{};
    savedBoxes_ = Application->MessageBoxHandler;
    savedForms_ = Application->ModalFormHandler;
    // The handler captures the fixture, so it must not stay installed after the test; TearDown
    // puts the saved one back. Answering mrOk at once keeps a box from waiting for a person.
    Application->MessageBoxHandler = [this](const TMessageBoxRequest& box) {
      boxes_.push_back(box.Text);
      return mrOk;
    };
    // Help requests are recorded as context numbers, and tests compare the list. A test that wants
    // the real help window has to set this handler to nullptr.
    Application->HelpHandler = [this](int context) { help_.push_back(context); };
    Application->CreateForm(form_);
    form_->Show();
    // Lets pending events run, so that the form has been shown and has its focus before a test
    // looks at either.
    Application->ProcessMessages();
  }
  // The form goes first and the queue is run while the fixture's handlers are still in place; only
  // then are the handlers restored. The hint callback is cleared as well, so that it cannot reach
  // a form that is gone.
  void TearDown() override {
    form_->Release();
    Application->ProcessMessages();
    Application->MessageBoxHandler = savedBoxes_;
    Application->ModalFormHandler = savedForms_;
    Application->HelpHandler = nullptr;
    Application->OnHint = nullptr;
  }

  // Answers the location dialog: folder and name typed, then OK (or Cancel).
  void Select(const std::string& folder, const std::string& name, bool ok = true) {
    // Captures the arguments by value, because the handler stays installed after Select returns
    // and would otherwise refer to dead strings. The cast to a reference throws if some other form
    // is opened, so a wrong dialog cannot pass unnoticed. The menu's visibility is noted here
    // because it can only be seen while the dialog is open.
    Application->ModalFormHandler = [=, this](TForm& form) {
      auto& dialog = dynamic_cast<TMakeDirForm&>(form);
      menuHiddenDuringDialog_ = !form_->menuPnl->Visible();
      dialog.Edit1->SetText(folder);
      dialog.Edit2->SetText(name);
      (ok ? dialog.BitBtn1 : dialog.BitBtn2)->Click();
    };
    // The dialog is opened, answered and closed inside this click, so callers can check the result
    // on the next line.
    form_->SelectBtn->Click();
  }
  // Asks whether the control has the keyboard focus.
  bool Has(TWinControl* control) { return control->Focused(); }

  TSSMenuForm* form_ = nullptr;
  // Must be declared before dir_, which is bound to a path inside it: members are initialised in
  // the order of their declaration.
  testing_files::ScratchFolder folder_{"builder"};
  const fs::path& dir_ = folder_.Path();
  // Texts of the message boxes in the order shown. The list grows through the whole test, so loops
  // over cases clear it before each one.
  std::vector<std::string> boxes_;
  std::vector<int> help_;
  bool menuHiddenDuringDialog_ = false;
  std::function<TModalResult(const TMessageBoxRequest&)> savedBoxes_;
  std::function<void(TForm&)> savedForms_;
};

}  // namespace

TEST_F(BuilderTest, StartsWithNoProject) {
  EXPECT_EQ(form_->Caption(), "Lumora Ver 1.1");
  EXPECT_EQ(form_->Label1->Caption(), "None Selected");
  EXPECT_TRUE(form_->SelectBtn->Enabled());
  EXPECT_FALSE(form_->ImageBtn->Enabled());
  EXPECT_FALSE(form_->SettingsBtn->Enabled());
  EXPECT_FALSE(form_->ViewBtn->Enabled());
  EXPECT_FALSE(form_->CompileBtn->Enabled());
  EXPECT_TRUE(form_->AboutBtn->Enabled() && form_->HelpBtn->Enabled() && form_->QuitBtn->Enabled());
  EXPECT_TRUE(Has(form_->SelectBtn));
  // With no project open, the project folder is the process's current directory, written with a
  // closing slash as the code that appends file names to it expects.
  EXPECT_EQ(ProjectDir, fs::current_path().string() + "/");  // where it was started
  EXPECT_EQ(Application->HelpFile, ProgramDir + "LUMORA.HLP");
  EXPECT_EQ(ProgramDir.back(), '/');
}

TEST_F(BuilderTest, MenuPanelIsCentredOnTheBackdrop) {
  form_->SetBounds(0, 0, 1000, 700);
  // Called directly so that the layout is worked out again for the new size. The divisions are
  // whole-number ones: Left is 500 - 171 = 329, and with a backdrop height of 682, Top is 341 -
  // 168 = 173.
  form_->FormActivate();
  EXPECT_EQ(form_->vekTile1->Height(), 700 - 18);
  EXPECT_EQ(form_->menuPnl->Left(), 1000 / 2 - 343 / 2);
  EXPECT_EQ(form_->menuPnl->Top(), (700 - 18) / 2 - 336 / 2);
}

// The dialog gets a folder that does not exist yet and a name in small letters. The folder is
// made, the name becomes capitals with .SSJ added, and the current directory moves to the new
// folder.
TEST_F(BuilderTest, NewProjectIsCreatedWithTheDefaults) {
  Select((dir_ / "SAVERS").string(), "mysaver");
  EXPECT_TRUE(menuHiddenDuringDialog_);
  EXPECT_TRUE(form_->menuPnl->Visible());
  const fs::path file = dir_ / "SAVERS" / "MYSAVER.SSJ";
  ASSERT_TRUE(fs::exists(file));
  // The lengths 9 and 12 are given because the literals contain zero bytes, and a string built
  // from the bare literal would stop at the first one. The 21 bytes are then padded with zeros to
  // the 235 of a project file. This pins the file layout byte for byte.
  std::string expected = std::string("\x00\x00\x80\x00\x00\xDE\x03\x00\x00", 9) +
                         std::string("\x05\x00\x00\x00\x03\x00\x00\x00\x02\x00\x00\x00", 12);
  expected.resize(235, '\0');
  EXPECT_EQ(Bytes(file), expected);
  EXPECT_EQ(form_->Label1->Caption(), "MYSAVER");
  EXPECT_EQ(ProjectFile, "MYSAVER.SSJ");
  EXPECT_EQ(ProjectDir, (dir_ / "SAVERS").string() + "/");
  EXPECT_EQ(fs::current_path(), dir_ / "SAVERS");
  EXPECT_TRUE(form_->ImageBtn->Enabled());
  EXPECT_TRUE(form_->SettingsBtn->Enabled());
  EXPECT_FALSE(form_->ViewBtn->Enabled());
  EXPECT_FALSE(form_->CompileBtn->Enabled());
  EXPECT_TRUE(Has(form_->ImageBtn));
}

// View and Compile depend on the picture count, and UpdateButtons has to be called after the
// record is changed by hand, since nothing else tells the form.
TEST_F(BuilderTest, PicturesEnableViewAndCompile) {
  Select(dir_.string(), "A");
  ProjectRec.PictureCount = 1;
  form_->UpdateButtons();
  EXPECT_TRUE(form_->ViewBtn->Enabled() && form_->CompileBtn->Enabled());
  // A negative count is treated like zero: the buttons follow "more than none", not "different
  // from zero".
  ProjectRec.PictureCount = -1;
  form_->UpdateButtons();
  EXPECT_FALSE(form_->ViewBtn->Enabled() || form_->CompileBtn->Enabled());
}

// Browsing in the dialog changes the process's current directory before anything is accepted.
// Cancel therefore has to bring the directory back as well as leave the project alone, or later
// relative paths would land in the browsed folder.
TEST_F(BuilderTest, CancelChangesNothing) {
  Select(dir_.string(), "FIRST");
  const std::string before = fs::current_path().string();
  fs::create_directories(dir_ / "ELSEWHERE");
  // Select only types into the boxes, so this test installs its own handler to browse. Capturing
  // locals by reference is fine here because the click that uses them returns within the test.
  Application->ModalFormHandler = [&](TForm& form) {
    auto& dialog = dynamic_cast<TMakeDirForm&>(form);
    dialog.DirectoryListBox1->SetDirectory(
        (dir_ / "ELSEWHERE").string());  // browsing moves the cwd
    dialog.BitBtn2->Click();
  };
  form_->SelectBtn->Click();
  EXPECT_EQ(form_->Label1->Caption(), "FIRST");
  EXPECT_EQ(ProjectFile, "FIRST.SSJ");
  EXPECT_EQ(fs::current_path().string(), before);
  EXPECT_TRUE(form_->ImageBtn->Enabled());
  EXPECT_TRUE(Has(form_->SelectBtn));
  EXPECT_TRUE(form_->menuPnl->Visible());
}

TEST_F(BuilderTest, CancelAfterTheProjectFolderVanishedLeavesTheMenuUsable) {
  Select((dir_ / "GONE").string(), "LOST");
  // Steps out of the folder before it is deleted, so that the process keeps a valid current
  // directory and the failure comes from the dialog's attempt to go back to GONE.
  fs::current_path(dir_);
  fs::remove_all(dir_ / "GONE");
  Select(dir_.string(), "OTHER", /*ok=*/false);
  // One box in the whole test: opening LOST was silent, and the failed return to its folder is
  // reported once. The checks after it make sure that the failure did not leave the menu hidden,
  // as it is while the dialog is open.
  EXPECT_EQ(boxes_, std::vector<std::string>{"File not found: the folder " +
                                             (dir_ / "GONE").string() + "/ cannot be opened"});
  EXPECT_TRUE(form_->menuPnl->Visible());
  EXPECT_TRUE(form_->QuitBtn->Visible());
  EXPECT_EQ(form_->Label1->Caption(), "LOST");
  EXPECT_TRUE(form_->ImageBtn->Enabled());
  EXPECT_TRUE(Has(form_->SelectBtn));
}

// On a file system that tells capitals from small letters, SAVERS and Savers would be two folders.
// The typed path must be matched to the existing spelling, and that spelling is what ProjectDir
// keeps.
TEST_F(BuilderTest, FolderTypedInAnotherCaseIsTheExistingOne) {
  fs::create_directories(dir_ / "Savers");
  Select((dir_ / "SAVERS").string(), "CASE");
  EXPECT_EQ(ProjectDir, (dir_ / "Savers").string() + "/");
  EXPECT_TRUE(fs::exists(dir_ / "Savers" / "CASE.SSJ"));
  EXPECT_FALSE(fs::exists(dir_ / "SAVERS"));
}

TEST(ProjectFolder, AFolderWhereTheSystemTakesNoneSaysWhy) {
  // /proc is there but makes no folders: the reason must not be left empty.
  std::string message;
  try {
    // Called without the dialog, so the exception itself is seen. If nothing is thrown, message
    // stays empty and the first check fails.
    MakeProjectFolder("/proc/LUMORA_TEST");
  } catch (const EProjectFolderError& error) {
    message = error.what();
  }
  // An rfind that may only match at position 0 is a test for "starts with". The two checks after
  // it make sure that some text stands between the colon and the final full stop.
  EXPECT_EQ(message.rfind("Unable to create the directory /proc/LUMORA_TEST: ", 0), 0u) << message;
  EXPECT_EQ(message.find(": ."), std::string::npos) << message;
  EXPECT_GT(message.size(),
            std::string("Unable to create the directory /proc/LUMORA_TEST: .").size());
}

// Three ways for a folder to be refused: its parent is missing, a file has the name, or the parent
// may not be written in. In each case the dialog has to stay open with the typed text kept and the
// focus on the folder box, and project KEEP has to remain open.
TEST_F(BuilderTest, FolderThatCannotBeMadeIsNamedWithTheReasonAndTheDialogStays) {
  Select(dir_.string(), "KEEP");
  std::ofstream(dir_ / "FILE") << "x";
  fs::create_directories(dir_ / "RO");
  fs::permissions(dir_ / "RO", fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  const std::string d = dir_.string();
  const struct {
    std::string typed;
    std::string message;
  } cases[] = {
      {d + "/NO/SUCH/PLACE", "Unable to create the directory " + d + "/NO/SUCH/PLACE: the folder " +
                                 d +
                                 "/NO/SUCH does not exist, and only the last folder of a path "
                                 "is made."},
      {d + "/FILE/",
       "Unable to create the directory " + d + "/FILE: a file of that name is there."},
      {d + "/RO/NEW", "Unable to create the directory " + d +
                          "/RO/NEW: you may not write in the folder " + d + "/RO."},
  };
  for (const auto& c : cases) {
    boxes_.clear();
    bool stayed = false;
    std::string typedAfter;
    bool focusOnFolder = false;
    Application->ModalFormHandler = [&](TForm& form) {
      auto& dialog = dynamic_cast<TMakeDirForm&>(form);
      dialog.Edit1->SetText(c.typed);
      dialog.Edit2->SetText("OTHER");
      {
        // Permission bits do not hold back root, so the RO case needs the click to run without
        // root's rights. The inner block ends the guard straight after the click, before the rest
        // of the dialog is handled.
        const testing_files::AsOrdinaryUser user;
        dialog.BitBtn1->Click();
      }
      // Read before Cancel is clicked, since Cancel sets a result of its own and would hide
      // whether OK had closed the dialog.
      stayed = dialog.ModalResult() == mrNone;
      typedAfter = dialog.Edit1->Text();
      focusOnFolder = dialog.Edit1->Focused();
      dialog.BitBtn2->Click();
    };
    form_->SelectBtn->Click();
    EXPECT_EQ(boxes_, std::vector<std::string>{c.message}) << c.typed;
    EXPECT_TRUE(stayed) << c.typed;
    EXPECT_EQ(typedAfter, c.typed);
    EXPECT_TRUE(focusOnFolder) << c.typed;
    EXPECT_FALSE(fs::exists(dir_ / "RO" / "NEW"));
    EXPECT_EQ(form_->Label1->Caption(), "KEEP");
    EXPECT_EQ(ProjectDir, dir_.string() + "/");
    EXPECT_EQ(fs::current_path(), dir_);
    EXPECT_TRUE(Has(form_->SelectBtn));
  }
}

// Depends on the scratch folder being the current directory when the test begins. The relative
// "SUB" must be turned into a full path in ProjectDir, because opening the project moves the
// current directory and would change what a relative path means.
TEST_F(BuilderTest, RelativeFolderIsMadeInTheCurrentOne) {
  Select("SUB", "REL");
  EXPECT_EQ(ProjectDir, (dir_ / "SUB").string() + "/");
  EXPECT_TRUE(fs::exists(dir_ / "SUB" / "REL.SSJ"));
}

// Goes through names that are refused and ends with one that is accepted. Forbidden characters are
// listed in the order they occur and once each: A"B?C? names the quote and one question mark, and
// <A|B> names "<", "|" and ">".
TEST_F(BuilderTest, NameChecksKeepTheDialogOpen) {
  const struct {
    std::string name;
    std::vector<std::string> messages;
  } cases[] = {
      {"", {"A filename must be entered."}},
      {"MY SAVER", {"A correct filename must be entered. The name may not contain a blank."}},
      {"A*B", {"A correct filename must be entered. The name may not contain \"*\"."}},
      {"SUB\\X", {"A correct filename must be entered. The name may not contain \"\\\"."}},
      {"SUB/X", {"A correct filename must be entered. The name may not contain \"/\"."}},
      {"A\"B?C?",
       {"A correct filename must be entered. The name may not contain a double "
        "quote (\") or \"?\"."}},
      {"<A|B>",
       {"A correct filename must be entered. The name may not contain \"<\", \"|\" "
        "or \">\"."}},
      {".",
       {"A correct filename must be entered. The names \".\" and \"..\" stand for "
        "folders."}},
      {"..",
       {"A correct filename must be entered. The names \".\" and \"..\" stand for "
        "folders."}},
      {".HIDDEN",
       {"A correct filename must be entered. The name may not begin with \".\": "
        "such a file is hidden in the file lists."}},
      {"OK.NAME", {}},
  };
  for (const auto& c : cases) {
    boxes_.clear();
    TModalResult after = mrNone;
    bool focusOnName = false;
    Application->ModalFormHandler = [&](TForm& form) {
      auto& dialog = dynamic_cast<TMakeDirForm&>(form);
      dialog.Edit1->SetText(dir_.string());
      dialog.Edit2->SetText(c.name);
      dialog.BitBtn1->Click();
      after = dialog.ModalResult();
      focusOnName = dialog.Edit2->Focused();
      // A refused name leaves the dialog open, so Cancel closes it. After an accepted name the
      // result is already mrOk, and a click on Cancel would replace it.
      if (after == mrNone)
        dialog.BitBtn2->Click();
    };
    form_->SelectBtn->Click();
    EXPECT_EQ(boxes_, c.messages) << c.name;
    EXPECT_EQ(after, c.messages.empty() ? mrOk : mrNone) << c.name;
    if (!c.messages.empty()) {
      EXPECT_TRUE(focusOnName) << c.name;
    }
  }
  // The last case is the accepted one: OK.NAME loses .NAME and gets .SSJ. The refused names before
  // it left nothing that could stand here instead.
  EXPECT_EQ(ProjectFile, "OK.SSJ");
}

TEST_F(BuilderTest, NamesAreUpperCaseAndLoseTheirLastExtension) {
  const struct {
    const char* typed;
    const char* file;
    const char* label;
  } cases[] = {
      {"mysaver.txt", "MYSAVER.SSJ", "MYSAVER"},
      {"MY.SAVER.X", "MY.SAVER.SSJ", "MY.SAVER"},
      {"plain", "PLAIN.SSJ", "PLAIN"},
  };
  for (const auto& c : cases) {
    Application->ModalFormHandler = [&](TForm& form) {
      auto& dialog = dynamic_cast<TMakeDirForm&>(form);
      dialog.Edit1->SetText(dir_.string());
      dialog.Edit2->SetText(c.typed);  // the box turns letters into capitals
      dialog.BitBtn1->Click();
    };
    form_->SelectBtn->Click();
    EXPECT_EQ(ProjectFile, c.file);
    EXPECT_EQ(form_->Label1->Caption(), c.label);
    EXPECT_TRUE(fs::exists(dir_ / c.file)) << c.file;
  }
}

// Opening must not write. The bytes alone could not show this, since writing back the same content
// would leave them equal, so the modification time is compared too.
TEST_F(BuilderTest, ExistingProjectChosenFromTheListIsNotWritten) {
  formats::SaverSettings settings = formats::NewProjectSettings();
  settings.BackColor = 0x123456;
  settings.PictureCount = 2;
  const auto record = formats::EncodeSettings(settings);
  // The encoded record is a block of raw bytes, so it is copied with its length rather than as
  // text ended by a zero.
  std::string longer(reinterpret_cast<const char*>(record.data()), record.size());
  longer += std::string(65, 'X');  // a longer file loads from its first 235 bytes
  std::ofstream(dir_ / "OLD.SSJ", std::ios::binary) << longer;
  const auto written = fs::last_write_time(dir_ / "OLD.SSJ");

  Application->ModalFormHandler = [&](TForm& form) {
    auto& dialog = dynamic_cast<TMakeDirForm&>(form);
    // The three parts of the dialog are linked: choosing a folder fills the folder box and the
    // file list, and selecting a file fills the name box. OK then works from the boxes, as if the
    // text had been typed.
    dialog.DirectoryListBox1->SetDirectory(dir_.string());
    EXPECT_EQ(dialog.Edit1->Text(), dir_.string());
    EXPECT_EQ(dialog.FileListBox1->Items(), std::vector<std::string>{"OLD.SSJ"});
    dialog.FileListBox1->SelectItem(0);
    EXPECT_EQ(dialog.Edit2->Text(), "OLD.SSJ");
    dialog.BitBtn1->Click();
  };
  form_->SelectBtn->Click();
  EXPECT_EQ(ProjectRec, settings);
  EXPECT_EQ(form_->Label1->Caption(), "OLD");
  EXPECT_TRUE(form_->CompileBtn->Enabled());
  EXPECT_EQ(Bytes(dir_ / "OLD.SSJ"), longer);
  EXPECT_EQ(fs::last_write_time(dir_ / "OLD.SSJ"), written);
  // An explicit save writes the record alone, so the file shrinks from 300 bytes to 235 and the
  // extra X bytes are gone.
  SaveProject();
  EXPECT_EQ(fs::file_size(dir_ / "OLD.SSJ"), 235u);
}

// Opening can fail after the folder has been accepted. The name, folder, current directory and
// record must then all be those of the earlier project; if only some went back, the next save
// would write one project's settings into another's file.
TEST_F(BuilderTest, AProjectThatFailsToOpenLeavesThePreviousOneOpenUnderItsOwnName) {
  Select(dir_.string(), "FIRST");
  ProjectRec.BackColor = 0x0000FF;
  SaveProject();
  // A copy of the edited record, to show below that a failed open neither loads part of the bad
  // file nor resets the settings to defaults.
  const formats::SaverSettings first = ProjectRec;
  const fs::path bad = dir_ / "BAD";
  const fs::path outside = dir_ / "OUTSIDE";
  fs::create_directories(bad);
  fs::create_directories(outside);
  std::ofstream(bad / "EMPTY.SSJ");
  // One byte short of the required 235, the closest a damaged file can come to the limit.
  std::ofstream(bad / "SHORT.SSJ", std::ios::binary) << std::string(234, '\x01');
  // A plain open of a pipe for reading waits until something writes to it. The kind of file
  // therefore has to be found out first, or this case would hang instead of failing.
  mkfifo((bad / "PIPE.SSJ").c_str(), 0644);
  // Long enough to be loaded as a project, so the link to it can only be refused for leading
  // outside the folder, not for its size.
  std::ofstream(outside / "OTHER.SSJ", std::ios::binary) << std::string(300, '\x02');
  fs::create_symlink(outside / "OTHER.SSJ", bad / "LINK.SSJ");
  const std::string at = bad.string() + "/";
  const struct {
    const char* name;
    std::string box;
  } cases[] = {
      {"EMPTY", "The project file " + at +
                    "EMPTY.SSJ is damaged: it has 0 bytes, where a project file "
                    "has 235."},
      {"SHORT", "The project file " + at +
                    "SHORT.SSJ is damaged: it has 234 bytes, where a project "
                    "file has 235."},
      {"PIPE", "The project file " + at + "PIPE.SSJ is a pipe, not a project file."},
      {"LINK", "The project file " + at + "LINK.SSJ leads to " + (outside / "OTHER.SSJ").string() +
                   ", outside the project folder; it is not opened, so that nothing outside the "
                   "folder is changed."},
  };
  // Taken once the bad files are all in place, and compared after the final save to show that
  // neither the failed opens nor the save touched the folder.
  const auto badBefore = testing_files::Listing(bad);
  for (const auto& c : cases) {
    boxes_.clear();
    Select(bad.string(), c.name);
    EXPECT_EQ(boxes_, std::vector<std::string>{c.box}) << c.name;
    EXPECT_EQ(form_->Label1->Caption(), "FIRST") << c.name;
    EXPECT_EQ(ProjectFile, "FIRST.SSJ") << c.name;
    EXPECT_EQ(ProjectDir, dir_.string() + "/") << c.name;
    EXPECT_EQ(fs::current_path(), dir_) << c.name;
    EXPECT_EQ(ProjectRec, first) << c.name;
    EXPECT_TRUE(form_->menuPnl->Visible() && form_->ImageBtn->Enabled()) << c.name;
    EXPECT_TRUE(Has(form_->SelectBtn)) << c.name;
  }
  // A save now is the first project's, into its own file.
  SaveProject();
  EXPECT_EQ(testing_files::Listing(bad), badBefore);
  EXPECT_EQ(fs::file_size(bad / "SHORT.SSJ"), 234u);
  EXPECT_EQ(fs::file_size(outside / "OTHER.SSJ"), 300u);
}

// Without an earlier project to go back to, a failed open must return the form to its starting
// state, with an empty name and the editing buttons disabled.
TEST_F(BuilderTest, AProjectThatFailsToOpenFirstLeavesNoneOpen) {
  std::ofstream(dir_ / "EMPTY.SSJ");
  Select(dir_.string(), "EMPTY");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(form_->Label1->Caption(), "None Selected");
  EXPECT_TRUE(ProjectFile.empty());
  EXPECT_FALSE(form_->ImageBtn->Enabled() || form_->SettingsBtn->Enabled());
}

// A project file can hold numbers that the settings dialog would not let a person enter. Loading
// corrects them one by one: 1000 RandomSeconds comes down to 60, -5 RandomTimes comes up to 1, 0
// FloatSeconds becomes 2 and 0 FloatSpeed becomes 899. A field such as BackColor passes through
// unchanged.
TEST_F(BuilderTest, ValuesOutsideTheSettingsDialogsRangesArePulledIntoThem) {
  formats::SaverSettings odd = formats::NewProjectSettings();
  odd.FloatSpeed = 0;
  odd.FloatSeconds = 0;  // would change pictures at every step
  odd.RandomSeconds = 1000;
  odd.RandomTimes = -5;
  const auto record = formats::EncodeSettings(odd);
  std::ofstream(dir_ / "ODD.SSJ", std::ios::binary)
      .write(reinterpret_cast<const char*>(record.data()), record.size());
  Select(dir_.string(), "ODD");
  EXPECT_EQ(ProjectRec.FloatSpeed, 899);
  EXPECT_EQ(ProjectRec.FloatSeconds, 2);
  EXPECT_EQ(ProjectRec.RandomSeconds, 60);
  EXPECT_EQ(ProjectRec.RandomTimes, 1);
  EXPECT_EQ(ProjectRec.BackColor, odd.BackColor);
}

// A save that breaks off must not damage the file already there, which is the only good copy. The
// folder listing is compared as well, so that a half-written helper file would be noticed.
TEST_F(BuilderTest, FailedSaveLeavesTheOldFileWholeAndNothingBeside) {
  Select(dir_.string(), "SAFE");
  const std::string before = Bytes(dir_ / "SAFE.SSJ");
  const auto listing = testing_files::Listing(dir_);
  ProjectRec.BackColor = 0x00FF00;
  try {
    // The limit of 100 bytes is below the 235 of a record, so writing fails partway. The limit
    // lives inside the try block and is gone when the catch block runs, which lets the second save
    // below succeed.
    const testing_files::FileSizeLimit full(100, false);
    SaveProject();
    ADD_FAILURE() << "the save went through a full disk";
  } catch (const EInOutError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Disk full: the project file " + dir_.string() + "/SAFE.SSJ cannot be saved");
  }
  EXPECT_EQ(Bytes(dir_ / "SAFE.SSJ"), before);
  EXPECT_EQ(testing_files::Listing(dir_), listing);
  EXPECT_EQ(ProjectRec.BackColor, 0x00FF00);  // the change stays in memory
  // The same change is saved again without being re-entered. This shows that a failed save loses
  // nothing and can be repeated once there is room.
  SaveProject();
  EXPECT_NE(Bytes(dir_ / "SAFE.SSJ"), before);
  EXPECT_EQ(testing_files::Listing(dir_), listing);
}

// A save keeps the file's own permissions: a file readable by its owner alone must not come out
// open to others because it was written anew.
TEST_F(BuilderTest, ReadOnlyProjectFileIsRefusedAndKeptAndModesSurviveASave) {
  Select(dir_.string(), "MODES");
  const fs::path file = dir_ / "MODES.SSJ";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  ProjectRec.BackColor = 0x0000FF;
  SaveProject();
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  const std::string before = Bytes(file);
  // Where the folder is writable, a read-only file can still be replaced by renaming another over
  // it. The refusal therefore has to come from looking at the file's own mode, and the file must
  // keep both its bytes and its mode.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  ProjectRec.BackColor = 0x00FF00;
  try {
    SaveProject();
    ADD_FAILURE() << "a read-only project file was replaced";
  } catch (const EInOutError& error) {
    EXPECT_EQ(std::string(error.what()), "File access denied: the project file " + dir_.string() +
                                             "/MODES.SSJ cannot be saved (it is read-only)");
  }
  EXPECT_EQ(Bytes(file), before);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::group_read);
  // The refused save must not leave its new file lying beside the old one.
  EXPECT_FALSE(fs::exists(dir_ / "MODES.SSJ.new"));
}

// The expected texts are of three kinds: the help line, a single blank that is ImageBtn's own
// hint, and the empty string where there is no hint. The blank and the empty string differ, so a
// control without a hint clears the strip.
TEST_F(BuilderTest, HintsGoToTheStatusStrip) {
  const struct {
    QWidget* over;
    const char* hint;
  } cases[] = {
      {form_->SelectBtn, " Press F1 for Help"},
      {form_->ImageBtn, " "},
      {form_->SettingsBtn, " Press F1 for Help"},
      {form_->ViewBtn, " Press F1 for Help"},
      {form_->CompileBtn, " Press F1 for Help"},
      {form_->QuitBtn, " Press F1 for Help"},
      {form_->AboutBtn, " Press F1 for Help"},
      {form_->TitlePnl, " Press F1 for Help"},
      {form_->vekTile1, ""},
      {form_->StatusPnl, ""},
      {form_->Label1, ""},
  };
  for (const auto& c : cases) {
    // The pointer over the control's own widget or the Qt widget inside it.
    QWidget* target = c.over->findChild<QWidget*>() ? c.over->findChild<QWidget*>() : c.over;
    // The pointer's place is passed in directly, so no mouse movement is needed here. A widget
    // inside the control must lead to the same hint as the control.
    Application->HintAt(target);
    EXPECT_EQ(form_->StatusPnl->Caption(), c.hint) << c.over->metaObject()->className();
  }
  // The hint belongs in the strip alone; a Qt tool tip would show it a second time beside the
  // pointer.
  EXPECT_TRUE(form_->SelectBtn->toolTip().isEmpty());
}

TEST_F(BuilderTest, HelpByButtonAndByF1) {
  form_->HelpBtn->Click();
  EXPECT_EQ(help_, std::vector<int>{1});
  EXPECT_TRUE(Has(form_->HelpBtn));
  const struct {
    TWinControl* focused;
    int context;
  } cases[] = {{form_->SelectBtn, 70}, {form_->SettingsBtn, 200}, {form_->QuitBtn, 1}};
  for (const auto& c : cases) {
    help_.clear();
    // With no project open the settings button is disabled, and a disabled widget cannot take the
    // focus that decides the help context.
    c.focused->SetEnabled(true);
    c.focused->SetFocus();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // Delivered at once to whatever widget has the focus, so the context is already recorded on
    // the next line.
    QCoreApplication::sendEvent(QApplication::focusWidget(), &f1);
    EXPECT_EQ(help_, std::vector<int>{c.context});
  }
}

// The second window is opened from inside the first, so this handler is entered again while it is
// still running for the dialog. The order in seen proves the nesting.
TEST_F(BuilderTest, AboutDialogAndBox) {
  std::vector<std::string> seen;
  Application->ModalFormHandler = [&](TForm& form) {
    if (auto* dialog = dynamic_cast<TBookaboutform*>(&form)) {
      seen.push_back("dialog");
      EXPECT_FALSE(form_->menuPnl->Visible());
      // Opens the about box and does not return until the nested call of this handler has closed
      // it; the next click then closes the dialog.
      dialog->Button1->Click();
      dialog->BitBtn1->Click();
    } else if (auto* box = dynamic_cast<TAboutBox*>(&form)) {
      seen.push_back("box");
      EXPECT_EQ(box->ProductName->Caption(), "   Lumora Ver 1.1");
      EXPECT_EQ(box->Version->Caption(), " for Linux");
      EXPECT_NE(box->Comms->Caption().find("BMP or JPG"), std::string::npos);
      box->BitBtn1->Click();
    }
  };
  form_->AboutBtn->Click();
  EXPECT_EQ(seen, (std::vector<std::string>{"dialog", "box"}));
  EXPECT_TRUE(form_->menuPnl->Visible());
  EXPECT_TRUE(Has(form_->AboutBtn));
}

// The caption property alone would still be right if something covered it, so the panel is drawn
// into an image and its pixels are examined.
TEST_F(BuilderTest, TitlePanelShowsItsCaption) {
  // The frame laid over the panel once hid the caption: dark text must show inside it.
  const QImage title = form_->TitlePnl->grab().toImage();
  int dark = 0;
  // The outer 3 pixels are left out on each side, so that dark lines of the frame are not counted
  // as text. A pixel counts as dark below grey level 96 of 255, and more than 200 of them are
  // needed.
  for (int y = 3; y < title.height() - 3; ++y) {
    for (int x = 3; x < title.width() - 3; ++x) {
      dark += qGray(title.pixel(x, y)) < 96 ? 1 : 0;
    }
  }
  EXPECT_GT(dark, 200);
  EXPECT_EQ(form_->TitlePnl->Caption(), "Lumora Ver 1.1");
}

// A name that fits is shown whole. A longer one is cut in the middle, so both its beginning and
// its end can still be read.
TEST_F(BuilderTest, ProjectNamesShowWholeInTheStatusStripOrShortenedInTheMiddle) {
  form_->SetBounds(0, 0, 1024, 700);
  const struct {
    std::string name;
    bool whole;
  } cases[] = {{"SUMMER_HOLIDAY_IN_THE_MOUNTAINS_2026", true},
               {std::string(150, 'W') + "Z", false}};
  for (const auto& c : cases) {
    Select(dir_.string(), c.name);
    const std::string shown = form_->Label1->Caption();
    if (c.whole) {
      EXPECT_EQ(shown, c.name);
    } else {
      EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
      EXPECT_EQ(shown.back(), 'Z');
    }
    // Label within panel and panel within strip are checked separately, since either could
    // overflow on its own. The panel may grow with the name but does not go below 305.
    const int labelRight = form_->Label1->Left() + form_->Label1->Width();
    EXPECT_LE(labelRight, form_->Panel1->Width()) << c.name;
    EXPECT_LE(form_->Panel1->Left() + form_->Panel1->Width(), form_->StatusPnl->Width());
    EXPECT_GE(form_->Panel1->Width(), 305);
  }
}

TEST(AboutBox, LabelsStayInsideTheFrame) {
  TAboutBox box;
  box.ProductName->SetCaption("   Lumora Ver 1.1");
  box.Version->SetCaption(" for Linux");
  box.Copyright->SetCaption("Screen savers from your own pictures, of any size");
  box.Comms->SetCaption("Lumora makes screen savers from your own BMP or JPG pictures.");
  // The layout follows the texts, so this has to come after the captions are set.
  box.FitToText();
  for (const TLabel* label : {box.ProductName, box.Version, box.Copyright, box.Comms}) {
    EXPECT_LE(label->Left() + label->Width() + 8, box.Panel1->Width()) << label->Caption();
  }
  // The box ends 8 pixels to the right of the panel, the same margin that the labels keep inside
  // it. The button is then centred on that final width.
  EXPECT_EQ(box.Panel1->Left() + box.Panel1->Width() + 8, box.Width());
  EXPECT_EQ(box.BitBtn1->Left() + box.BitBtn1->Width() / 2, box.Width() / 2);
}

// The entry at index 1 is left unset and comes out as an empty line between the two texts. A text
// that is set is followed by one blank.
TEST(AboutBox, CommentLinesAndParagraphs) {
  TAboutInfo info{};
  info.Comments[0].Set("One");
  info.Comments[2].Set("Three");
  EXPECT_EQ(AboutComments(info), "One \r\n\r\nThree \r\n\r\n");
  // A text longer than the field is cut without an error: 50 letters go in and 32 come back.
  info.Product.Set(std::string(50, 'P'));
  EXPECT_EQ(info.Product.Get().size(), 32u);  // the record's capacity
}

TEST(Backdrop, TileIs150By64WithItsCornerColour) {
  const TBitmap tile = BackdropTile();
  EXPECT_EQ(tile.Width(), 150);
  EXPECT_EQ(tile.Height(), 64);
  EXPECT_EQ(tile.TransparentColor(), RGB(239, 239, 239));
}

#include <QListWidget>
#include <QScrollBar>
#include <QTextBrowser>

#include "qt/Help.h"
#include "tests/Waiting.h"

TEST(HelpFile, HasATopicForEveryContext) {
  const std::string help = Bytes(fs::path(LUMORA_SOURCE_DIR) / "help" / "lumora-help.html");
  for (const int context : {1, 70, 100, 110, 120, 200, 250, 300, 310}) {
    // The closing quote is part of the search, so that context 1 is not found by accident inside
    // context-100 or context-120.
    EXPECT_NE(help.find("id=\"context-" + std::to_string(context) + "\""), std::string::npos)
        << context;
  }
  EXPECT_NE(help.find("xss-lock"), std::string::npos);
  EXPECT_NE(help.find("xautolock"), std::string::npos);
  EXPECT_NE(help.find("/S"), std::string::npos);
}

// Runs without the fixture, so it saves the message box handler and puts it back by hand. With the
// help handler unset, HelpContext goes the real way: first to a file that is not there, which must
// be named in a box, then to the real page.
TEST(HelpFile, OpensInTheHelpWindowOrSaysItIsMissing) {
  std::vector<std::string> boxes;
  const auto saved = Application->MessageBoxHandler;
  Application->MessageBoxHandler = [&](const TMessageBoxRequest& box) {
    boxes.push_back(box.Text);
    return mrOk;
  };
  Application->HelpHandler = nullptr;
  Application->HelpFile = "/no/such/LUMORA.HLP";
  Application->HelpContext(70);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("/no/such/LUMORA.HLP"), std::string::npos);

  Application->HelpFile = (fs::path(LUMORA_SOURCE_DIR) / "help" / "lumora-help.html").string();
  Application->HelpContext(310);
  THelpWindow* window = nullptr;
  // HelpContext hands back no window, so the one it opened is looked for among the visible
  // top-level widgets.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* help = dynamic_cast<THelpWindow*>(widget); help && help->isVisible()) {
      window = help;
    }
  }
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Lumora Help");
  EXPECT_TRUE(window->Text()->toPlainText().contains("xss-lock"));
  // Every topic in the contents, the one F1 asked for marked.
  ASSERT_EQ(window->Contents()->count(), 9);
  EXPECT_EQ(window->Contents()->item(0)->text(), "The main window");
  EXPECT_EQ(window->Contents()->currentRow(), 8);

  // At its least size the page reads without scrolling sideways, and that fits a 1024 x 768 screen.
  const QSize least = window->ReadableSize();
  EXPECT_LE(least.width(), 1024 - 2 * 8);
  EXPECT_LE(least.height(), 768 - 40);
  window->resize(least);
  // A window system may apply a new size later than the call, so the scroll bar is read only after
  // the size has arrived. A maximum of 0 means there is nothing to scroll sideways.
  keys::WaitFor([&] { return window->size() == least; });
  EXPECT_EQ(window->Text()->horizontalScrollBar()->maximum(), 0);
  window->close();
  Application->MessageBoxHandler = saved;
}

// ---- the builder's windows by keyboard, with real key events ----

#include <QTimer>

#include "tests/KeyDriver.h"

// The cases depend on their order. The third creates KEYS.SSJ, and the last counts on it standing
// between FIRST.SSJ and OLD.SSJ in the file list when it presses Down three times.
TEST_F(BuilderTest, LocationDialogByKeyboard) {
  Select(dir_.string(), "FIRST");  // Cancel goes back to the open project's folder
  formats::SaverSettings old = formats::NewProjectSettings();
  const auto record = formats::EncodeSettings(old);
  std::ofstream(dir_ / "OLD.SSJ", std::ios::binary)
      .write(reinterpret_cast<const char*>(record.data()), record.size());
  const struct {
    const char* what;
    std::function<void(TForm&)> keys;
    const char* project;  // the open project afterwards
    std::vector<std::string> boxes;
  } cases[] = {
      {"Esc cancels", [](TForm& f) { keys::Press(&f, Qt::Key_Escape); }, "FIRST.SSJ", {}},
      {"Enter with no name is refused and the dialog stays",
       [](TForm& f) {
         keys::Press(&f, Qt::Key_Return);
         // Checked between the two keys, because Esc closes the dialog and the end state alone
         // would not show that Enter had left it open.
         EXPECT_TRUE(f.isVisible());
         keys::Press(&f, Qt::Key_Escape);
       },
       "FIRST.SSJ",
       {"A filename must be entered."}},
      {"Tab to the name box, type a name, Enter",
       [](TForm& f) {
         for (int i = 0; i < 3; ++i) {
           keys::Press(&f, Qt::Key_Tab);  // folder box, folder list, name box
         }
         keys::Type(&f, "keys");
         keys::Press(&f, Qt::Key_Return);
       },
       "KEYS.SSJ",
       {}},
      {"a folder that cannot be made is said; the dialog stays with what was typed",
       [this](TForm& f) {
         auto& dialog = dynamic_cast<TMakeDirForm&>(f);
         const std::string typed = (dir_ / "NONE" / "NEW").string();
         keys::Press(&f, Qt::Key_Tab);  // the folder box
         // Selects the path already in the box, so that typing replaces it instead of adding to
         // it.
         QTest::keyClick(keys::WindowOf(&f), Qt::Key_A, Qt::ControlModifier);
         keys::Type(&f, typed);
         keys::Press(&f, Qt::Key_Tab);  // the folder list
         keys::Press(&f, Qt::Key_Tab);  // the name box
         keys::Type(&f, "new");
         keys::Press(&f, Qt::Key_Return);
         EXPECT_TRUE(f.isVisible());
         EXPECT_EQ(dialog.Edit1->Text(), typed);
         EXPECT_EQ(dialog.Edit2->Text(), "NEW");
         // The focus returns to the folder box although Enter was pressed in the name box, since
         // the folder is the part that has to be corrected.
         EXPECT_TRUE(dialog.Edit1->Focused());
         keys::Press(&f, Qt::Key_Escape);
       },
       "FIRST.SSJ",
       {"Unable to create the directory " + (dir_ / "NONE" / "NEW").string() + ": the folder " +
        (dir_ / "NONE").string() + " does not exist, and only the last folder of a path is made."}},
      {"an arrow in the file list chooses a project, Enter opens it",
       [](TForm& f) {
         for (int i = 0; i < 4; ++i) {
           keys::Press(&f, Qt::Key_Tab);
         }
         keys::Press(&f, Qt::Key_Down);  // FIRST.SSJ, the first
         keys::Press(&f, Qt::Key_Down);  // KEYS.SSJ
         keys::Press(&f, Qt::Key_Down);  // OLD.SSJ
         keys::Press(&f, Qt::Key_Return);
       },
       "OLD.SSJ",
       {}},
  };
  for (const auto& c : cases) {
    // An earlier case may have opened another project. Setting the name back lets the cases that
    // end with Esc show that they changed nothing.
    ProjectFile = "FIRST.SSJ";
    boxes_.clear();
    keys::WithModalOnScreen([this] { form_->SelectBtn->Click(); },
                            [&](TForm& form) {
                              // A failed ASSERT leaves only this lambda, so the keys are not sent
                              // to a form of the wrong kind.
                              ASSERT_NE(dynamic_cast<TMakeDirForm*>(&form), nullptr);
                              c.keys(form);
                            });
    EXPECT_EQ(ProjectFile, c.project) << c.what;
    EXPECT_EQ(boxes_, c.boxes) << c.what;
    EXPECT_TRUE(form_->menuPnl->Visible()) << c.what;
  }
  EXPECT_TRUE(fs::exists(dir_ / "KEYS.SSJ"));
}

// The first part opens the dialog from the main window; the second opens the about box on its own
// and tries three keys that must each close it.
TEST_F(BuilderTest, AboutDialogAndBoxByKeyboard) {
  const struct {
    const char* what;
    std::function<void(TForm&)> keys;
    bool boxShown;
  } cases[] = {
      {"Esc closes the about dialog", [](TForm& f) { keys::Press(&f, Qt::Key_Escape); }, false},
      {"Enter on the focused About button opens the box; Esc closes the dialog",
       [](TForm& f) {
         keys::Press(&f, Qt::Key_Return);
         keys::Press(&f, Qt::Key_Escape);
       },
       true},
  };
  for (const auto& c : cases) {
    bool boxShown = false;
    keys::WithModalOnScreen([this] { form_->AboutBtn->Click(); },
                            [&](TForm& form) {
                              // Installed while the dialog is already on screen, so that the
                              // dialog itself takes real keys and only the box it opens is
                              // answered by code.
                              Application->ModalFormHandler = [&](TForm& box) {
                                boxShown = dynamic_cast<TAboutBox*>(&box) != nullptr;
                                box.SetModalResult(mrOk);
                              };
                              c.keys(form);
                            });
    EXPECT_EQ(boxShown, c.boxShown) << c.what;
    EXPECT_TRUE(form_->menuPnl->Visible()) << c.what;
  }
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space}) {
    keys::WithModalOnScreen([] { ShowAboutBox(BuilderAboutInfo()); },
                            [&](TForm& box) {
                              EXPECT_NE(dynamic_cast<TAboutBox*>(&box), nullptr);
                              keys::Press(&box, key);
                              // Any result other than mrNone means that the key ended the box;
                              // which one it was does not matter here.
                              EXPECT_NE(box.ModalResult(), mrNone) << key;
                            });
  }
}

// While a message box is open it holds the keyboard focus. When it closes, the focus has to return
// to the control that had it, or F1 would ask for the wrong topic.
TEST_F(BuilderTest, F1AfterAMessageBoxAsksAboutTheFocusedControl) {
  form_->SettingsBtn->SetEnabled(true);
  form_->SettingsBtn->SetFocus();
  Application->MessageBoxHandler = nullptr;  // a real box, closed with Enter
  QTimer closer;
  // ShowErrorBox does not return until the box is closed, so Enter has to come from a timer that
  // runs inside the box's own event loop. It tries every 5 milliseconds and does nothing while no
  // box is up.
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    }
  });
  closer.start(5);
  ShowErrorBox("Something went wrong");
  closer.stop();
  Application->MessageBoxHandler = [this](const TMessageBoxRequest& box) {
    boxes_.push_back(box.Text);
    return mrOk;
  };
  keys::Press(form_, Qt::Key_F1);
  // 200 is the help context of the settings button, so the focus came back to it.
  EXPECT_EQ(help_, std::vector<int>{200});
}

TEST_F(BuilderTest, StatusStripFollowsThePointerBackToAParentWithAHint) {
  QWindow* window = keys::WindowOf(form_);
  // Moves the mouse over the window, in the window's own coordinates, and returns the strip's text
  // straight afterwards. The calls below share state: each starts from where the pointer was left
  // by the one before.
  const auto over = [&](QWidget* widget, QPoint at) {
    QTest::mouseMove(window, widget->mapTo(form_, at));
    return form_->StatusPnl->Caption();
  };
  EXPECT_EQ(over(form_->SelectBtn, QPoint(5, 5)), " Press F1 for Help");
  EXPECT_EQ(over(form_->ImageBtn, QPoint(5, 5)), " ");
  // From the Images button onto its group box, which has no hint of its own.
  EXPECT_EQ(over(form_->GroupBox1, QPoint(3, 60)), " Press F1 for Help");
  EXPECT_EQ(over(form_->vekTile1, QPoint(2, 2)), "");
}

// ---- every control of every window by keyboard: Tab, arrows, access keys ----

namespace {

// The controls of a window a person can use now: shown and enabled, taking input.
std::vector<TWinControl*> InputControls(TForm& form) {
  std::vector<TWinControl*> controls;
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    auto* control = dynamic_cast<TWinControl*>(widget);
    // Labels and group boxes are controls too but take no input, so Tab need not stop at them.
    // Comparing window() leaves out controls that belong to another window opened by this form,
    // and isVisibleTo takes hidden parents into account.
    if (control != nullptr && dynamic_cast<TLabel*>(control) == nullptr &&
        dynamic_cast<TGroupBox*>(control) == nullptr && control->window() == &form &&
        control->isVisibleTo(&form) && control->isEnabled()) {
      controls.push_back(control);
    }
  }
  return controls;
}

// The focus may be on a Qt widget inside a control, so it is mapped back to the control before
// anything is compared.
TControl* FocusedControl() {
  return ControlOf(QApplication::focusWidget());
}

// The controls Tab stops at, once round the window from where the focus is.
std::vector<TControl*> TabRound(TForm& form) {
  // The first entry is where the first Tab lands, so the control that had the focus at the start
  // comes last. The round ends when the first entry is reached again; the limit of 100 stops the
  // loop if the focus gets caught in a circle that leaves it out.
  std::vector<TControl*> stops;
  for (int i = 0; i < 100; ++i) {
    keys::Press(&form, Qt::Key_Tab);
    TControl* at = FocusedControl();
    if (!stops.empty() && at == stops.front()) {
      break;
    }
    stops.push_back(at);
  }
  return stops;
}

// The radio button groups of the window (the buttons beside each other), each in its order.
std::vector<std::vector<TRadioButton*>> RadioGroups(const std::vector<TWinControl*>& controls) {
  std::vector<std::vector<TRadioButton*>> groups;
  for (TWinControl* control : controls) {
    auto* radio = dynamic_cast<TRadioButton*>(control);
    if (radio == nullptr) {
      continue;
    }
    // Every button of a group gives the same list, so the group is added only when its first
    // button comes by. Otherwise three buttons would yield the group three times.
    std::vector<TRadioButton*> group = radio->Group();
    if (group.front() == radio) {
      groups.push_back(group);
    }
  }
  return groups;
}

// The letter after the one "&" of a caption; 0 when there is none.
char AccessKey(const std::string& caption) {
  // "&Open" gives O. A caption with no "&", with "&" as its last character, or with two of them
  // gives 0, so an "&&" is not mistaken for a key.
  const auto amp = caption.find('&');
  if (amp == std::string::npos || amp + 1 >= caption.size() ||
      caption.find('&', amp + 1) != std::string::npos) {
    return 0;
  }
  // Goes through unsigned char because toupper is undefined for negative values, which bytes above
  // 127 can be when char is signed.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[amp + 1])));
}

// Radio buttons are left out of the first loop and tested by group in the second, because Tab does
// not stop at each of them.
void TabReachesEveryControl(TForm& form, const std::string& what) {
  const std::vector<TWinControl*> controls = InputControls(form);
  const std::vector<TControl*> stops = TabRound(form);
  const auto stopsAt = [&](const TControl* c) {
    return std::find(stops.begin(), stops.end(), c) != stops.end();
  };
  for (TWinControl* control : controls) {
    if (dynamic_cast<TRadioButton*>(control) == nullptr) {
      EXPECT_TRUE(stopsAt(control))
          << what << ": " << control->Name() << " at " << control->Left() << "," << control->Top();
    }
  }
  // A group is one stop, at its checked button.
  for (const auto& group : RadioGroups(controls)) {
    for (TRadioButton* radio : group) {
      // Compares both ways: the checked button must be a stop and the unchecked ones must not be.
      EXPECT_EQ(stopsAt(radio), radio->Checked()) << what << ": radio at " << radio->Left();
    }
  }
}

// Needs one button of each group checked beforehand. After n steps the round is back at its start:
// with three buttons and the first checked, the steps reach the second, the third and the first
// again. Right and Down take turns, so both are tried.
void ArrowsMoveWithinEachGroup(TForm& form, const std::string& what) {
  for (const auto& group : RadioGroups(InputControls(form))) {
    const auto n = static_cast<int>(group.size());
    const auto start = static_cast<int>(
        std::find_if(group.begin(), group.end(), [](auto* r) { return r->Checked(); }) -
        group.begin());
    ASSERT_LT(start, n) << what;
    group[static_cast<std::size_t>(start)]->SetFocus();
    for (int step = 1; step <= n; ++step) {
      keys::Press(&form, step % 2 == 0 ? Qt::Key_Down : Qt::Key_Right);
      TRadioButton* next = group[static_cast<std::size_t>((start + step) % n)];
      EXPECT_TRUE(next->Checked() && FocusedControl() == next) << what << ": step " << step;
    }
    keys::Press(&form, Qt::Key_Up);  // back one, round the start
    EXPECT_TRUE(group[static_cast<std::size_t>((start + n - 1) % n)]->Checked()) << what;
    // The Up before this left the group one before the start. Left goes one further back and two
    // Downs return to the start, so the form keeps the choice it came with.
    keys::Press(&form, Qt::Key_Left);
    keys::Press(&form, Qt::Key_Down);
    keys::Press(&form, Qt::Key_Down);
    EXPECT_TRUE(group[static_cast<std::size_t>(start)]->Checked()) << what;
  }
}

// Access keys are compared without regard to case, since AccessKey returns capitals. Pressing the
// keys changes which radio buttons are checked, so this check is best run after those that depend
// on the choice.
void EveryCaptionHasItsOwnAccessKey(TForm& form, const std::string& what) {
  std::string taken;
  for (TWinControl* control : InputControls(form)) {
    std::string caption;
    if (auto* button = dynamic_cast<TButton*>(control)) {
      caption = button->Caption();
    } else if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
      caption = radio->Caption();
    }
    if (caption.empty()) {
      continue;
    }
    const char key = AccessKey(caption);
    ASSERT_NE(key, 0) << what << ": \"" << caption << "\" has no access key";
    EXPECT_EQ(taken.find(key), std::string::npos) << what << ": " << key << " twice";
    taken += key;
    // Alt and the key press the button, as a click does.
    const auto press = [&] { keys::Press(&form, static_cast<Qt::Key>(key), Qt::AltModifier); };
    if (auto* button = dynamic_cast<TButton*>(control)) {
      // The button's own action is taken out while its key is tried, because it could open another
      // window or close this one in the middle of the loop. Both settings are put back before the
      // next control.
      const auto savedClick = button->OnClick;
      const TModalResult savedResult = button->ModalResult;
      bool clicked = false;
      button->OnClick = [&] { clicked = true; };
      button->ModalResult = mrNone;
      press();
      EXPECT_TRUE(keys::WaitFor([&] { return clicked; })) << what << ": Alt+" << key;
      button->OnClick = savedClick;
      button->ModalResult = savedResult;
    } else {
      auto* radio = dynamic_cast<TRadioButton*>(control);
      press();
      // A caption was found, and the control is not a button, so it must be a radio button. Being
      // checked is its whole effect, so nothing has to be replaced or restored.
      EXPECT_TRUE(keys::WaitFor([&] { return radio->Checked(); })) << what << ": Alt+" << key;
    }
  }
}

}  // namespace

// Opens the windows one after another and puts each through the same helpers. A project with one
// picture is set up first, so that the main window's buttons are enabled and come under the
// checks, and the editor has something to edit.
TEST_F(BuilderTest, EveryControlOfEveryWindowByKeyboard) {
  Select(dir_.string(), "KEYS");
  testing_files::MakePictureFile<TBitmap>(dir_ / "A.BMP", 8, 8);
  ProjectRec.Pictures[0].SetName("A.BMP");
  ProjectRec.PictureCount = 1;
  form_->UpdateButtons();
  std::string picked = "A.BMP";
  const struct {
    const char* what;
    // Started by the test but finished by the checks: it returns only when the window has been
    // closed.
    std::function<void()> open;  // shows the window modally; nullptr: the main window
    std::function<void(TForm&)> extra;
  } windows[] = {
      {"main window", nullptr, nullptr},
      {"project dialog", [this] { form_->SelectBtn->Click(); }, nullptr},
      {"image editor", [this] { form_->ImageBtn->Click(); },
       [](TForm& form) {
         auto& editor = dynamic_cast<TSSAddForm&>(form);
         editor.SlotRadios[0]->SetChecked(true);
         editor.SlotRadios[0]->SetFocus();
         keys::Press(&form, Qt::Key_Down);
         keys::Press(&form, Qt::Key_Down);
         // Slots are counted from 1 and the radio buttons from 0: two steps down from button 0
         // reach button 2, which is slot 3.
         EXPECT_EQ(editor.CurrentSlot, 3);  // the slot follows the arrows
       }},
      {"settings, random mode", [] { EditSettings(); }, nullptr},
      {"settings, float mode",
       [] {
         // Set just before opening, because the mode decides which controls the dialog offers. The
         // random mode case therefore has to come earlier in the table.
         ProjectRec.FloatMode = 1;
         EditSettings();
       },
       [](TForm& form) {
         auto& settings = dynamic_cast<TSMSetForm&>(form);
         // Tab reaches the speed bar, and the arrow keys move it.
         for (int i = 0; i < 20 && FocusedControl() != settings.ScrollBar1; ++i) {
           keys::Press(&form, Qt::Key_Tab);
         }
         ASSERT_EQ(FocusedControl(), settings.ScrollBar1);
         const int before = settings.ScrollBar1->Position();
         keys::Press(&form, Qt::Key_Right);
         EXPECT_EQ(settings.ScrollBar1->Position(), before + 1);
         keys::Press(&form, Qt::Key_Left);
         keys::Press(&form, Qt::Key_Left);
         // One step right and two left end one below the starting position, so both directions are
         // seen to move the bar.
         EXPECT_EQ(settings.ScrollBar1->Position(), before - 1);
       }},
      {"picker", [&] { GetGraphic(picked); }, nullptr},
      {"finder", [] { FindGraphic(); }, nullptr},
      {"about dialog", [this] { form_->AboutBtn->Click(); }, nullptr},
      {"about box", [] { ShowAboutBox(BuilderAboutInfo()); }, nullptr},
  };
  for (const auto& w : windows) {
    const auto checks = [&](TForm& form) {
      TabReachesEveryControl(form, w.what);
      ArrowsMoveWithinEachGroup(form, w.what);
      if (w.extra) {
        w.extra(form);
      }
      // Comes last because the access keys change the checked radio buttons, while the window's
      // own check starts from a known choice.
      EveryCaptionHasItsOwnAccessKey(form, w.what);
    };
    if (!w.open) {
      // The main window is already open and is not modal, so it is checked in place. Key presses
      // follow the focus, so the window has to be the active one first.
      ASSERT_TRUE(keys::WaitFor([this] { return form_->isActiveWindow(); }));
      checks(*form_);
      continue;
    }
    keys::WithModalOnScreen(w.open, [&](TForm& form) {
      checks(form);
      // Closes the window as cancelled once the checks are done, which lets the call that opened
      // it return. The menu must then be visible again.
      form.SetModalResult(mrCancel);
    });
    EXPECT_TRUE(form_->menuPnl->Visible()) << w.what;
  }
}
