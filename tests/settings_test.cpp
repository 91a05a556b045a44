// The settings dialog: load, change, save or cancel.
#include <gtest/gtest.h>

#include <QPointer>
#include <QScrollBar>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>

#include "builder/ProjectFile.h"
#include "builder/SMSetF.h"
#include "qt/Help.h"
#include "tests/KeyDriver.h"
#include "tests/ProjectFolder.h"

namespace fs = std::filesystem;

namespace {

// Drives the settings dialog through EditSettings and checks both places a change can land: the
// global ProjectRec and the file SHOW.SSJ. In the first three tests a handler on the shared
// Application object plays the user; the last two go through keys::WithModalOnScreen and send key
// events to the open form. SetUp gives each test a new project with one picture, and TearDown puts
// the shared handlers back so that nothing leaks into the next test.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A bare name, while Saved() looks in dir_: the two meet only if the save lands in the scratch
    // folder.
    ProjectFile = "SHOW.SSJ";
    ProjectRec = formats::NewProjectSettings();
    ProjectRec.Pictures[0].SetName("A.BMP");
    ProjectRec.PictureCount = 1;
    // The test program's main installs a handler that cancels modal forms; tests replace it, so it
    // is kept for TearDown.
    savedForms_ = Application->ModalFormHandler;
  }
  void TearDown() override {
    Application->ModalFormHandler = savedForms_;
    Application->ColorDialogHandler = nullptr;
  }
  // Decodes the file on disk, so a test can check it apart from the record in memory. The bytes
  // start at zero: a missing or short file leaves zeros, not leftovers, to be decoded.
  formats::SaverSettings Saved() const {
    std::ifstream file(dir_ / "SHOW.SSJ", std::ios::binary);
    formats::SaverSettingsBytes bytes{};
    file.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    return formats::DecodeSettings(bytes);
  }
  testing_files::ScratchFolder folder_{"settings"};
  // Refers into folder_, so it must stay declared after it: members are initialised in order of
  // declaration.
  const fs::path& dir_ = folder_.Path();
  std::function<void(TForm&)> savedForms_;
};

}  // namespace

TEST_F(SettingsTest, ANewProjectOpensInRandomModeAndSavesFloatKeepingTheRest) {
  // Runs in place of the user while EditSettings has the form open, so the checks inside see the
  // live controls.
  Application->ModalFormHandler = [](TForm& form) {
    auto& dialog = dynamic_cast<TSMSetForm&>(form);
    EXPECT_TRUE(dialog.RadioButton1->Checked());
    EXPECT_TRUE(dialog.RandomPnl->Visible());
    EXPECT_FALSE(dialog.floatPnl->Visible());
    EXPECT_EQ(dialog.SpinEdit1->Value(), 3);
    EXPECT_EQ(dialog.SpinEdit2->Value(), 2);
    EXPECT_EQ(dialog.BackPnl->Color(), 0x800000);
    dialog.RadioButton2->SetChecked(true);
    EXPECT_FALSE(dialog.RandomPnl->Visible());
    EXPECT_TRUE(dialog.floatPnl->Visible());
    EXPECT_EQ(dialog.ScrollBar1->Position(), 990);
    EXPECT_EQ(dialog.SpinEdit3->Value(), 5);
    EXPECT_FALSE(dialog.BitBtn1->Default());  // Enter does not save
    dialog.BitBtn1->Click();
  };
  EditSettings();
  // Built afresh with FloatMode as the one changed field, so that a visit which disturbs anything
  // else fails the comparison.
  formats::SaverSettings expected = formats::NewProjectSettings();
  expected.Pictures[0].SetName("A.BMP");
  expected.PictureCount = 1;
  expected.FloatMode = 1;
  EXPECT_EQ(ProjectRec, expected);
  EXPECT_EQ(Saved(), expected);  // the whole record, slots and count included
}

TEST_F(SettingsTest, CancelAfterChangesLeavesEverything) {
  // Stands for a chooser closed with OK: the colour goes back through the reference, and true says
  // it was accepted.
  Application->ColorDialogHandler = [](TColor& color) {
    color = RGB(255, 0, 0);
    return true;
  };
  Application->ModalFormHandler = [](TForm& form) {
    auto& dialog = dynamic_cast<TSMSetForm&>(form);
    dialog.Button1->Click();
    // Shows that the dialog did take the new colour, so that Cancel has something to throw away.
    EXPECT_EQ(dialog.BackPnl->Color(), RGB(255, 0, 0));
    dialog.SpinEdit1->SetValue(9);
    dialog.RadioButton2->SetChecked(true);
    dialog.BitBtn2->Click();
  };
  const formats::SaverSettings before = ProjectRec;
  EditSettings();
  EXPECT_EQ(ProjectRec, before);
  EXPECT_FALSE(fs::exists(dir_ / "SHOW.SSJ"));
}

TEST_F(SettingsTest, ValuesOutsideTheirRangesArePulledIn) {
  const struct {
    // A pointer to member lets one table cover several fields. The speed rows show both ends: 5000
    // comes down to 999, and -3 comes up to 899.
    std::int32_t formats::SaverSettings::*field;
    std::int32_t stored;
    std::int32_t saved;
  } cases[] = {
      {&formats::SaverSettings::FloatSpeed, 5000, 999},
      {&formats::SaverSettings::FloatSpeed, -3, 899},
      {&formats::SaverSettings::RandomTimes, 0, 1},
      {&formats::SaverSettings::RandomSeconds, 99, 60},
      {&formats::SaverSettings::FloatSeconds, 1, 2},
  };
  for (const auto& c : cases) {
    // A fresh record for each case, since the previous save has altered ProjectRec.
    ProjectRec = formats::NewProjectSettings();
    ProjectRec.*c.field = c.stored;
    // Saves without touching a control, so the correction has to come from loading and saving, not
    // from typing.
    Application->ModalFormHandler = [](TForm& form) {
      dynamic_cast<TSMSetForm&>(form).BitBtn1->Click();
    };
    EditSettings();
    EXPECT_EQ(ProjectRec.*c.field, c.saved) << c.stored;
    EXPECT_EQ(Saved().*c.field, c.saved) << c.stored;
  }
}

TEST_F(SettingsTest, TypedValuesByKeyboard) {
  // Opens the dialog on the float side, which leaves the random panel hidden while its boxes are
  // edited.
  ProjectRec.FloatMode = 1;
  keys::WithModalOnScreen([] { EditSettings(); },
                          [](TForm& form) {
                            auto& dialog = dynamic_cast<TSMSetForm&>(form);
                            // Ctrl+A selects the old text so that the typed text replaces it. The
                            // range is checked after Tab: "0" in SpinEdit3 has then become "2".
                            const auto type = [&](TSpinEdit* box, const std::string& text) {
                              box->SetFocus();
                              keys::Press(&dialog, Qt::Key_A, Qt::ControlModifier);
                              keys::Type(&dialog, text);
                              keys::Press(&dialog, Qt::Key_Tab);  // the focus leaves the box
                            };
                            type(dialog.SpinEdit3, "0");
                            EXPECT_EQ(dialog.SpinEdit3->Text(), "2");
                            type(dialog.SpinEdit1, "99");  // on the hidden random panel too
                            EXPECT_EQ(dialog.SpinEdit1->Text(), "60");
                            dialog.SpinEdit2->SetText("-");  // a box left holding "-"
                            dialog.ScrollBar1->SetFocus();
                            keys::Press(&dialog, Qt::Key_Left);  // one step towards slow
                            // A real click at a point inside the button, translated to the
                            // dialog's coordinates because the event is sent to the window.
                            QTest::mouseClick(keys::WindowOf(&dialog), Qt::LeftButton, {},
                                              dialog.BitBtn1->mapTo(&dialog, QPoint(30, 12)));
                          });
  EXPECT_EQ(ProjectRec.FloatSeconds, 2);
  EXPECT_EQ(ProjectRec.RandomSeconds, 60);
  // The "-" is no number and is saved as 1, not as the 2 a new project starts with.
  EXPECT_EQ(ProjectRec.RandomTimes, 1);
  // The bar opens at 990 for a new project, and one Key_Left takes off 1.
  EXPECT_EQ(ProjectRec.FloatSpeed, 989);
  EXPECT_EQ(Saved(), ProjectRec);
}

TEST_F(SettingsTest, F1InTheColourChooserOpensTheSettingsTopicBesideIt) {
  const std::string savedFile = Application->HelpFile;
  Application->HelpFile = LUMORA_SOURCE_DIR "/help/lumora-help.html";
  Application->ColorDialogHandler = nullptr;  // the desktop's chooser, on screen
  // The first pass records the help request through HelpHandler; the second leaves the handler
  // empty, so a real help window opens.
  for (const bool helpWindow : {false, true}) {
    std::vector<int> asked;
    Application->HelpHandler = nullptr;
    if (!helpWindow) {
      Application->HelpHandler = [&](int context) { asked.push_back(context); };
    }
    // Becomes null by itself when the browser is destroyed, which is what the survival check below
    // relies on.
    QPointer<QTextBrowser> help;
    int scrolledFrom = -1;
    int scrolledTo = -1;
    QTimer driver;
    // The chooser runs its own event loop inside the key press that opens it, so only something
    // fired from that loop, such as this timer, can act on it.
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* chooser = QApplication::activeModalWidget();
      if (dynamic_cast<TForm*>(chooser) != nullptr || chooser == nullptr) {
        return;  // the chooser is not up yet
      }
      // Stopped before any key is sent, so that a later tick cannot run these steps twice.
      driver.stop();
      QTest::keyClick(chooser->windowHandle(), Qt::Key_F1);
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<THelpWindow*>(widget); window && window->isVisible()) {
          help = window->Text();
        }
      }
      if (help != nullptr) {
        // Usable while the chooser is up: the keys reach it.
        scrolledFrom = help->verticalScrollBar()->value();
        help->setFocus();
        QTest::keyClick(help->window()->windowHandle(), Qt::Key_PageUp);
        scrolledTo = help->verticalScrollBar()->value();
      }
      // Closes the chooser, which lets the script below go on to its own Escape.
      QTest::keyClick(chooser->windowHandle(), Qt::Key_Escape);
    });
    driver.start(5);
    keys::WithModalOnScreen([] { EditSettings(); },
                            [](TForm& form) {
                              keys::Press(&form, Qt::Key_Space);  // "Set Color", the first stop
                              keys::Press(&form, Qt::Key_Escape);
                            });
    if (!helpWindow) {
      // Comparing the whole vector also proves that F1 asked just once.
      EXPECT_EQ(asked, std::vector<int>{200});
      continue;
    }
    ASSERT_NE(help, nullptr);
    EXPECT_GT(scrolledFrom, 0);  // the settings topic, down the page
    EXPECT_LT(scrolledTo, scrolledFrom);
    keys::HandleEventsFor(20);  // a window destroyed with the chooser would go now
    ASSERT_NE(help, nullptr);   // it outlives the chooser and the dialog
    help->window()->close();
  }
  Application->HelpHandler = nullptr;
  Application->HelpFile = savedFile;
}
