// The builder's preview: the project's pictures from its folder, run by the saver's slide show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/SysUtils.h"
#include "builder/ProjectFile.h"
#include "builder/SMViewF.h"
#include "tests/KeyDriver.h"
#include "tests/ProjectFolder.h"
#include "toolkit/Windows.h"

namespace fs = std::filesystem;

namespace {

// A project folder inside a scratch folder, with boxes and forms answered by the test.
class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FixRandomSeed(20261217);
    fs::create_directories("project");
    fs::current_path("project");
    ProjectDir = (dir_ / "project").string() + "/";
    ProjectRec = formats::NewProjectSettings();
  }
  void TearDown() override {
    FixRandomSeed(std::nullopt);
    ShowMouseCursor();
  }
  // A solid picture file; its width tells it apart from the others.
  template <class Bitmap = TBitmap>
  void MakePicture(const fs::path& path, int width, int height) {
    testing_files::MakePictureFile<Bitmap>(path, width, height);
  }
  // The project's slots, each with a picture file in the folder.
  void UsePictures(const std::vector<std::pair<std::string, int>>& pictures) {
    ProjectRec.PictureCount = static_cast<std::int32_t>(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      ProjectRec.Pictures[i].SetName(pictures[i].first);
      MakePicture(pictures[i].first, pictures[i].second, 50);
    }
  }
  // Runs the preview with script in place of the person watching it.
  void Preview(const std::function<void(TSMViewForm&)>& script) {
    shown_ = false;
    Application->ModalFormHandler = [&](TForm& form) {
      shown_ = true;
      script(dynamic_cast<TSMViewForm&>(form));
    };
    PreviewSaver();
  }
  static void Ticks(TSMViewForm& view, int count) {
    for (int i = 0; i < count; ++i) {
      view.Timer1->Fire();
      Application->ShowPendingExceptions();
    }
  }
  static void Seconds(TSMViewForm& view, int count) {
    for (int i = 0; i < count; ++i) {
      view.Timer2->Fire();
    }
  }
  static int Shown(const TSMViewForm& view) { return view.EnhImage1->Picture()->Width(); }
  static TPoint At(const TSMViewForm& view) {
    return TPoint{view.EnhImage1->Left(), view.EnhImage1->Top()};
  }

  testing_files::ScratchFolder folder_{"preview"};
  const fs::path& dir_ = folder_.Path();
  testing_files::AnsweredBoxes answers_;
  std::vector<std::string>& boxes_ = answers_.Texts;
  bool shown_ = false;
};

}  // namespace

TEST(PreviewSizeTest, OversizedPicturesAreHalvedAndFittedWhereHalfStillOverflows) {
  const struct {
    int width, height, panelWidth, panelHeight;
    TPoint box;
  } cases[] = {
      {800, 600, 800, 600, {800, 600}},        // exactly the screen's size: not oversized
      {1600, 1200, 800, 600, {800, 600}},      // halved
      {801, 100, 800, 600, {400, 50}},         // one pixel too wide: halved
      {3000, 2000, 800, 600, {800, 533}},      // halved still too big: fitted, proportions kept
      {6000, 4000, 1920, 1080, {1620, 1080}},  // a phone photo on a full HD screen
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PreviewSize(c.width, c.height, c.panelWidth, c.panelHeight), c.box)
        << c.width << " x " << c.height << " on " << c.panelWidth << " x " << c.panelHeight;
  }
}

TEST_F(PreviewTest, AMissingPictureIsNamedAndNoPreviewShows) {
  ProjectFile = "SHOW.SSJ";
  struct Case {
    std::string what;
    std::function<void()> damage;
    std::string box;
  };
  std::vector<Case> cases = {
      {"the third file deleted", [] { fs::remove("C.BMP"); }, "The graphic C.BMP was not found."},
      {"a count beyond the ten slots (a damaged project file)",
       [] {
         for (std::size_t i = 3; i < formats::PictureSlotCount; ++i) {
           ProjectRec.Pictures[i].SetName("A.BMP");
         }
         ProjectRec.PictureCount = 11;
       },
       "The project SHOW.SSJ is damaged: it lists 11 pictures, where a screen saver holds 1 to "
       "10. Choose them again with ScreenSaver Images."},
      {"an empty name among the pictures", [] { ProjectRec.Pictures[1].SetName(""); },
       "Picture 2 of the project SHOW.SSJ has no name. Choose it again with ScreenSaver Images."},
  };
  // What a folder made by someone else may hold under a picture's name: never
  // shown, never waited for.
  for (const auto& slot : testing_files::MakeHostileSlots(folder_.Beside())) {
    cases.push_back(
        {slot.What, [name = slot.Name] { ProjectRec.Pictures[1].SetName(name); }, slot.Box});
  }
  for (const auto& c : cases) {
    UsePictures({{"A.BMP", 100}, {"B.BMP", 120}, {"C.BMP", 140}});
    c.damage();
    boxes_.clear();
    Preview([](TSMViewForm&) {});
    EXPECT_FALSE(shown_) << c.what;
    EXPECT_EQ(boxes_, std::vector<std::string>{c.box}) << c.what;  // only the first is named
    EXPECT_GE(CursorDisplayCount(), 0) << c.what;
  }
}

TEST_F(PreviewTest, RunsOnTheProjectsSettingsInMemory) {
  UsePictures({{"A.BMP", 100}, {"B.BMP", 120}});
  ProjectRec.BackColor = 0x00336699;
  ProjectRec.FloatMode = 1;
  ProjectRec.FloatSpeed = 990;
  ProjectRec.FloatSeconds = 2;
  Preview([&](TSMViewForm& view) {
    EXPECT_EQ(view.Panel1->Color(), 0x00336699);
    EXPECT_EQ(view.Timer1->Interval(), 10);
    EXPECT_TRUE(view.Timer1->Enabled());
    EXPECT_LT(CursorDisplayCount(), 0);
    EXPECT_EQ(Shown(view), 100);
    EXPECT_TRUE(view.SlideShow.MovingLeft && view.SlideShow.MovingUp);
    view.EnhImage1->SetLeft(300);
    view.EnhImage1->SetTop(200);
    Seconds(view, 2);
    Ticks(view, 1);
    // A new floating picture starts where the last one stood, then steps on.
    EXPECT_EQ(Shown(view), 120);
    EXPECT_EQ(At(view), (TPoint{295, 195}));
  });
  EXPECT_TRUE(shown_);
  EXPECT_GE(CursorDisplayCount(), 0);

  // Settings changed since (as the settings dialog does) show in the next preview.
  ProjectRec.FloatMode = 0;
  ProjectRec.RandomSeconds = 1;
  ProjectRec.RandomTimes = 1;
  Preview([&](TSMViewForm& view) {
    EXPECT_EQ(view.Timer1->Interval(), 1000);
    std::vector<int> seen;
    std::vector<TPoint> places;
    for (int i = 0; i < 3; ++i) {
      Ticks(view, 1);
      seen.push_back(Shown(view));
      places.push_back(At(view));
    }
    EXPECT_EQ(seen, (std::vector<int>{120, 100, 120}));
    EXPECT_NE(places[0], places[1]);  // in random mode each picture gets a new place
  });
  EXPECT_TRUE(boxes_.empty()) << boxes_[0];
}

TEST_F(PreviewTest, OversizedPicturesAreDrawnIntoTheirBox) {
  MakePicture("WIDE.BMP", 1600, 1200);
  MakePicture("HUGE.BMP", 3000, 2000);
  MakePicture("EXACT.BMP", 800, 600);
  MakePicture<TJPEGBitmap>("PHONE.JPG", 6000, 4000);
  const struct {
    const char* name;
    int screenWidth, screenHeight;
    TRect box;
    TScaleStyle style;
    int decodedWidth;
  } cases[] = {
      // A big picture loads reduced to half (or a quarter, an eighth) of its size:
      // the smallest still as large as the box it is drawn into.
      {"WIDE.BMP", 800, 600, Bounds(0, 0, 800, 600), TScaleStyle::ssStretchXY, 800},
      {"HUGE.BMP", 800, 600, Bounds(0, 0, 800, 533), TScaleStyle::ssStretchXY, 1500},
      {"EXACT.BMP", 800, 600, Bounds(0, 0, 800, 600), TScaleStyle::ssNormal, 800},
      {"PHONE.JPG", 1920, 1080, Bounds(0, 0, 1620, 1080), TScaleStyle::ssStretchXY, 3000},
  };
  ProjectRec.PictureCount = 1;
  for (const auto& c : cases) {
    ProjectRec.Pictures[0].SetName(c.name);
    const auto view = MakeForm<TSMViewForm>(ProjectFile, ProjectRec);
    view->SetBounds(0, 0, c.screenWidth, c.screenHeight);
    view->FormActivate();
    const TEnhImage& image = *view->EnhImage1;
    EXPECT_EQ(Bounds(0, 0, image.Width(), image.Height()), c.box) << c.name;
    EXPECT_EQ(image.ScaleStyle(), c.style) << c.name;
    EXPECT_LE(image.Left() + image.Width(), c.screenWidth) << c.name;  // all of it on screen
    EXPECT_LE(image.Top() + image.Height(), c.screenHeight) << c.name;
    EXPECT_EQ(image.DrawnRect(), Rect(0, 0, c.box.Right, c.box.Bottom)) << c.name;
    EXPECT_EQ(view->EnhImage1->Picture()->Width(), c.decodedWidth) << c.name;
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PreviewTest, AFileGoneDuringThePreviewEndsItWithItsName) {
  UsePictures({{"A.BMP", 100}, {"B.BMP", 120}});
  ProjectRec.RandomSeconds = 1;
  ProjectRec.RandomTimes = 1;
  Preview([&](TSMViewForm& view) {
    fs::remove("B.BMP");
    Ticks(view, 1);
    EXPECT_EQ(view.ModalResult(), mrCancel);
    // Nothing ticks on behind the box.
    EXPECT_FALSE(view.Timer2->Enabled());
    EXPECT_GE(CursorDisplayCount(), 0);
  });
  EXPECT_EQ(boxes_, std::vector<std::string>{"The graphic B.BMP was not found."});
}

TEST_F(PreviewTest, APictureThatDoesNotDecodeIsReportedAndThePreviewGoesOn) {
  UsePictures({{"A.BMP", 100}, {"B.BMP", 120}, {"C.BMP", 140}});
  fs::resize_file("B.BMP", 20);
  ProjectRec.RandomSeconds = 1;
  ProjectRec.RandomTimes = 1;
  Preview([&](TSMViewForm& view) {
    Ticks(view, 1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].rfind("The graphic B.BMP cannot be shown: ", 0), 0u) << boxes_[0];
    EXPECT_EQ(view.ModalResult(), mrNone);
    EXPECT_EQ(Shown(view), 100);  // the previous picture stays
    Ticks(view, 1);
    EXPECT_EQ(Shown(view), 140);  // the next tick moves on
  });
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(PreviewTest, MovementNeverEndsThePreviewAKeyOrAClickDoes) {
  UsePictures({{"A.BMP", 100}, {"B.BMP", 120}});
  ProjectRec.FloatMode = 1;
  ProjectRec.FloatSpeed = 989;  // steps every 11 ms while the test moves the mouse
  for (const bool byKey : {true, false}) {
    bool stillOpenAfterMoving = false;
    TModalResult result = mrNone;
    keys::WithModalOnScreen([&] { PreviewSaver(); },
                            [&](TForm& form) {
                              auto& view = dynamic_cast<TSMViewForm&>(form);
                              QWindow* window = keys::WindowOf(&view);
                              const TPoint start = At(view);
                              for (const QPoint to : {QPoint(10, 10), QPoint(600, 500),
                                                      QPoint(50, 550), QPoint(700, 20)}) {
                                QTest::mouseMove(window, to);
                              }
                              // The picture floats on meanwhile.
                              keys::WaitFor([&] { return At(view) != start; });
                              stillOpenAfterMoving =
                                  view.ModalResult() == mrNone && At(view) != start;
                              if (byKey) {
                                keys::Press(&view, Qt::Key_Space);
                              } else {
                                QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(400, 300));
                              }
                              result = view.ModalResult();
                            });
    EXPECT_TRUE(stillOpenAfterMoving) << byKey;
    EXPECT_EQ(result, mrOk) << byKey;
    EXPECT_GE(CursorDisplayCount(), 0) << byKey;
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PreviewTest, F1EndsThePreviewAsAnyKeyDoesAndOpensNoHelpBehindIt) {
  UsePictures({{"A.BMP", 100}});
  std::vector<int> helped;
  Application->HelpHandler = [&](int context) { helped.push_back(context); };
  TModalResult result = mrNone;
  keys::WithModalOnScreen([] { PreviewSaver(); },
                          [&](TForm& view) {
                            keys::Press(&view, Qt::Key_F1);
                            result = view.ModalResult();
                          });
  Application->HelpHandler = nullptr;
  EXPECT_EQ(result, mrOk);
  EXPECT_TRUE(helped.empty());
}

TEST_F(PreviewTest, APictureIsShownAsItsFirstBytesSayWhateverItsName) {
  UsePictures({{"A.BMP", 100}, {"SUN.JPEG", 120}, {"OLD.JPG", 140}});
  MakePicture<TJPEGBitmap>("SUN.JPEG", 120, 50);  // a JPEG named .JPEG; OLD.JPG is a bitmap
  ProjectRec.RandomSeconds = 1;
  ProjectRec.RandomTimes = 1;
  Preview([&](TSMViewForm& view) {
    for (const int width : {120, 140}) {
      Ticks(view, 1);
      EXPECT_EQ(Shown(view), width);
    }
  });
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}
