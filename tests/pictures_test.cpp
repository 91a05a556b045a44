// The builder's picture windows: the test view.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QListWidget>
#include <filesystem>
#include <fstream>

#include "base/Classes.h"
#include "builder/ProjectFile.h"
#include "builder/SMTestF.h"
#include "tests/KeyDriver.h"
#include "tests/ProjectFolder.h"
#include "toolkit/Windows.h"

namespace fs = std::filesystem;

namespace {

// A project folder as the current directory, with boxes and forms answered by the test.
class PicturesTest : public ::testing::Test {
 protected:
  // The projects settings and folder are globals, so both are set anew for each test; otherwise a
  // slot or colour set by one test would show in the next. ProjectDir carries a closing slash.
  void SetUp() override {
    ProjectDir = dir_.string() + "/";
    ProjectRec = formats::NewProjectSettings();
  }
  // A solid picture file in the project folder.
  template <class Bitmap = TBitmap>
  void MakePicture(const std::string& name, int width, int height) {
    // The name is taken relative to the project folder and may include a subfolder that already
    // exists, as in "elsewhere/MOON.BMP". The template argument decides the format written,
    // whatever the extension says.
    testing_files::MakePictureFile<Bitmap>(dir_ / name, width, height);
  }

  // Must stay the first member: dir_ and start_ are references into it, and members are built in
  // the order they are declared. In the same way boxes_ has to follow answers_, whose Texts it
  // refers to.
  testing_files::ScratchFolder folder_{"pictures"};
  const fs::path& dir_ = folder_.Path();
  const fs::path& start_ = folder_.Start();
  testing_files::AnsweredBoxes answers_;
  std::vector<std::string>& boxes_ = answers_.Texts;
};

}  // namespace

// The rule under test: a picture that reaches the panel in width or height is halved, and if still
// too big it is shrunk to fit. For 6000 x 4000 on 1920 x 1080 the half is 3000 x 2000; 1080 / 2000
// gives 0.54, so 1620 x 1080, and (1920 - 1620) / 2 leaves 150 on each side.
TEST_F(PicturesTest, TestViewPlacesAndSizesThePicture) {
  const struct {
    int width, height, panelWidth, panelHeight;
    TRect shown;
  } cases[] = {
      {1024, 600, 1024, 768, Bounds(256, 234, 512, 300)},    // as wide as the panel: halved
      {1000, 700, 1024, 768, Bounds(12, 34, 1000, 700)},     // smaller: its own size, centred
      {2000, 100, 1024, 768, Bounds(12, 359, 1000, 50)},     // wider: halved
      {800, 768, 1024, 768, Bounds(312, 192, 400, 384)},     // exactly as tall: halved too
      {6000, 4000, 1920, 1080, Bounds(150, 0, 1620, 1080)},  // halved still too big: fitted
  };
  for (const auto& c : cases) {
    const auto view = MakeForm<TSMTestForm>("", clBlack);
    view->SetBounds(0, 0, c.panelWidth, c.panelHeight);
    view->BmpPicture.SetSize(c.width, c.height);
    // FormActivate is called directly, without putting the form on screen, and does the layout.
    // The panel bounds and the bitmap size must both be set before it, because the placing is
    // worked out from them.
    view->FormActivate();
    const TEnhImage& image = *view->EnhImage1;
    EXPECT_EQ(Bounds(image.Left(), image.Top(), image.Width(), image.Height()), c.shown)
        << c.width << " x " << c.height << " on " << c.panelWidth << " x " << c.panelHeight;
  }
  // The views were activated here without TestGraphic around them, so the test brings the pointer
  // back itself. Later tests expect CursorDisplayCount not to be negative.
  ShowMouseCursor();
}

// Run by a second test entry on a desktop scaled by 2 (QT_SCALE_FACTOR=2).
TEST_F(PicturesTest, ScaledDesktopShowsAPicturePixelForPixel) {
  const auto view = MakeForm<TSMTestForm>("", clBlack);
  const double ratio = view->PixelRatio();
  // At a ratio of 1 one logical pixel is one device pixel, so the test could not tell a doubled
  // picture from a sharp one.
  if (ratio == 1.0) {
    GTEST_SKIP() << "the desktop is not scaled";
  }
  // Columns one pixel wide, black and white: doubled pixels would show pairs.
  view->BmpPicture.SetSize(64, 32);
  // 0xFF000000 is opaque black and 0xFFFFFFFF opaque white, so even columns are black and odd ones
  // white in all 32 rows.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      view->BmpPicture.ScanLine(y)[x] = x % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
    }
  }
  view->SetBounds(0, 0, 400, 300);
  view->FormActivate();
  TEnhImage& image = *view->EnhImage1;
  // Widget sizes are logical: at a ratio of 2 the 64 pixel picture takes a widget 32 wide, which
  // covers 64 device pixels again.
  EXPECT_EQ(image.Width(), static_cast<int>(64 / ratio));
  const QImage shown = image.grab().toImage();
  // The grab is in device pixels. This is an assertion that stops the test, since the loop below
  // reads columns up to 63.
  ASSERT_EQ(shown.width(), 64);
  // Row 10 stands for all, as the rows are alike. If the picture were drawn at half size and
  // doubled, columns 0 and 1 would share one colour and one of the two would fail here. The
  // threshold of 128 leaves room for small colour differences.
  for (int x = 0; x < 64; ++x) {
    EXPECT_EQ(qGray(shown.pixel(x, 10)) < 128, x % 2 == 0) << "column " << x;
  }
  ShowMouseCursor();
}

TEST_F(PicturesTest, TestGraphicShowsTheFileOnTheBackgroundWithThePointerHidden) {
  MakePicture<TJPEGBitmap>("dog.jpg", 40, 30);
  ProjectRec.BackColor = 0x00336699;
  // Set inside the handler and checked afterwards: without it the test would pass even if no view
  // opened, because the expectations in the handler would never run.
  bool shown = false;
  Application->ModalFormHandler = [&](TForm& form) {
    // A cast to a reference throws if another kind of form is opened, so a wrong form cannot go
    // unnoticed.
    auto& view = dynamic_cast<TSMTestForm&>(form);
    shown = true;
    EXPECT_TRUE(view.IsJpeg);  // ".jpg" in small letters is JPEG
    EXPECT_EQ(view.JpegPicture.Width(), 40);
    EXPECT_EQ(view.Panel1->Color(), 0x00336699);
    EXPECT_EQ(view.EnhImage1->Width(), 40);
    // The pointer is hidden while the display count is below zero. It is read here, with the view
    // open, and again after TestGraphic returns to see that the hiding was undone.
    EXPECT_LT(CursorDisplayCount(), 0);
  };
  TestGraphic("dog.jpg");
  EXPECT_TRUE(shown);
  EXPECT_GE(CursorDisplayCount(), 0);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PicturesTest, F1EndsTheTestViewAsAnyKeyDoesAndOpensNoHelpBehindIt) {
  MakePicture("DOG.BMP", 40, 30);
  // Collects the help contexts asked for; it has to stay empty, since F1 closes the view like
  // another key and must not reach the help as well.
  std::vector<int> helped;
  Application->HelpHandler = [&](int context) { helped.push_back(context); };
  TModalResult result = mrNone;
  // The first function opens the view and waits in it; the second gets the form while it is on
  // screen and sends it real key events.
  keys::WithModalOnScreen([] { TestGraphic("DOG.BMP"); },
                          [&](TForm& view) {
                            keys::Press(&view, Qt::Key_F1);
                            // The result is copied out while the view is still at hand, because
                            // TestGraphic hands nothing back to the caller.
                            result = view.ModalResult();
                          });
  // The handler holds a reference to the local vector, so it is taken off before that vector goes
  // out of scope.
  Application->HelpHandler = nullptr;
  EXPECT_EQ(result, mrCancel);
  EXPECT_TRUE(helped.empty());
  EXPECT_GE(CursorDisplayCount(), 0);
}

TEST_F(PicturesTest, TestGraphicReportsMissingAndUndecodablePictures) {
  MakePicture<TJPEGBitmap>("CAT.JPEG", 20, 20);
  bool shown = false;
  Application->ModalFormHandler = [&](TForm&) { shown = true; };
  TestGraphic("X.BMP");
  EXPECT_EQ(boxes_, std::vector<std::string>{"The graphic X.BMP was not found."});
  // A picture that is not found must leave the pointer visible too, although no view was opened to
  // bring it back.
  EXPECT_GE(CursorDisplayCount(), 0);
  // Anywhere the finder looks, a pipe is named, not waited for.
  mkfifo("PIPE.JPG", 0644);
  boxes_.clear();
  // Opening a pipe for reading normally blocks until someone writes to it. Nobody does here, so
  // the test would hang if the kind of file were not looked at before opening it.
  TestGraphic("PIPE.JPG");
  EXPECT_EQ(boxes_, std::vector<std::string>{
                        "The graphic PIPE.JPG was not found: it is a pipe, not a picture file."});
  // In the project, a link that leads out of its folder is no picture of it.
  testing_files::MakePictureFile(folder_.Beside() / "OUT.BMP", 8, 8);
  // The link gets a relative name and so lands in the current directory, which is the project
  // folder. Its target lies beside that folder.
  fs::create_symlink(folder_.Beside() / "OUT.BMP", "LINK.BMP");
  boxes_.clear();
  TestGraphic("LINK.BMP");  // the finder shows any file
  EXPECT_TRUE(shown);
  shown = false;
  // The same link that TestGraphic has just shown is refused here: the stricter check of where a
  // name leads belongs to TestProjectGraphic.
  TestProjectGraphic("LINK.BMP");
  EXPECT_EQ(boxes_, std::vector<std::string>{"The graphic LINK.BMP was not found: it leads to " +
                                             (folder_.Beside() / "OUT.BMP").string() +
                                             ", outside the project folder."});
  // A picture is what its first bytes say, whatever its name.
  shown = false;
  TestGraphic("CAT.JPEG");
  EXPECT_TRUE(shown);
  std::ofstream(dir_ / "NOTES.JPG") << "Dear diary";
  shown = false;
  // A file that is missing is reported in a box, but one that cannot be decoded comes out as an
  // exception, so the two failures are caught in different ways.
  try {
    TestGraphic("NOTES.JPG");
    ADD_FAILURE() << "a text file was shown";
  } catch (const std::exception& error) {
    // rfind with position 0 matches at the start alone, so this asks whether the message begins
    // with these words. The rest of the decoder's text is left open.
    EXPECT_EQ(
        std::string(error.what()).rfind("The graphic NOTES.JPG cannot be shown: Not a JPEG", 0), 0u)
        << error.what();
  }
  EXPECT_FALSE(shown);
  // The exception must not leave the pointer hidden.
  EXPECT_GE(CursorDisplayCount(), 0);
}

TEST_F(PicturesTest, TestViewClosesOnAKeyOrAClickButNotOnMovement) {
  MakePicture("BIG.BMP", 300, 200);
  // Two full rounds, each opening a view of its own, since a key or a click ends the one it is
  // sent to.
  for (const bool byKey : {true, false}) {
    bool stillOpenAfterMoving = false;
    keys::WithModalOnScreen([] { TestGraphic("BIG.BMP"); },
                            [&](TForm& view) {
                              QWindow* window = keys::WindowOf(&view);
                              // Two moves to different points, so that at least the second is a
                              // real movement and not just the pointer arriving.
                              QTest::mouseMove(window, QPoint(10, 10));
                              QTest::mouseMove(window, QPoint(200, 150));
                              // A modal form stays open as long as its result is mrNone. It is
                              // noted before the key or click, which sets the result.
                              stillOpenAfterMoving = view.ModalResult() == mrNone;
                              if (byKey) {
                                keys::Press(&view, Qt::Key_A);
                              } else {
                                QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(400, 300));
                              }
                            });
    EXPECT_TRUE(stillOpenAfterMoving) << byKey;
    EXPECT_GE(CursorDisplayCount(), 0) << byKey;
  }
}

// ---- the picker ----

#include "builder/SMAddF.h"

TEST_F(PicturesTest, PickerListsTheProjectsPicturesAndReturnsTheNameBox) {
  // The contents do not matter here, as the list goes by extension. The names mix cases to show
  // that .jpg, .JPG and .Jpg all count as pictures, while NOTES.TXT must stay out.
  for (const char* name : {"dog.jpg", "DOG2.JPG", "Dog3.Jpg", "CAT.BMP", "NOTES.TXT"}) {
    std::ofstream(dir_ / name) << "x";
  }
  fs::current_path(start_);  // the picker works in the project folder, wherever it starts
  const struct {
    const char* what;
    std::string start;
    // What the user does in the open picker. Each answer has to end with OK or Cancel being
    // accepted.
    std::function<void(TGetGraphicForm&)> answer;
    bool ok;
    std::string name;  // afterwards
    std::vector<std::string> boxes;
  } cases[] = {
      {"opened with a name, OK at once",
       "DOG1.JPG",
       [](TGetGraphicForm& f) { f.BitBtn2->Click(); },
       true,
       "DOG1.JPG",
       {}},
      {"a name typed that matches no file, as typed",
       "",
       [](TGetGraphicForm& f) {
         f.Edit1->SetText("nothere.bmp");
         f.BitBtn2->Click();
       },
       true,
       "nothere.bmp",
       {}},
      {"a file chosen in the list keeps its case",
       "",
       [](TGetGraphicForm& f) {
         // Rows count from 0 in an order that ignores case: CAT.BMP, dog.jpg, DOG2.JPG, Dog3.Jpg.
         // Row 3 is therefore Dog3.Jpg.
         f.FileListBox1->SelectItem(3);
         f.BitBtn2->Click();
       },
       true,
       "Dog3.Jpg",
       {}},
      {"a file chosen in the list",
       "",
       [](TGetGraphicForm& f) {
         f.FileListBox1->SelectItem(0);
         f.BitBtn2->Click();
       },
       true,
       "CAT.BMP",
       {}},
      {"an empty name is refused; Cancel then",
       "",
       [](TGetGraphicForm& f) {
         f.BitBtn2->Click();
         // A refused OK leaves the result at mrNone, which keeps the picker open, and puts the
         // focus back in the name box for another try. That is why Cancel has to follow.
         EXPECT_EQ(f.ModalResult(), mrNone);
         EXPECT_TRUE(f.Edit1->Focused());
         f.BitBtn3->Click();
       },
       false,
       "",
       {"No Graphic file has been selected"}},
      {"a name with a folder is refused", "",
       [](TGetGraphicForm& f) {
         // The names cover both kinds of slash, and "." and "..", which hold no separator and so
         // would pass a check that looked for slashes alone. Four refusals give the four equal
         // boxes expected below.
         for (const char* name : {"../X.BMP", "SUB\\\\X.BMP", ".", ".."}) {
           f.Edit1->SetText(name);
           f.BitBtn2->Click();
           EXPECT_EQ(f.ModalResult(), mrNone) << name;
         }
         f.BitBtn3->Click();
       },
       false, "",
       std::vector<std::string>(
           4, "The graphic must be a file of the project folder, named without a folder.")},
  };
  for (const auto& c : cases) {
    boxes_.clear();
    // These are filled while the picker is open and compared after GetGraphic returns, when the
    // form can no longer be asked.
    std::vector<std::string> listed;
    std::string boxAtOpening;
    Application->ModalFormHandler = [&](TForm& form) {
      auto& picker = dynamic_cast<TGetGraphicForm&>(form);
      listed = picker.FileListBox1->Items();
      boxAtOpening = picker.Edit1->Text();
      c.answer(picker);
    };
    std::string name = c.start;
    EXPECT_EQ(GetGraphic(name), c.ok) << c.what;
    // The name goes in as the offer and comes out as the choice. The two cancelled cases expect it
    // to be what it was at the start.
    EXPECT_EQ(name, c.name) << c.what;
    EXPECT_EQ(boxes_, c.boxes) << c.what;
    EXPECT_EQ(boxAtOpening, c.start) << c.what;
    EXPECT_EQ(listed, (std::vector<std::string>{"CAT.BMP", "dog.jpg", "DOG2.JPG", "Dog3.Jpg"}))
        << c.what;
    // The first case begins in start_, so passing it shows that the picker changed to the project
    // folder and stayed there; later cases begin where it left off.
    EXPECT_EQ(fs::current_path(), dir_) << c.what;
  }
}

TEST_F(PicturesTest, PickerNameTypedReplacesTheOfferedOrRefusedOne) {
  // With real keys: the name the picker offers, or one it refused, goes when one types.
  std::string name = "OLDNAME.JPG";
  keys::WithModalOnScreen([&] { EXPECT_TRUE(GetGraphic(name)); },
                          [](TForm& form) {
                            // The text offered must be selected when the picker opens. If typing
                            // were added to it, the box would hold OLDNAME.JPG followed by
                            // a/b.jpg.
                            keys::Type(&form, "a/b.jpg");
                            keys::Press(&form, Qt::Key_Return);  // refused: named with a folder
                            // After the refusal the rejected text must be selected again.
                            // Otherwise the box would hold a/b.jpgnew.jpg, which still has a slash
                            // and would be refused a second time.
                            keys::Type(&form, "new.jpg");
                            keys::Press(&form, Qt::Key_Return);
                          });
  EXPECT_EQ(name, "new.jpg");
  EXPECT_EQ(boxes_,
            std::vector<std::string>{
                "The graphic must be a file of the project folder, named without a folder."});
}

TEST_F(PicturesTest, PickerViewsTheNamedPictureAndComesBack) {
  MakePicture("SUN.BMP", 30, 20);
  std::vector<std::string> seen;
  // The handler is entered again from within itself: a click on View in the picker opens the test
  // view, and that form comes to the same handler. The kind of form decides which part runs.
  Application->ModalFormHandler = [&](TForm& form) {
    if (auto* view = dynamic_cast<TSMTestForm*>(&form)) {
      seen.push_back("view " + view->GraphicName);
      return;
    }
    auto& picker = dynamic_cast<TGetGraphicForm&>(form);
    picker.Edit1->SetText("");
    // With an empty name neither a view nor a box appears, which the single entry in boxes_ and
    // the single "view" entry in seen confirm.
    picker.BitBtn1->Click();  // nothing to view
    picker.Edit1->SetText("SUN.BMP");
    picker.BitBtn1->Click();
    seen.push_back(picker.isHidden() ? "picker hidden" : "picker back");
    picker.Edit1->SetText("BROKEN.BMP");
    picker.BitBtn1->Click();  // the loader's words, with the name; the picker comes back
    seen.push_back(picker.isHidden() ? "picker hidden" : "picker back");
    picker.BitBtn3->Click();
  };
  // It starts with the letters BM, as a bitmap does, but the rest is no bitmap, so the failure
  // comes from decoding and not from a missing file.
  std::ofstream(dir_ / "BROKEN.BMP") << "BM not really";
  std::string name;
  EXPECT_FALSE(GetGraphic(name));
  EXPECT_EQ(seen, (std::vector<std::string>{"view SUN.BMP", "picker back", "picker back"}));
  // Stops here if there is no box, because the next line reads the first one.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].rfind("The graphic BROKEN.BMP cannot be shown: Bitmap", 0), 0u) << boxes_[0];
}

TEST_F(PicturesTest, PickerByKeyboard) {
  for (const char* name : {"A.BMP", "B.JPG"}) {
    std::ofstream(dir_ / name) << "x";
  }
  std::string name;
  bool ok = false;
  keys::WithModalOnScreen([&] { ok = GetGraphic(name); },
                          [](TForm& picker) {
                            // No row is chosen when the focus reaches the list, so the first Down
                            // takes the first row and the second Down the next. Return in the list
                            // then works as OK.
                            keys::Press(&picker, Qt::Key_Tab);   // from the name box to the list
                            keys::Press(&picker, Qt::Key_Down);  // A.BMP
                            keys::Press(&picker, Qt::Key_Down);  // B.JPG
                            keys::Press(&picker, Qt::Key_Return);
                          });
  EXPECT_TRUE(ok);
  EXPECT_EQ(name, "B.JPG");
}

// ---- the finder ----

#include "builder/SMfindf.h"

// Needs no project, so it stands outside the fixture and keeps its own folder. The process number
// in the name keeps runs at the same time apart.
TEST(ShortPictureNames, MadeFromTheLongNameAndNotYetTaken) {
  const fs::path dir = fs::temp_directory_path() / ("lumora-short-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string folder = dir.string() + "/";
  const struct {
    const char* longName;
    const char* shortName;
  } cases[] = {
      {"IMG_20240612_181530.jpg", "IMG_2024.JPG"},
      {"holiday photo at the sea.jpeg", "HOLIDAYP.JPG"},  // a JPEG stays a JPEG by name
      {"scan.of.grandmother.bmp", "SCANOFGR.BMP"},
      {"...............................bmp", "PICTURE.BMP"},
  };
  // Spaces and dots are dropped from the stem, the rest goes to capitals and is cut to eight
  // characters: scan.of.grandmother becomes SCANOFGRANDMOTHER, then SCANOFGR. An underscore stays.
  // A stem of dots alone leaves nothing, so PICTURE is used.
  for (const auto& c : cases) {
    EXPECT_EQ(ShortPictureName(c.longName, folder), c.shortName) << c.longName;
  }
  // The folder holds the name in small letters and it still counts as taken. The new name keeps
  // six characters of the stem and adds ~1, so that it stays within eight.
  std::ofstream(dir / "img_2024.jpg") << "x";  // taken, in any case
  EXPECT_EQ(ShortPictureName("IMG_20240612_181530.jpg", folder), "IMG_20~1.JPG");
  // With ~1 taken as well, the number goes up to ~2.
  std::ofstream(dir / "IMG_20~1.JPG") << "x";
  EXPECT_EQ(ShortPictureName("IMG_20240612_181530.jpg", folder), "IMG_20~2.JPG");
  fs::remove_all(dir);
}

TEST_F(PicturesTest, FinderCopiesIntoTheProjectFolder) {
  // The folder lies inside the project folder, but the count of pictures below is not recursive
  // and takes regular files alone, so it does not disturb the result.
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  for (const char* name : {"sun.bmp", "sea.jpg", "IMG_20240612_181530.jpg"}) {
    // Each file holds its own name as its text. That is how the content of SEA.JPG later tells
    // whether it was replaced: "already here" before, "sea.jpg" after.
    std::ofstream(elsewhere / name) << name;
  }
  std::ofstream(dir_ / "SEA.JPG") << "already here";
  // The cases build on each other and must keep their order: nothing is cleared between them, so
  // sun.bmp copied by the second is still expected in the last, and SEA.JPG holds the new text
  // from the fourth on.
  const struct {
    const char* what;
    std::string folder;  // where the finder looks
    std::string chosen;  // in its list; empty: none
    // Given to questions alone; a box that merely informs gets mrOk.
    TModalResult answer;
    std::vector<std::string> copied;  // the project folder's pictures afterwards
    std::string sea;                  // what SEA.JPG holds afterwards
    std::vector<std::string> boxes;
  } cases[] = {
      {"No copies nothing",
       elsewhere,
       "sun.bmp",
       mrNo,
       {"SEA.JPG"},
       "already here",
       {"Copy the file sun.bmp to the Project directory?"}},
      {"Yes copies it under its own name",
       elsewhere,
       "sun.bmp",
       mrYes,
       {"SEA.JPG", "sun.bmp"},
       "already here",
       {"Copy the file sun.bmp to the Project directory?"}},
      {"a name already there, in any case, is asked about; No keeps the file",
       elsewhere,
       "sea.jpg",
       mrNo,
       {"SEA.JPG", "sun.bmp"},
       "already here",
       {"The Project directory has a file SEA.JPG already. Replace it with the file sea.jpg "
        "from this folder?"}},
      {"Yes replaces it, under the name the project has",
       elsewhere,
       "sea.jpg",
       mrYes,
       {"SEA.JPG", "sun.bmp"},
       "sea.jpg",
       {"The Project directory has a file SEA.JPG already. Replace it with the file sea.jpg "
        "from this folder?"}},
      {"a file of the project folder itself is there already, and said",
       dir_,
       "SEA.JPG",
       mrYes,
       {"SEA.JPG", "sun.bmp"},
       "sea.jpg",
       {"The file SEA.JPG is in the Project directory already."}},
      {"a long name is copied under a short one, and said",
       elsewhere,
       "IMG_20240612_181530.jpg",
       mrYes,
       {"IMG_2024.JPG", "SEA.JPG", "sun.bmp"},
       "sea.jpg",
       {"The name IMG_20240612_181530.jpg is too long for a screen saver's picture. Copy the "
        "file to the Project directory as IMG_2024.JPG?",
        "The file IMG_20240612_181530.jpg was copied to the Project directory as IMG_2024.JPG."}},
      {"a name box holding the mask: no file is chosen",
       elsewhere,
       "",
       mrYes,
       {"IMG_2024.JPG", "SEA.JPG", "sun.bmp"},
       "sea.jpg",
       {"No Graphic file has been selected"}},
  };
  for (const auto& c : cases) {
    boxes_.clear();
    Application->MessageBoxHandler = [&](const TMessageBoxRequest& box) {
      boxes_.push_back(box.Text);
      // Copying under a short name brings two boxes, a question and then a notice, and the answer
      // of the case must go to the first of them.
      return box.Type == TMsgDlgType::mtConfirmation ? c.answer : mrOk;
    };
    std::string nameBoxAfter;
    std::string chosenAfter;
    Application->ModalFormHandler = [&](TForm& form) {
      auto& finder = dynamic_cast<TSMFindForm&>(form);
      EXPECT_EQ(finder.Edit1->Text(), dir_.string());  // it opens on the project folder
      EXPECT_EQ(finder.Edit2->Text(), "");
      finder.DirectoryListBox1->SetDirectory(c.folder);
      EXPECT_EQ(finder.Edit1->Text(), c.folder);
      // When nothing is chosen the name box keeps the mask that opening a folder puts there, and
      // Copy has to treat that as no file.
      if (!c.chosen.empty()) {
        finder.FileListBox1->SelectItem(finder.FileListBox1->IndexOf(c.chosen));
      }
      finder.BitBtn3->Click();
      // Read after Copy and before the finder is closed, to see what the copy left in the form.
      nameBoxAfter = finder.Edit2->Text();
      chosenAfter = ExtractFileName(finder.FileListBox1->FileName());
      finder.BitBtn2->Click();
    };
    FindGraphic();
    std::vector<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.is_regular_file()) {
        pictures.push_back(entry.path().filename().string());
      }
    }
    // A directory is read in no fixed order. Plain sorting puts capitals first, so SEA.JPG comes
    // before sun.bmp in the expected lists.
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures, c.copied) << c.what;
    EXPECT_EQ(boxes_, c.boxes) << c.what;
    std::string sea;
    std::getline(std::ifstream(dir_ / "SEA.JPG"), sea);
    EXPECT_EQ(sea, c.sea) << c.what;
    // The list is read anew, and the file stays chosen.
    EXPECT_EQ(nameBoxAfter, c.chosen.empty() ? "*.bmp;*.jpg;*.jpeg" : c.chosen) << c.what;
    EXPECT_EQ(chosenAfter, c.chosen) << c.what;
    EXPECT_EQ(fs::current_path(), dir_) << c.what;  // back in the project folder
  }
}

TEST_F(PicturesTest, FinderViewsWhatItsNameBoxHolds) {
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  // The pictures differ in width, 10, 20 and 30, so the width recorded below shows which file was
  // really loaded and not just which name was asked for.
  MakePicture("elsewhere/MOON.BMP", 10, 10);
  // Two files whose names differ only in case: each is itself. (The second is
  // made under another name: made as beach.JPG it would replace beach.jpg.)
  MakePicture<TJPEGBitmap>("elsewhere/beach.jpg", 20, 10);
  MakePicture<TJPEGBitmap>("elsewhere/other.jpg", 30, 10);
  fs::rename(elsewhere / "other.jpg", elsewhere / "beach.JPG");
  std::vector<std::string> seen;
  Application->ModalFormHandler = [&](TForm& form) {
    if (auto* view = dynamic_cast<TSMTestForm*>(&form)) {
      // Which of the two picture objects is filled depends on the kind of file, so IsJpeg has to
      // be asked first.
      const int width = view->IsJpeg ? view->JpegPicture.Width() : view->BmpPicture.Width();
      seen.push_back("view " + view->GraphicName + " " + std::to_string(width));
      return;
    }
    auto& finder = dynamic_cast<TSMFindForm&>(form);
    // At opening the name box is empty and View does nothing. After a folder is chosen it holds
    // the mask, and View then reports that no file is selected, so exactly one box is expected for
    // the two clicks.
    finder.BitBtn1->Click();  // an empty name box: nothing
    finder.DirectoryListBox1->SetDirectory(elsewhere.string());
    finder.BitBtn1->Click();  // the mask: no file chosen
    for (const char* name : {"MOON.BMP", "beach.JPG", "beach.jpg"}) {
      // The row is looked up by exact name: beach.JPG and beach.jpg are separate rows, and a
      // search that ignored case would show the same picture twice.
      finder.FileListBox1->SelectItem(finder.FileListBox1->IndexOf(name));
      finder.BitBtn1->Click();
    }
    finder.BitBtn2->Click();
  };
  FindGraphic();
  EXPECT_EQ(seen, (std::vector<std::string>{"view MOON.BMP 10", "view beach.JPG 30",
                                            "view beach.jpg 20"}));
  EXPECT_EQ(boxes_, std::vector<std::string>{"No Graphic file has been selected"});
  EXPECT_EQ(fs::current_path(), dir_);
}

TEST_F(PicturesTest, FinderByKeysAndClicks) {
  const fs::path elsewhere = dir_ / "Holiday Photos";
  fs::create_directories(elsewhere);
  // Chosen to show that numbers in names are ordered by value: pic2 comes before pic10, although
  // plain text order would put it after.
  for (const char* name : {"pic10.jpg", "pic2.jpg"}) {
    std::ofstream(elsewhere / name) << name;
  }
  std::ofstream(dir_ / "old.bmp") << "x";
  Application->MessageBoxHandler = [&](const TMessageBoxRequest& box) {
    boxes_.push_back(box.Text);
    return box.Type == TMsgDlgType::mtConfirmation ? mrYes : mrOk;
  };
  // Mouse events go to the native window, so a point inside the control is first turned into
  // window coordinates.
  const auto click = [](TControl* control, QPoint at) {
    QTest::mouseClick(control->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(control->window(), at));
  };
  const auto center = [](TControl* control) { return control->rect().center(); };
  keys::WithModalOnScreen(FindGraphic, [&](TForm& form) {
    auto& finder = dynamic_cast<TSMFindForm&>(form);
    keys::Press(&form, Qt::Key_Tab);  // from the drive box to the folder box
    ASSERT_TRUE(finder.Edit1->Focused());
    // Selects the path already in the folder box, so that the typed folder replaces it and is not
    // added to its end.
    QTest::keyClick(keys::WindowOf(&form), Qt::Key_A, Qt::ControlModifier);
    keys::Type(&form, "Holiday Photos");  // relative to the folder shown
    keys::Press(&form, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());  // Enter opened the folder; it pressed no button
    EXPECT_EQ(finder.DirectoryListBox1->Directory(), elsewhere.string());
    EXPECT_EQ(finder.Edit1->Text(), elsewhere.string());
    // The folder typed becomes the current directory as long as the finder is open. The check at
    // the end of the test sees that it is set back.
    EXPECT_EQ(fs::current_path(), elsewhere);
    ASSERT_EQ(finder.FileListBox1->Items(), (std::vector<std::string>{"pic2.jpg", "pic10.jpg"}));

    // A click on pic10.jpg, the list's second row, then Copy.
    auto* list = finder.FileListBox1->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    const QRect row = list->visualItemRect(list->item(1));
    // The rectangle of a row is given in coordinates of the viewport, which is also the widget
    // that takes the clicks of the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_EQ(finder.Edit2->Text(), "pic10.jpg");
    click(finder.BitBtn3, center(finder.BitBtn3));
    EXPECT_EQ(finder.Edit2->Text(), "pic10.jpg");   // still chosen after the copy
    // The first copy was answered with Yes, so the file is now in the project folder and the
    // question changes to the one about replacing it.
    click(finder.BitBtn3, center(finder.BitBtn3));  // and Copy again asks about the same file
    keys::Press(&form, Qt::Key_Escape);
  });
  EXPECT_EQ(boxes_, (std::vector<std::string>{
                        "Copy the file pic10.jpg to the Project directory?",
                        "The Project directory has a file pic10.jpg already. Replace it with the "
                        "file pic10.jpg from this folder?"}));
  EXPECT_TRUE(fs::exists(dir_ / "pic10.jpg"));
  EXPECT_EQ(fs::current_path(), dir_);
}

// ---- the image list editor ----

#include "builder/SMImageF.h"

namespace {

std::vector<std::string> SlotNames() {
  std::vector<std::string> names;
  for (const auto& slot : ProjectRec.Pictures) {
    names.push_back(slot.Name());
  }
  return names;
}

// Lets a case write just the slots that matter: the rest, up to the ten slots of a project, are
// filled with empty names, so Names({}) is an empty project.
std::vector<std::string> Names(std::initializer_list<const char*> first) {
  std::vector<std::string> names(first.begin(), first.end());
  names.resize(10);
  return names;
}

}  // namespace

TEST_F(PicturesTest, EditorCommitPacksCountsAndSaves) {
  ProjectFile = "SHOW.SSJ";
  for (const char* name : {"A.BMP", "B.JPG", "C.BMP"}) {
    std::ofstream(dir_ / name) << "x";
  }
  // A real file outside the project, so the link to it works and is dropped for where it leads,
  // not because its target is missing.
  std::ofstream(folder_.Beside() / "OUT.BMP") << "x";
  fs::create_symlink(folder_.Beside() / "OUT.BMP", dir_ / "LINK.BMP");
  // In the case with gaps, slots 1, 3, 4 and 10 are filled. GONE.BMP does not exist, so A.BMP,
  // B.JPG and C.BMP move up to slots 1 to 3 and the count is 3.
  const struct {
    const char* what;
    std::vector<std::string> filled;
    std::vector<std::string> packed;
    int count;
  } cases[] = {
      {"nothing", Names({}), Names({}), 0},
      {"only slot 3 filled", Names({"", "", "A.BMP"}), Names({"A.BMP"}), 1},
      {"the same file twice stays twice", Names({"A.BMP", "A.BMP"}), Names({"A.BMP", "A.BMP"}), 2},
      {"gaps packed, a missing file dropped",
       Names({"A.BMP", "", "GONE.BMP", "B.JPG", "", "", "", "", "", "C.BMP"}),
       Names({"A.BMP", "B.JPG", "C.BMP"}), 3},
      {"a link out of the folder dropped", Names({"LINK.BMP", "A.BMP"}), Names({"A.BMP"}), 1},
  };
  for (const auto& c : cases) {
    // All ten slots are written, empty ones too, so that nothing packed by the case before
    // remains.
    for (std::size_t i = 0; i < 10; ++i) {
      ProjectRec.Pictures[i].SetName(c.filled[i]);
      ProjectRec.Pictures[i].Offset = 77;  // the compiler's, left alone
    }
    Application->ModalFormHandler = [](TForm& form) {
      auto& editor = dynamic_cast<TSSAddForm&>(form);
      EXPECT_EQ(editor.CurrentSlot, 1);
      EXPECT_TRUE(editor.SlotRadios[0]->Checked());
      for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(editor.SlotEdits[i]->Text(), ProjectRec.Pictures[i].Name());
      }
      editor.BitBtn1->Click();
    };
    EditImageList();
    EXPECT_EQ(SlotNames(), c.packed) << c.what;
    EXPECT_EQ(ProjectRec.PictureCount, c.count) << c.what;
    // Packing moves names, not whole slots: the offset of the last slot must still be there
    // although its name may have gone.
    EXPECT_EQ(ProjectRec.Pictures[9].Offset, 77) << c.what;
    // The file is read back and decoded to compare the saved settings with those in memory. They
    // agree only if saving came after the packing and counting.
    std::ifstream file(dir_ / "SHOW.SSJ", std::ios::binary);
    formats::SaverSettingsBytes bytes{};
    file.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    EXPECT_EQ(formats::DecodeSettings(bytes), ProjectRec) << c.what;
  }
}

TEST_F(PicturesTest, EditorSlotsBySelectViewRemoveAndLocate) {
  ProjectFile = "SHOW.SSJ";
  MakePicture("A.BMP", 8, 8);
  MakePicture("B.BMP", 8, 8);
  MakePicture("IMG_20240612_1815.BMP", 8, 8);
  std::vector<std::string> seen;
  std::string pick;  // what the picker answers; empty: Cancel
  // One handler plays all the forms. The editor's part runs once and opens the others from inside
  // it, so seen records them in the order of the clicks.
  Application->ModalFormHandler = [&](TForm& form) {
    if (auto* picker = dynamic_cast<TGetGraphicForm*>(&form)) {
      // Notes the name the picker was opened with before it is overwritten by the answer.
      seen.push_back("picker " + picker->Edit1->Text());
      picker->Edit1->SetText(pick);
      (pick.empty() ? picker->BitBtn3 : picker->BitBtn2)->Click();
    } else if (auto* view = dynamic_cast<TSMTestForm*>(&form)) {
      seen.push_back("view " + view->GraphicName);
    } else if (dynamic_cast<TSMFindForm*>(&form) != nullptr) {
      seen.push_back("finder");
      MakePicture("NEW.BMP", 8, 8);  // as if it copied one
    } else {
      auto& editor = dynamic_cast<TSSAddForm&>(form);
      editor.Label1->OnClick();  // "Image 6" is slot 6
      // Slots count from 1 in CurrentSlot, but from 0 in the arrays: slot 6 has its radio button
      // at index 5.
      EXPECT_EQ(editor.CurrentSlot, 6);
      EXPECT_TRUE(editor.SlotRadios[5]->Checked());
      EXPECT_FALSE(editor.SlotRadios[0]->Checked());
      // Neither click may open a form or a box; an extra entry in seen or boxes_ would show it.
      editor.BitBtn3->Click();  // View on an empty slot: nothing
      editor.BitBtn4->Click();  // Remove on an empty slot: nothing
      pick = "B.BMP";
      editor.BitBtn2->Click();
      editor.SlotEdits[1]->OnClick();  // the edit box of slot 2
      EXPECT_TRUE(editor.SlotRadios[1]->Checked());
      pick = "A.BMP";
      // Slot 2 has had no picture yet, but the picker is expected to open with B.BMP, the name
      // picked last, for slot 6.
      editor.BitBtn2->Click();
      pick = "";
      editor.BitBtn2->Click();  // a cancelled picker leaves the slot
      pick = "IMG_20240612_1815.BMP";
      // The name has 21 characters and a slot takes 12. The slot keeps A.BMP, and View on the next
      // line proves it.
      editor.BitBtn2->Click();  // too long for a slot: said, not cut
      editor.BitBtn3->Click();  // View slot 2
      // Checking the radio button is enough to make slot 6 the current one, so Remove clears B.BMP
      // there and leaves slot 2 alone.
      editor.SlotRadios[5]->SetChecked(true);
      editor.BitBtn4->Click();  // Remove slot 6
      editor.BitBtn5->Click();  // Locate: no slot changes
      EXPECT_EQ(editor.SlotEdits[1]->Text(), "A.BMP");
      EXPECT_EQ(editor.SlotEdits[5]->Text(), "");
      EXPECT_FALSE(editor.isHidden());  // back after each dialog
      editor.BitBtn1->Click();
    }
  };
  EditImageList();
  EXPECT_EQ(seen, (std::vector<std::string>{"picker ", "picker B.BMP", "picker A.BMP",
                                            "picker A.BMP", "view A.BMP", "finder"}));
  EXPECT_EQ(boxes_, std::vector<std::string>{
                        "The name IMG_20240612_1815.BMP is longer than 12 characters. Copy the "
                        "picture with Locate: it gets a short name there."});
  // Slot 2 was the one left filled; OK packs it into slot 1.
  EXPECT_EQ(SlotNames(), Names({"A.BMP"}));
  EXPECT_EQ(ProjectRec.PictureCount, 1);
}

TEST_F(PicturesTest, EditorClosedWithoutOkLeavesTheSlotsAsTheyWere) {
  ProjectFile = "SHOW.SSJ";
  std::ofstream(dir_ / "A.BMP") << "x";
  std::ofstream(dir_ / "B.BMP") << "x";
  const struct {
    const char* what;
    // A change made in the open editor that closing without OK has to throw away.
    std::function<void(TSSAddForm&)> change;
  } cases[] = {
      {"slot 1 removed", [](TSSAddForm& editor) { editor.BitBtn4->Click(); }},
      {"a picture added to slot 3",
       [](TSSAddForm& editor) {
         editor.SlotRadios[2]->SetChecked(true);
         editor.CurrentSlot = 3;
         Application->ModalFormHandler = [](TForm& picker) {
           dynamic_cast<TGetGraphicForm&>(picker).Edit1->SetText("B.BMP");
           // Ends the picker as OK would, without a click on its button.
           picker.SetModalResult(mrOk);
         };
         editor.BitBtn2->Click();
         EXPECT_EQ(editor.SlotEdits[2]->Text(), "B.BMP");
       }},
  };
  for (const auto& c : cases) {
    for (const bool byKey : {false, true}) {
      // Fresh settings for each round, so that a change leaking out of one could not hide or cause
      // a failure in the next.
      ProjectRec = formats::NewProjectSettings();
      ProjectRec.Pictures[0].SetName("A.BMP");
      ProjectRec.Pictures[1].SetName("A.BMP");
      ProjectRec.PictureCount = 2;
      // A full copy taken before the editor opens. The comparison afterwards covers all the
      // settings, with the names and the count among them.
      const formats::SaverSettings before = ProjectRec;
      keys::WithModalOnScreen([] { EditImageList(); },
                              [&](TForm& form) {
                                auto& editor = dynamic_cast<TSSAddForm&>(form);
                                c.change(editor);
                                if (byKey) {
                                  keys::Press(&editor, Qt::Key_Escape);
                                } else {
                                  editor.Close();  // what the close box does
                                }
                              });
      EXPECT_EQ(ProjectRec, before) << c.what << (byKey ? ", Esc" : ", close box");
      // The project file has not been written by this test, so its mere presence would mean that
      // the editor saved without OK.
      EXPECT_FALSE(fs::exists(dir_ / "SHOW.SSJ")) << c.what;  // nothing saved
    }
  }
}

TEST_F(PicturesTest, EditorByMouseAndKeyboard) {
  ProjectFile = "SHOW.SSJ";
  std::ofstream(dir_ / "A.BMP") << "x";
  ProjectRec.Pictures[6].SetName("A.BMP");
  keys::WithModalOnScreen([] { EditImageList(); },
                          [](TForm& form) {
                            auto& editor = dynamic_cast<TSSAddForm&>(form);
                            // Index 6 is the label of slot 7, the one slot that has a picture.
                            QWidget* label = editor.SlotLabels[6];
                            QTest::mouseClick(keys::WindowOf(&editor), Qt::LeftButton, {},
                                              label->mapTo(&editor, QPoint(3, 3)));
                            EXPECT_EQ(editor.CurrentSlot, 7);
                            keys::Press(&editor, Qt::Key_Return);  // OK
                          });
  // Return has committed the list as the OK button does: the picture from slot 7 is packed into
  // slot 1.
  EXPECT_EQ(SlotNames(), Names({"A.BMP"}));
  EXPECT_EQ(ProjectRec.PictureCount, 1);
}
